// The menu shell's key loop and its idle step.
#pragma once

#include "menu/shell_state.h"

namespace korvel {

// Runs after every keyboard poll: the blanking check, then, unless the
// screen is or becomes blanked, the date, clock and lock indicators.
void IdleStep(Shell& shell);

// The only main loop: polls the keyboard and the mouse, runs the idle
// step, wakes the screen from blanking (a key or a click) and dispatches
// every other key, click and turn of the wheel.  Never returns; the
// program ends inside the actions it dispatches to.
[[noreturn]] void RunKeyLoop(Shell& shell);

}  // namespace korvel
