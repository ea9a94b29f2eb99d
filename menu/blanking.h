// Screen blanking: the screen goes black when the minute of the day has run
// more than kBlankAfterMinutes past the last reset of the timer, counted
// round the clock, so that a reset just before midnight blanks just after
// it.  Ordinary keys do not reset it.
#pragma once

#include "menu/shell_state.h"
#include "platform/host.h"

namespace korvel {

inline constexpr int kMinutesPerDay = 24 * 60;

void ResetBlankTimer(Shell& shell);
// The minutes from the reset minute to the minute now, 0 to 1439, both as
// minutes of the day: past midnight the count goes on.  A clock set back
// gives nearly a day, so the screen blanks (and a master password locks)
// at once rather than a day later.
int MinutesSinceReset(int startMinute, int nowMinute);
// True when the timer has run out (minutes since reset > kBlankAfterMinutes), by
// the clock now or by a reading of it already taken.
bool BlankTimeReached(const Shell& shell);
bool BlankTimeReached(const Shell& shell, const LocalTime& now);
// Blanks the screen; the key loop keeps what it showed (see
// screen/saved_screen.h) and puts it back on waking.
void BlankScreen(Shell& shell);

}  // namespace korvel
