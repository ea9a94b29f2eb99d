// Screen blanking: the screen goes black when the minute of the day has run
// more than kBlankAfterMinutes past the last reset of the timer.  Ordinary
// keys do not reset it.
#pragma once

#include "platform/host.h"
#include "shell/shell_state.h"

namespace korvel {

void ResetBlankTimer(Shell& shell);
// True when the timer has run out (now - start > kBlankAfterMinutes), by
// the clock now or by a reading of it already taken.
bool BlankTimeReached(const Shell& shell);
bool BlankTimeReached(const Shell& shell, const LocalTime& now);
// Saves the screen into menuImage and blanks it.
void BlankScreen(Shell& shell);

}  // namespace korvel
