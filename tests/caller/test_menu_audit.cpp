// menu's lines for the system log, with and without a session id.
#include "caller/menu_audit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace korvel {
namespace {

TEST(MenuAudit, Lines) {
    // The lines take the session id from the environment, so one inherited from the caller would
    // get into the three lines below.
    unsetenv("KORVEL_SESSION");
    EXPECT_EQ(SelectionEndLine("ann", 'B', 0, 12), "selection ended user=ann letter=B status=0 seconds=12");
    // A letter of 0 is shown as "-" here, while the session lines below leave the letter out.
    EXPECT_EQ(SelectionEndLine("ann", 0, 129, 0), "selection ended user=ann letter=- status=129 seconds=0");
    EXPECT_EQ(SelectionIdleLine("ann", 'C', 300), "idle logout in a selection user=ann letter=C seconds=300");
    struct Case {
        SessionEnd end;
        std::string line;
    };
    // Which fields appear depends on the reason: the hang-up row has the letter A but must not
    // show it, and only the signal row names a signal.
    const Case cases[] = {
        {{SessionEndReason::Selection, 0, 'D', {}}, "session ended user=ann reason=selection letter=D status=0"},
        {{SessionEndReason::IdleLogout, 3, 0, {}}, "session ended user=ann reason=idle-logout status=3"},
        {{SessionEndReason::SelectionIdleLogout, 3, 'A', {}},
         "session ended user=ann reason=selection-idle-logout letter=A status=3"},
        {{SessionEndReason::Hangup, 129, 'A', {}}, "session ended user=ann reason=hangup status=129"},
        {{SessionEndReason::Signal, 143, 0, "TERM"}, "session ended user=ann reason=signal signal=TERM status=143"},
        {{SessionEndReason::MenuEnded, 1, 0, {}}, "session ended user=ann reason=menu-ended status=1"},
    };
    setenv("KORVEL_SESSION", "5eed", 1);
    for (const Case& c : cases) {
        // The rows are written without an id; " session=5eed" is put in right after "session
        // ended".
        const std::string withId = "session ended session=5eed" + c.line.substr(std::string("session ended").size());
        EXPECT_EQ(SessionEndLine("ann", c.end), withId);
    }
    EXPECT_EQ(SessionEndLine("a\x1b[2Jb", cases[1].end),
              "session ended session=5eed user=a\xe2\x86\x90[2Jb reason=idle-logout status=3");
    // Later tests in the same process must not inherit the id.
    unsetenv("KORVEL_SESSION");
}

}  // namespace
}  // namespace korvel
