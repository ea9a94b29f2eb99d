/*
 * Keeps only the minute of the day of the last reset, so elapsed time is worked out within one day
 * and a full day later reads as 0 again.
 */
#include "menu/blanking.h"

#include "platform/host.h"
#include "platform/text_colours.h"
#include "screen/console.h"

namespace korvel {

void ResetBlankTimer(Shell& shell) {
    shell.blankTimerStart = MinuteOfDay(shell.pc);
}

bool BlankTimeReached(const Shell& shell) {
    return BlankTimeReached(shell, shell.pc.host.now());
}

int MinutesSinceReset(int startMinute, int nowMinute) {
    const int difference = (nowMinute - startMinute) % kMinutesPerDay;
    // The remainder keeps the sign of the difference: from 1439 to 2 it is -1437, and adding 1440
    // gives 3.
    return difference < 0 ? difference + kMinutesPerDay : difference;
}

bool BlankTimeReached(const Shell& shell, const LocalTime& now) {
    return MinutesSinceReset(shell.blankTimerStart, MinuteOfDay(now)) > kBlankAfterMinutes;
}

void BlankScreen(Shell& shell) {
    Pc& pc = shell.pc;
    SetColor(pc, colour::kBlack, colour::kBlack, colour::kBlack);
    ClearScreen(pc);
    shell.screenBlanked = true;
    Locate(pc, std::nullopt, std::nullopt, false);
}

}  // namespace korvel
