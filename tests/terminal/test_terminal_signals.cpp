// The end of input that is a hang-up: a terminal whose other side has gone,
// a pipe whose writer closed; the inputs that only have nothing yet; and
// the signal mask that leaving gives back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/keyboard_signals.h"
#include "platform/terminal_signals.h"

namespace korvel {
namespace {

struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(ends), 0); }
    ~Pipe() {
        for (int fd : ends)
            if (fd >= 0) close(fd);
    }
    void closeWriter() {
        close(ends[1]);
        ends[1] = -1;
    }
};

// A pseudo-terminal: the program's side (the terminal) and the side of the
// terminal window, which closing hangs the terminal up.
struct PseudoTerminal {
    int window = -1;
    int terminal = -1;
    PseudoTerminal() {
        window = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(window, 0);
        EXPECT_EQ(grantpt(window), 0);
        EXPECT_EQ(unlockpt(window), 0);
        terminal = open(ptsname(window), O_RDWR | O_NOCTTY);
        EXPECT_GE(terminal, 0);
    }
    ~PseudoTerminal() {
        for (int fd : {window, terminal})
            if (fd >= 0) close(fd);
    }
    void closeWindow() {
        close(window);
        window = -1;
    }
};

TEST(TerminalSignals, PipeHangsUpWhenItsWriterCloses) {
    Pipe idle;
    EXPECT_NE(WaitForInput(idle.ends[0], 0), InputWait::Gone) << "nothing written yet";
    Pipe typed;
    ASSERT_EQ(write(typed.ends[1], "x", 1), 1);
    EXPECT_NE(WaitForInput(typed.ends[0], 0), InputWait::Gone) << "a key waits";
    Pipe closed;
    closed.closeWriter();
    EXPECT_EQ(WaitForInput(closed.ends[0], 0), InputWait::Gone);
}

TEST(TerminalSignals, TerminalHangsUpWhenItsWindowCloses) {
    PseudoTerminal open;
    EXPECT_NE(WaitForInput(open.terminal, 0), InputWait::Gone) << "a terminal with no keys yet";
    ASSERT_EQ(write(open.window, "a", 1), 1);
    EXPECT_NE(WaitForInput(open.terminal, 0), InputWait::Gone) << "a terminal with a key waiting";
    PseudoTerminal closed;
    closed.closeWindow();
    EXPECT_EQ(WaitForInput(closed.terminal, 0), InputWait::Gone);
}

TEST(TerminalSignals, ClosedDescriptorIsGone) {
    Pipe pipe;
    const int reader = pipe.ends[0];
    close(reader);
    pipe.ends[0] = -1;
    EXPECT_EQ(WaitForInput(reader, 0), InputWait::Gone);
}

// Leaving lets through only what the host itself held back (a resize):
// the keyboard's signals, held by the program once its outcome is decided,
// stay held, so a Ctrl+C typed as the terminal's modes come back can no
// longer end it.  In a child, whose handlers and mask the test may change.
TEST(TerminalSignals, LeavingKeepsTheSignalsTheProgramHoldsMeanwhile) {
    const pid_t pid = fork();
    if (pid == 0) {
        TakeOverSignals(termios{});
        HoldKeyboardSignals();
        ReleaseSignals();
        sigset_t now;
        sigprocmask(SIG_BLOCK, nullptr, &now);
        const bool held = sigismember(&now, SIGINT) == 1 && sigismember(&now, SIGQUIT) == 1 &&
                          sigismember(&now, SIGTSTP) == 1;
        _exit(held && sigismember(&now, SIGWINCH) == 0 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

void OwnHandler(int) {}

// Leaving puts back the actions the signals had: the handler, its flags
// and the signals it held, a real-time one among them.
TEST(TerminalSignals, LeavingPutsTheActionsBackAsTheyWere) {
    const pid_t pid = fork();
    if (pid == 0) {
        struct sigaction own {};
        own.sa_handler = OwnHandler;
        own.sa_flags = SA_RESTART;
        sigemptyset(&own.sa_mask);
        sigaddset(&own.sa_mask, SIGUSR2);
        sigaddset(&own.sa_mask, SIGRTMIN + 3);
        sigaction(SIGUSR1, &own, nullptr);
        signal(SIGRTMIN + 5, SIG_IGN);
        TakeOverSignals(termios{});
        TakeOverLateSignals();
        ReleaseSignals();
        struct sigaction now {};
        sigaction(SIGUSR1, nullptr, &now);
        const bool same = now.sa_handler == OwnHandler && (now.sa_flags & SA_RESTART) != 0 &&
                          sigismember(&now.sa_mask, SIGUSR2) == 1 && sigismember(&now.sa_mask, SIGRTMIN + 3) == 1 &&
                          sigismember(&now.sa_mask, SIGTERM) == 0;
        struct sigaction ignored {};
        sigaction(SIGRTMIN + 5, nullptr, &ignored);
        struct sigaction standard {};
        sigaction(SIGTERM, nullptr, &standard);
        _exit(same && ignored.sa_handler == SIG_IGN && standard.sa_handler == SIG_DFL ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A signal from outside that comes before the first page is held back,
// not lost: it ends the program, with the terminal given back, as soon as
// the handlers of the signals from outside are in place.
TEST(TerminalSignals, ASignalBeforeTheLateHandlersEndsTheProgramOnceTheyAreIn) {
    const pid_t pid = fork();
    if (pid == 0) {
        TakeOverSignals(termios{});
        raise(SIGTERM);
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGTERM) != 1) _exit(1);
        TakeOverLateSignals();
        _exit(2);  // not reached: the handler ends the program
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
}

}  // namespace
}  // namespace korvel
