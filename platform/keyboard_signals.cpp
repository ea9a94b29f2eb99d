/*
 * Adds the three keyboard signals to the process's signal mask; SIG_BLOCK joins them to those
 * already blocked, replacing none.
 */
#include "platform/keyboard_signals.h"

#include <signal.h>

#include <array>

namespace korvel {

namespace {

constexpr std::array kKeyboardSignals = {SIGINT, SIGQUIT, SIGTSTP};

}  // namespace

void HoldKeyboardSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kKeyboardSignals) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, nullptr);
}

}  // namespace korvel
