// Screen blanking: the screen goes black when the minute of the day has run
// more than kBlankAfterMinutes past the last reset of the timer.  Ordinary
// keys do not reset it.
#pragma once

#include "shell/shell_state.h"

namespace korvel {

void ResetBlankTimer(Shell& shell);
// True when the timer has run out (now - start > kBlankAfterMinutes).
bool BlankTimeReached(const Shell& shell);
// Saves the screen into menuImage and blanks it.
void BlankScreen(Shell& shell);

}  // namespace korvel
