/*
 * Counts each refused password in the shell's run and derives the pause from that count, so
 * RefuseWrongPassword must come before PauseAfterWrongPassword.
 */
#include "shell/password_check.h"

#include <algorithm>

#include "menu/event_log.h"
#include "platform/idle_logout.h"

namespace korvel {

std::chrono::milliseconds WrongPasswordPause(int n) {
    // An n below 1 counts as 1; n = 3 gives 2 + 2 = 4 seconds, and the cap holds from n = 7.
    const std::chrono::seconds grown = kFirstWrongPasswordPause + (std::max(n, 1) - 1) * kWrongPasswordPauseGrowth;
    return std::min(grown, kLongestWrongPasswordPause);
}

void RefuseWrongPassword(Shell& shell, int prompt) {
    SoundRefusal(shell.pc);
    ++shell.wrongPasswords.count;
    NoteWrongPassword(shell, prompt);
}

void PauseAfterWrongPassword(Shell& shell) {
    PauseThrowingKeysAway(shell.pc, WrongPasswordPause(shell.wrongPasswords.count));
}

}  // namespace korvel
