// The menu shell's key loop and its idle step.
#pragma once

#include "menu/shell_state.h"

namespace korvel {

// Runs after every keyboard poll: the blanking check, then, unless the
// blanking time has come (true then), the date, clock and lock indicators.
// While the screen is blanked it does nothing and gives false.
bool IdleStep(Shell& shell);

// The only main loop: polls the keyboard and the mouse, runs the idle
// step, wakes the screen from blanking (a key or a click) and dispatches
// every other key, click and turn of the wheel.  Never returns; the
// program ends inside the actions it dispatches to.
[[noreturn]] void RunKeyLoop(Shell& shell);

}  // namespace korvel
