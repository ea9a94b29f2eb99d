// Holding the keyboard's signals at the end of a run: Ctrl+C, Ctrl+\ and
// Ctrl+Z then neither end nor stop the program, and it ends with its own
// status; a signal from outside still ends it.
#include "platform/keyboard_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvel {
namespace {

// The wait status of a child that holds the keyboard's signals, is sent
// signal, and then ends with status 7.
int StatusAfter(int signal) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTERM}) ::signal(s, SIG_DFL);
        HoldKeyboardSignals();
        kill(getpid(), signal);
        _exit(7);
    }
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {  // a stop that was not held: end the child
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return status;
}

TEST(KeyboardSignals, HeldOnesChangeNothingOthersStillEnd) {
    for (const int signal : {SIGINT, SIGQUIT, SIGTSTP}) {
        const int status = StatusAfter(signal);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << signal << " gave " << status;
    }
    const int status = StatusAfter(SIGTERM);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

}  // namespace
}  // namespace korvel
