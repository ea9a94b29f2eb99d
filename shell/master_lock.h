// The master lock: a menu whose header carries a password is asked for it
// before it is first shown and at every wake-up from blanking.
#pragma once

#include "menu/shell_state.h"

namespace korvel {

// Clears the screen and, when the menu has a master password, asks for it
// until it is typed right; after four wrong tries the program locks out
// for good (it never returns then).
void ApplyMasterLock(Shell& shell);

}  // namespace korvel
