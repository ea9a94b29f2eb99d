// The menu shell's key loop and its idle step.
#pragma once

#include "shell/shell_state.h"

namespace korvel {

// Runs after every keyboard poll: the blanking check, then, unless the
// screen is or becomes blanked, the date, clock and lock indicators.
void IdleStep(Shell& shell);

}  // namespace korvel
