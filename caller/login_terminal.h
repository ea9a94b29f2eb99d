// Whether this machine knows a terminal type, as the menu will look it up
// (libtinfo: the system's descriptions and the user's ~/.terminfo).
#pragma once

#include <string>

namespace korvel {

bool TerminalTypeKnown(const std::string& type);

}  // namespace korvel
