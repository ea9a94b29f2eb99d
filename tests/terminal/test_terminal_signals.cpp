// The end of input that is a hang-up: a terminal whose other side has gone,
// a pipe whose writer closed; and the inputs that only have nothing yet.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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

}  // namespace
}  // namespace korvel
