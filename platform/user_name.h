// The user the system log names: the login name of the real user, or
// "uid N" when the user database has none.
#pragma once

#include <string>

namespace korvel {

std::string UserName();

}  // namespace korvel
