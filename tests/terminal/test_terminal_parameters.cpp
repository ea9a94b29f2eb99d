// The check of a description's parameterised strings: real descriptions'
// strings pass for their use, hostile ones (popping what was never pushed,
// strings where numbers go, parameters the use does not give) do not.
#include <gtest/gtest.h>

#include "platform/terminal_parameters.h"

namespace korvel {
namespace {

// The count is how many numbers the use passes, and each must be used somewhere, in whatever
// order: "column first" passes with %p2 ahead of %p1. Entries left on the stack at the end are no
// fault, as the deepest case prints one of its 20 and leaves 19.
TEST(TerminalParameters, RealDescriptionsStringsFitTheirUse) {
    struct Case {
        const char* what;
        const char* capability;
        int count;
    };
    const Case cases[] = {
        {"xterm cup", "\x1b[%i%p1%d;%p2%dH", 2},
        {"vt100 cup, padded", "\x1b[%i%p1%d;%p2%dH$<5>", 2},
        {"adm3a cup", "\x1b=%p1%' '%+%c%p2%' '%+%c", 2},
        {"column first", "\x1b[%i%p2%d;%p1%dH", 2},
        {"widths", "\x1b&a%p1%2dy%p2%02dC", 2},
        {"xterm-256color setaf",
         "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 1},
        {"linux setab", "\x1b[4%p1%dm", 1},
        {"variables", "%p1%Pa%ga%ga%*%d", 1},
        {"a literal percent", "%%%p1%d", 1},
        {"formats", "%p1%:-3x%p1%#o%p1%.2X", 1},
        // 19 times %p1 and %p2: the 20 entries the interpreter's stack holds.
        {"the deepest stack", "%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p2%d", 2},
    };
    for (const Case& c : cases) EXPECT_TRUE(TakesNumbers(c.capability, c.count)) << c.what;
}

// Many cases use both parameters properly apart from the one thing they are named for. Keep that
// when adding to them, or a string may be refused for an unused parameter and prove nothing about
// its own fault.
TEST(TerminalParameters, StringsThatDoNotFitAreRefused) {
    struct Case {
        const char* what;
        const char* capability;
        int count;
    };
    // %s and %l want a string where only numbers are given. Order counts as well as balance: a %d
    // ahead of the first push finds an empty stack, whatever is pushed later. Terminfo names its
    // parameters %p1 to %p9, so a count of 10 cannot be met, and the empty string fails because it
    // leaves its one parameter unused.
    const Case cases[] = {
        {"pops more than it pushes", "\x1b[%d;%dH", 2},
        {"pops before a push", "%d%p1%p2%d%d", 2},
        {"a string", "\x1b[%p1%s;%p2%dH", 2},
        {"a string's length", "%p1%l%d%p2%d", 2},
        {"a parameter not given", "\x1b[%p1%d;%p2%d;%p3%dH", 2},
        {"parameter 0", "%p0%d%p1%d%p2%d", 2},
        {"a parameter unused", "\x1b[%p1%dH", 2},
        {"no parameter at all", "\x1b[H", 2},
        {"an unknown operation", "%p1%p2%z%d", 2},
        {"a test without a value", "%?%t%p1%d%p2%d%;", 2},
        {"a binary operation on one", "%p1%+%d%p2%d", 2},
        {"one entry deeper than the stack", "%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p2%d", 2},
        {"a stack too deep", "%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p2%d", 2},
        {"a width without end", "%p1%99999999d%p2%d", 2},
        {"an unclosed constant", "%p1%{12%d%p2%d", 2},
        {"a lone percent at the end", "%p1%d%p2%d%", 2},
        {"a bad character constant", "%p1%'x%d%p2%d", 2},
        {"a bad variable", "%p1%P1%p2%d", 2},
        {"no count", "%p1%d", 0},
        {"too many", "%p1%d", 10},
        {"empty", "", 1},
    };
    for (const Case& c : cases) EXPECT_FALSE(TakesNumbers(c.capability, c.count)) << c.what;
}

}  // namespace
}  // namespace korvel
