// The signals menu serves: those that arrive while it does work of its own
// are taken at the next look, the ending ones told from the others.
#include <gtest/gtest.h>
#include <signal.h>

#include "caller/menu_signals.h"

namespace korvel {
namespace {

TEST(MenuSignals, AnEndingSignalThatArrivedIsTakenAndTheOthersPassed) {
    const SignalWatch watch = BlockServedSignals();
    EXPECT_EQ(ArrivedEndingSignal(watch), 0);  // none came
    raise(SIGCHLD);
    raise(SIGINT);
    EXPECT_EQ(ArrivedEndingSignal(watch), 0);  // served, but none of them ends menu
    raise(SIGCHLD);
    raise(SIGTERM);
    EXPECT_EQ(ArrivedEndingSignal(watch), SIGTERM);
    EXPECT_EQ(ArrivedEndingSignal(watch), 0);  // taken once
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGCHLD));
    sigprocmask(SIG_SETMASK, &watch.original, nullptr);
}

}  // namespace
}  // namespace korvel
