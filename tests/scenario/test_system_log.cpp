// The record for the system log (--syslog): the exact audit lines of a
// launch, of bursts of wrong selection and master passwords, of the
// lockout, of a Quick Setup addition, of an idle logout and of a menu file
// refused at start; the session id first when the login gave one; paths
// and texts shown safely; nothing without the option, and never what was
// typed at a password prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "menu/event_log.h"
#include "platform/audit_record.h"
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

TEST(SystemLog, ALaunchNamesTheUserTheSelectionAndTheMenuFile) {
    Scenario s;
    s.StartIn("HOME\\ANN");
    s.File("HOME/ANN/main.kav", MenuOf(3));
    s.Type("b");
    EXPECT_EQ(s.Run("", LoggingOptions()), kExitBatchWritten);
    EXPECT_EQ(Messages(s), std::vector<std::string>{"info launch user=ann selection=B text=\"Item B\" menu=" +
                                                    s.root + "/HOME/ANN/main.kav"});
}

TEST(SystemLog, TheSessionIdLeadsTheFields) {
    setenv(kSessionVariable, "5eed", 1);
    Scenario s;
    s.File("MAIN.KAV", MenuOf(3));
    s.Type("a");
    EXPECT_EQ(s.Run("", LoggingOptions()), kExitBatchWritten);
    unsetenv(kSessionVariable);
    EXPECT_EQ(Messages(s), std::vector<std::string>{"info launch session=5eed user=ann selection=A text=\"Item A\" "
                                                    "menu=" + s.root + "/MAIN.KAV"});
}

TEST(SystemLog, NothingWithoutTheOption) {
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Title"), {PasswordField("pw", 1, 2) + "^Locked^ECHO L^", "^Open^ECHO O^"}));
    s.Type("a");
    s.Type("xx");
    s.Enter();
    s.Wait(kAfterWrongPassword);
    s.Type("b");
    ShellOptions options;
    options.userName = "ann";
    options.idleLogoutSeconds = 0;
    EXPECT_EQ(s.Run("", options), kExitBatchWritten);
    EXPECT_TRUE(s.host.logEvents().empty());
}

// Three wrong tries, an Esc between them: one line with their count, sent
// when the right one launches; nothing of what was typed.
TEST(SystemLog, WrongSelectionPasswordsAreOneLineWithTheirCount) {
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Title"), {PasswordField("pw", 1, 2) + "^Payroll^ECHO P^"}));
    for (const char* guess : {"zq9", "zq8"}) {
        s.Type("a");
        s.Type(guess);
        s.Enter();
        s.Wait(kAfterWrongPassword);
    }
    s.Type("a");
    s.Esc();  // giving up is no refusal
    s.Wait(seconds(1));
    s.Type("a");
    s.Type("zq7");
    s.Enter();
    s.Then([&](Pc&) { EXPECT_TRUE(s.host.logEvents().empty()); });
    s.Wait(kAfterWrongPassword);
    s.Type("a");
    s.Type("pw");
    s.Enter();
    EXPECT_EQ(s.Run("", LoggingOptions()), kExitBatchWritten);
    const std::string file = s.root + "/MAIN.KAV";
    EXPECT_EQ(Messages(s), (std::vector<std::string>{
                               "notice wrong password user=ann selection=A text=Payroll tries=3 menu=" + file,
                               "info launch user=ann selection=A text=Payroll menu=" + file,
                           }));
    EXPECT_FALSE(AnyHolds(s, "zq"));
    EXPECT_FALSE(AnyHolds(s, "pw "));
}

// A burst ends a minute after its first try, or at a try at another
// prompt: each is written as it ends, while the menu waits.
TEST(SystemLog, ABurstEndsAfterAMinuteOrAtAnotherPrompt) {
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Title"), {PasswordField("pw", 1, 2) + "^Payroll^ECHO P^",
                                                      PasswordField("qq", 1, 2) + "^Stock^ECHO S^"}));
    const auto wrongAt = [&](const char* letter) {
        s.Type(letter);
        s.Type("no");
        s.Enter();
        s.Wait(kAfterWrongPassword);
    };
    wrongAt("a");
    wrongAt("a");
    s.Then([&](Pc&) { EXPECT_TRUE(s.host.logEvents().empty()); });
    s.Wait(seconds(45));  // a minute after the first try
    std::vector<std::string> afterAMinute;
    s.Then([&](Pc&) { afterAMinute = Messages(s); });
    wrongAt("b");
    wrongAt("a");
    s.setClosing(seconds(10));
    EXPECT_EQ(s.Run("", LoggingOptions()), std::nullopt);
    const std::string file = s.root + "/MAIN.KAV";
    const std::string payroll = "notice wrong password user=ann selection=A text=Payroll tries=";
    EXPECT_EQ(afterAMinute, std::vector<std::string>{payroll + "2 menu=" + file});
    EXPECT_EQ(Messages(s), (std::vector<std::string>{
                               payroll + "2 menu=" + file,
                               "notice wrong password user=ann selection=B text=Stock tries=1 menu=" + file,
                           }));
}

// After Enter on a selection whose password was wrong, the menu waits for
// the key that brings it back, and while it waits for nothing else it
// sleeps through the seconds: not while the burst is still to be written.
TEST(SystemLog, ABurstIsWrittenOnTimeWhileTheMenuAwaitsItsWakingKey) {
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Title"), {PasswordField("pw", 1, 2) + "^Payroll^ECHO P^"}));
    s.Enter();
    s.Type("no");
    s.Enter();
    s.setClosing(seconds(70));  // nothing more happens: no key, no event
    EXPECT_EQ(s.Run("", LoggingOptions()), std::nullopt);
    EXPECT_EQ(Messages(s), std::vector<std::string>{"notice wrong password user=ann selection=A text=Payroll tries=1 menu=" +
                                                    s.root + "/MAIN.KAV"});
}

TEST(SystemLog, WrongMasterPasswordsAndTheLockout) {
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Title", 1, PasswordField("key", 1, 2)), SelectionLines(2)));
    for (const char* guess : {"guess1", "guess2", "guess3", "guess4"}) {
        s.Type(guess);
        s.Enter();
        s.Wait(kAfterWrongPassword);
    }
    s.Wait(minutes(1));
    s.setClosing(seconds(0));
    EXPECT_EQ(s.Run("", LoggingOptions()), std::nullopt);
    const std::string file = s.root + "/MAIN.KAV";
    EXPECT_EQ(Messages(s), (std::vector<std::string>{
                               "notice wrong master password user=ann tries=4 menu=" + file,
                               "warning lockout user=ann tries=4 menu=" + file,
                           }));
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
    EXPECT_EQ(Messages(s), std::vector<std::string>{"notice selection added user=ann text=Chess command=\"chess -x\" "
                                                    "folder=\"C:\\\\GAMES\" menu=" +
                                                    s.root + "/MENU/MAIN.KAV"});
}

// The idle logout, and the burst of wrong passwords it ends first.
TEST(SystemLog, AnIdleLogout) {
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Title"), {PasswordField("pw", 1, 2) + "^Payroll^ECHO P^"}));
    s.Type("a");
    s.Type("no");
    s.Enter();
    s.setClosing(minutes(1));
    ShellOptions options = LoggingOptions();
    options.idleLogoutSeconds = 30;
    EXPECT_EQ(s.Run("", options), kExitIdleLogout);
    const std::string file = s.root + "/MAIN.KAV";
    EXPECT_EQ(Messages(s), (std::vector<std::string>{
                               "notice wrong password user=ann selection=A text=Payroll tries=1 menu=" + file,
                               "info idle logout user=ann seconds=30 menu=" + file,
                           }));
}

// A login that ends before the menu says why: a name without KAV, a file
// that is not there, a malformed line.
TEST(SystemLog, AMenuFileRefusedAtStart) {
    const struct {
        const char* name;
        std::string content;
        std::string tail;
        std::string line;
    } cases[] = {
        {"a name without KAV", "^T^\r\n", "NOTES.TXT", "menu=ROOT/NOTES.TXT reason=\"does not end in KAV\""},
        {"a missing file", "", "", "menu=ROOT/MAIN.KAV reason=\"does not exist\""},
        {"a malformed line", "^T^1^\r\n\r\n", "", "menu=ROOT/MAIN.KAV line=2 reason=\"empty line\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        if (!c.content.empty()) s.File(c.tail.empty() ? "MAIN.KAV" : c.tail, c.content);
        s.Type("x");
        s.Run(c.tail, LoggingOptions());
        std::string expected = "warning menu file refused user=ann " + c.line;
        expected.replace(expected.find("ROOT"), 4, s.root);
        EXPECT_EQ(Messages(s), std::vector<std::string>{expected});
    }
}

// A folder named with an escape sequence: the path reaches the log with
// the control code as its glyph, and no escape byte.
TEST(SystemLog, AFolderNameCannotBreakTheLine) {
    Scenario s;
    s.StartIn("X\x1B[2J");
    s.File("X\x1B[2J/MAIN.KAV", MenuOf(2));
    s.Type("a");
    EXPECT_EQ(s.Run("", LoggingOptions()), kExitBatchWritten);
    EXPECT_EQ(Messages(s), std::vector<std::string>{"info launch user=ann selection=A text=\"Item A\" menu=" + s.root +
                                                    "/X\u2190[2J/MAIN.KAV"});
    EXPECT_FALSE(AnyHolds(s, "\x1B"));
}

TEST(SystemLog, TextsCannotBreakTheLine) {
    const struct {
        std::string text;
        std::string logged;
    } cases[] = {
        {"Plain", "Plain"},
        {"a\nb\rc", "a\u25D9b\u266Ac"},
        {"\x82t\xE9\x1B", "\u00E9t\u0398\u2190"},
        {std::string("nul\0del\x7F", 8), "nul del\u2302"},
        {std::string(130, 'x'), std::string(120, 'x') + "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(LoggedText(c.text), c.logged) << c.text;
}

}  // namespace
}  // namespace korvel::testing
