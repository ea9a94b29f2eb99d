// CLS on the terminal: the screen cleared as the terminal's description
// (TERM) says, its delays padded for the line, not with sequences of one
// kind of terminal.
#pragma once

namespace korvel {

// Writes the description's clear to fd; a terminal type without a
// description, or one that cannot clear, gets nothing.
void ClearTerminalScreen(int fd);

}  // namespace korvel
