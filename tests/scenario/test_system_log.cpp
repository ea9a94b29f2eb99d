// The record for the system log (--syslog): the exact messages of a launch,
// of refused selection and master passwords, of the lockout, of a Quick
// Setup addition and of an idle logout; nothing without the option, and
// never what was typed at a password prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/event_log.h"
#include "menu_fixtures.h"

namespace korvel::testing {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

ShellOptions LoggingOptions() {
    ShellOptions options;
    options.syslog = true;
    options.userName = "ann";
    return options;
}

// What the host recorded, as "level message" lines.
std::vector<std::string> Messages(const Scenario& s) {
    std::vector<std::string> lines;
    for (const RecordedLogEvent& event : s.host.logEvents()) {
        const char* level = event.level == LogLevel::Info ? "info" : event.level == LogLevel::Notice ? "notice" : "warning";
        lines.push_back(std::string(level) + " " + event.message);
    }
    return lines;
}

bool AnyHolds(const Scenario& s, const std::string& text) {
    for (const RecordedLogEvent& event : s.host.logEvents())
        if (event.message.find(text) != std::string::npos) return true;
    return false;
}

TEST(SystemLog, ALaunchNamesTheUserTheMenuFileAndTheSelection) {
    Scenario s;
    s.StartIn("HOME\\ANN");
    s.File("HOME/ANN/main.kav", MenuOf(3));
    s.Type("b");
    EXPECT_EQ(s.Run("", LoggingOptions()), kExitBatchWritten);
    EXPECT_EQ(Messages(s), std::vector<std::string>{"info user ann launched selection B \"Item B\" of " + s.root +
                                                    "/HOME/ANN/main.kav"});
}

TEST(SystemLog, NothingWithoutTheOption) {
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Title"), {PasswordField("pw", 1, 2) + "^Locked^ECHO L^", "^Open^ECHO O^"}));
    s.Type("a");
    s.Type("xx");
    s.Enter();
    s.Wait(seconds(1));
    s.Type("b");
    ShellOptions options;
    options.userName = "ann";
    options.idleLogoutSeconds = 0;
    EXPECT_EQ(s.Run("", options), kExitBatchWritten);
    EXPECT_TRUE(s.host.logEvents().empty());
}

TEST(SystemLog, AWrongSelectionPasswordIsRecordedButNotWhatWasTyped) {
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Title"), {PasswordField("pw", 1, 2) + "^Payroll^ECHO P^"}));
    s.Type("a");
    s.Type("zq9");
    s.Enter();
    s.Wait(seconds(1));
    s.Type("a");
    s.Esc();  // giving up is no refusal
    s.Wait(seconds(1));
    s.Type("a");
    s.Type("pw");
    s.Enter();
    EXPECT_EQ(s.Run("", LoggingOptions()), kExitBatchWritten);
    const std::string file = s.root + "/MAIN.KAV";
    EXPECT_EQ(Messages(s), (std::vector<std::string>{
                               "notice user ann gave a wrong password for selection A \"Payroll\" of " + file,
                               "info user ann launched selection A \"Payroll\" of " + file,
                           }));
    EXPECT_FALSE(AnyHolds(s, "zq9"));
    EXPECT_FALSE(AnyHolds(s, "pw\""));
}

TEST(SystemLog, EachWrongMasterPasswordAndTheLockout) {
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Title", 1, PasswordField("key", 1, 2)), SelectionLines(2)));
    for (const char* guess : {"guess1", "guess2", "guess3", "guess4"}) {
        s.Type(guess);
        s.Enter();
        s.Wait(seconds(1));
    }
    s.Wait(minutes(1));
    s.setClosing(seconds(0));
    EXPECT_EQ(s.Run("", LoggingOptions()), std::nullopt);
    const std::string file = s.root + "/MAIN.KAV";
    std::vector<std::string> expected;
    for (int n = 1; n <= 4; ++n)
        expected.push_back("notice user ann gave a wrong master password (try " + std::to_string(n) + " of 4) for " +
                           file);
    expected.push_back("warning user ann locked out of " + file + " after 4 wrong master passwords");
    EXPECT_EQ(Messages(s), expected);
    EXPECT_FALSE(AnyHolds(s, "guess"));
}

TEST(SystemLog, AQuickSetupAddition) {
    Scenario s;
    s.StartIn("MENU");
    s.File("MENU/MAIN.KAV", MenuOf(2));
    s.Extended(scan::kF4);
    s.Extended(scan::kCtrlEnd);
    s.Type("C:\\GAMES");
    s.Enter();
    s.Extended(scan::kCtrlEnd);
    s.Type("Chess");
    s.Enter();
    s.Extended(scan::kCtrlEnd);
    s.Type("chess -x");
    s.Keys(2, ascii::kEnter, scan::kEnter);
    s.Type("Y");
    EXPECT_EQ(s.Run("", LoggingOptions()), std::nullopt);
    EXPECT_EQ(Messages(s), std::vector<std::string>{"notice user ann added selection \"Chess\" (command \"chess -x\" in "
                                                    "\"C:\\GAMES\") to " +
                                                    s.root + "/MENU/MAIN.KAV"});
}

TEST(SystemLog, AnIdleLogout) {
    Scenario s;
    s.File("MAIN.KAV", MenuOf(2));
    s.setClosing(minutes(1));
    ShellOptions options = LoggingOptions();
    options.idleLogoutSeconds = 30;
    EXPECT_EQ(s.Run("", options), kExitIdleLogout);
    EXPECT_EQ(Messages(s), std::vector<std::string>{"info user ann logged out after 30 seconds without a key in " +
                                                    s.root + "/MAIN.KAV"});
}

TEST(SystemLog, TextsCannotBreakTheLine) {
    const struct {
        std::string text;
        std::string logged;
    } cases[] = {
        {"Plain", "\"Plain\""},
        {"a\nb\rc", "\"a\u25D9b\u266Ac\""},
        {"a\x7F" "b", "\"a\u2302b\""},  // DEL as its glyph, a house
        {"\x82t\xE9", "\"\u00E9t\u0398\""},
        {std::string(130, 'x'), "\"" + std::string(120, 'x') + "...\""},
    };
    for (const auto& c : cases) EXPECT_EQ(LoggedText(c.text), c.logged) << c.text;
}

}  // namespace
}  // namespace korvel::testing
