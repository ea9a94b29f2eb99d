// menu's command line: what goes to korvel (in one order, whatever order
// it came in), what goes to korvel-batch, what menu keeps, and the usage
// errors.
#include "caller/menu_options.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using Words = std::vector<std::string>;

// Each row lists the words given and the three lists they must end up in. The lists are compared
// in order, so a row fixes the order of the options as well as their presence.
TEST(MenuOptions, WhereEachOptionGoes) {
    struct Case {
        Words words;
        Words korvel, batch, menuWords;
        bool syslog;
        long selectionIdle;
    };
    // The first word that is no option ends the options: --no-setup after A.KAV stays a menu word.
    // "--" ends them too and is itself dropped, which lets -x through. Repeated flags collapse
    // into one and the last --idle-logout wins, but each --allow-exec is kept. --syslog goes to
    // korvel and is also noted by menu. An empty --idle-logout value is passed on as it is, while
    // menu reads --selection-idle-logout itself: leading zeros do not count towards its limit, and
    // an empty value gives 0.
    const Case cases[] = {
        {{}, {}, {}, {}, false, 0},
        {{"A.KAV", "--no-setup"}, {}, {}, {"A.KAV", "--no-setup"}, false, 0},
        {{"--syslog", "--no-mouse", "--no-setup", "--no-setup"}, {"--no-setup", "--no-mouse", "--syslog"}, {}, {}, true, 0},
        {{"--idle-logout", "5", "--idle-logout=7", "--", "-x"}, {"--idle-logout=7"}, {}, {"-x"}, false, 0},
        {{"--idle-logout=", "B.KAV"}, {"--idle-logout="}, {}, {"B.KAV"}, false, 0},
        {{"--allow-exec", "/bin/top", "--contained", "--allow-exec=/a b", "--contained"},
         {}, {"--contained", "--allow-exec=/bin/top", "--allow-exec=/a b"}, {}, false, 0},
        {{"--selection-idle-logout", "300", "M.KAV", "x"}, {}, {}, {"M.KAV", "x"}, false, 300},
        {{"--selection-idle-logout=0007"}, {}, {}, {}, false, 7},
        {{"--selection-idle-logout=999999999"}, {}, {}, {}, false, 999999999},
        {{"--selection-idle-logout=0000999999999"}, {}, {}, {}, false, 999999999},
        {{"--selection-idle-logout=", "--selection-idle-logout=000"}, {}, {}, {}, false, 0},
    };
    for (const Case& c : cases) {
        const MenuCommandLine line = ReadMenuCommandLine(c.words);
        // The first row has no words, so words[0] cannot name it.
        const std::string shown = c.words.empty() ? "(none)" : c.words[0];
        ASSERT_EQ(line.action, MenuAction::Run) << shown << ": " << line.usageError;
        EXPECT_EQ(line.options.korvelOptions, c.korvel) << shown;
        EXPECT_EQ(line.options.batchOptions, c.batch) << shown;
        EXPECT_EQ(line.options.menuWords, c.menuWords) << shown;
        EXPECT_EQ(line.options.syslog, c.syslog) << shown;
        EXPECT_EQ(line.options.selectionIdleSeconds, c.selectionIdle) << shown;
    }
}

TEST(MenuOptions, HelpVersionAndUsageErrors) {
    struct Case {
        Words words;
        MenuAction action;
        std::string error;
    };
    // --version takes effect as soon as it is read, so the --bogus after it is not reported. A
    // lone "-" counts as an option, not as a menu file. The word after --selection-idle-logout is
    // taken as its value even with a dash in front, so "-1" is reported as a bad number and not as
    // an unknown option.
    const Case cases[] = {
        {{"--help"}, MenuAction::Help, ""},
        {{"--no-setup", "--version", "--bogus"}, MenuAction::Version, ""},
        {{"--bogus"}, MenuAction::UsageError, "unknown option --bogus"},
        {{"-"}, MenuAction::UsageError, "unknown option -"},
        {{"--no-setup=yes"}, MenuAction::UsageError, "--no-setup takes no value"},
        {{"--idle-logout"}, MenuAction::UsageError, "--idle-logout needs SECONDS"},
        {{"--allow-exec"}, MenuAction::UsageError, "--allow-exec needs PATH"},
        {{"--selection-idle-logout"}, MenuAction::UsageError, "--selection-idle-logout needs SECONDS"},
        {{"--selection-idle-logout=1000000000"}, MenuAction::UsageError,
         "option '--selection-idle-logout' takes a number of seconds from 0 to 999999999, not '1000000000'"},
        {{"--selection-idle-logout", "-1"}, MenuAction::UsageError,
         "option '--selection-idle-logout' takes a number of seconds from 0 to 999999999, not '-1'"},
    };
    for (const Case& c : cases) {
        const MenuCommandLine line = ReadMenuCommandLine(c.words);
        EXPECT_EQ(line.action, c.action) << c.words[0];
        EXPECT_EQ(line.usageError, c.error) << c.words[0];
    }
}

}  // namespace
}  // namespace korvel
