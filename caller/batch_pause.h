// PAUSE, as DOS carries it out in a batch file: "Press any key to
// continue . . ." and a wait for one key on the terminal, not a whole line.
// The terminal's modes are given back before it goes on, and on the
// signals that end korvel-batch meanwhile (a hang-up, TERM).  Without a
// terminal, or at the end of its input, it goes on at once.
#pragma once

namespace korvel {

inline constexpr const char* kPausePrompt = "Press any key to continue . . .";

// Shows the prompt on standard output and waits for a key on the terminal
// at fd; the line ends once the key is read.
void PauseForKey(int fd);

}  // namespace korvel
