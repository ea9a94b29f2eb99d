// Launching a selection: after its password, its commands go into the
// batch file TEMP.BAT (menu/batch_file.h) and the program ends.
#pragma once

#include <string>
#include <vector>

#include "menu/batch_file.h"
#include "menu/shell_state.h"

namespace korvel {

// Launches selection s: after its password, if it has one, writes its
// commands into TEMP.BAT and ends the program with status 0.  Returns when
// the prompt is cancelled or the password is wrong.
void Launch(Shell& shell, int s);

// The non-empty command fields 2 to 20 of a selection, in order.
std::vector<std::string> SelectionCommands(const MenuEntry& entry);

}  // namespace korvel
