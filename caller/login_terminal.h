// Whether this machine knows a terminal type, as the menu will look it up
// (platform/terminal_terminfo_file.h: the user's TERMINFO and ~/.terminfo,
// TERMINFO_DIRS, the system's descriptions).
#pragma once

#include <string>

namespace korvel {

bool TerminalTypeKnown(const std::string& type);

}  // namespace korvel
