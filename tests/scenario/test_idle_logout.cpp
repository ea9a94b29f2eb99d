// The idle logout (--idle-logout): wherever the program waits for keys, the
// run ends with its own status after that long without one, writing no
// TEMP.BAT; every key, the one that only wakes a blanked screen too, starts
// the count again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "menu_fixtures.h"

namespace korvel::testing {
namespace {

using Ms = SimulatedPc::Ms;
using std::chrono::minutes;
using std::chrono::seconds;

constexpr long kLimitSeconds = 10;
// The simulation host's clock moves 20 ms a poll: the end comes at the
// first poll at or after the limit.
constexpr Ms kPollStep{20};

ShellOptions IdleOptions(long limit = kLimitSeconds) {
    ShellOptions options;
    options.idleLogoutSeconds = limit;
    return options;
}

bool ScreenIsClear(const Scenario& s) {
    for (int row = 1; row <= kScreenRows; ++row)
        for (int column = 1; column <= kScreenColumns; ++column)
            if (s.Char(row, column) != ' ' || s.Attr(row, column) != 0x07) return false;
    return true;
}

// Where the program waits: the keys that bring it there.
struct Place {
    const char* name;
    std::string menu;
    std::function<void(Scenario&)> keys;
};

const std::string kPlainMenu = MenuOf(3);
const std::string kPasswordMenu =
    MenuFile(HeaderLine("Title"), {PasswordField("pw", 1, 2) + "^Locked^ECHO L^"});
const std::string kMasterMenu = MenuFile(HeaderLine("Title", 1, PasswordField("key", 1, 2)), SelectionLines(2));

const Place kPlaces[] = {
    {"the menu", kPlainMenu, [](Scenario&) {}},
    {"the help screen", kPlainMenu, [](Scenario& s) { s.Extended(scan::kF1); }},
    {"the explanation", kPlainMenu, [](Scenario& s) { s.Extended(scan::kF2); }},
    {"the calendar", kPlainMenu, [](Scenario& s) { s.Extended(scan::kF3); }},
    {"Quick Setup's first field", kPlainMenu, [](Scenario& s) { s.Extended(scan::kF4); }},
    {"Quick Setup's file list", kPlainMenu,
     [](Scenario& s) {
         s.Extended(scan::kF4);
         s.Keys(3, ascii::kEnter, scan::kEnter);
     }},
    {"a selection's password prompt", kPasswordMenu, [](Scenario& s) { s.Type("a"); }},
    {"the master password prompt", kMasterMenu, [](Scenario& s) { s.Type("ke"); }},
    {"the missing-file screen", "", [](Scenario&) {}},
};

TEST(IdleLogout, EndsWhereverTheProgramWaitsWithNoBatchFile) {
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.name);
        Scenario s;
        if (!place.menu.empty()) s.File("MAIN.KAV", place.menu);
        place.keys(s);
        Ms lastKey{0};
        s.Then([&](Pc& pc) { lastKey = std::chrono::duration_cast<Ms>(pc.host.steadyTime()); });
        s.setClosing(minutes(5));
        EXPECT_EQ(s.Run("", IdleOptions()), kExitIdleLogout);
        EXPECT_FALSE(s.Exists("TEMP.BAT"));
        EXPECT_TRUE(ScreenIsClear(s));
        // The last key came a key gap before the action above.
        const Ms idle = std::chrono::duration_cast<Ms>(s.host.elapsed()) - (lastKey - SimulatedPc::kKeyGap);
        EXPECT_GE(idle, seconds(kLimitSeconds));
        EXPECT_LE(idle, seconds(kLimitSeconds) + SimulatedPc::kKeyGap + kPollStep);
    }
}

TEST(IdleLogout, EachKeyStartsTheCountAgain) {
    Scenario s;
    s.File("MAIN.KAV", MenuOf(3));
    for (int i = 0; i < 4; ++i) {
        s.Wait(seconds(kLimitSeconds - 1));
        s.Extended(scan::kDown);
    }
    bool stillRunning = false;
    s.Wait(seconds(kLimitSeconds - 1));
    s.Then([&](Pc&) { stillRunning = true; });
    s.setClosing(minutes(1));
    EXPECT_EQ(s.Run("", IdleOptions()), kExitIdleLogout);
    EXPECT_TRUE(stillRunning);
    EXPECT_GE(s.host.elapsed(), seconds(5 * kLimitSeconds - 4));
}

TEST(IdleLogout, ClicksAndTheWheelEitherWayStartTheCountAgain) {
    Scenario s;
    s.InstallMouse();
    s.File("MAIN.KAV", MenuOf(3));
    s.Wait(seconds(kLimitSeconds - 1));
    s.Click(5, 5);  // a cell that holds nothing to click
    s.Wait(seconds(kLimitSeconds - 1));
    s.Wheel(1);  // a step towards the user
    s.Wait(seconds(kLimitSeconds - 1));
    s.Wheel(-1);  // and one away: the count of steps waiting goes down
    bool stillRunning = false;
    s.Wait(seconds(kLimitSeconds - 1));
    s.Then([&](Pc&) { stillRunning = true; });
    s.setClosing(minutes(1));
    EXPECT_EQ(s.Run("", IdleOptions()), kExitIdleLogout);
    EXPECT_TRUE(stillRunning);
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

// A limit longer than the blanking time: the key that only brings the
// blanked screen back counts as a key.
TEST(IdleLogout, TheKeyThatWakesABlankedScreenCounts) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", MenuOf(3));
    s.Wait(minutes(4));  // blanked at 10:03
    s.Extended(scan::kDown);
    bool woken = false;
    s.Then([&](Pc&) { woken = s.Text(11, 22, 10) == "(A) Item A"; });
    s.Wait(minutes(4));
    s.setClosing(minutes(10));
    EXPECT_EQ(s.Run("", IdleOptions(5 * 60)), kExitIdleLogout);
    EXPECT_TRUE(woken);
    EXPECT_GE(s.host.elapsed(), minutes(9));
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

// A blanked screen waits for a key or the deadline, whichever comes
// first: the run still ends at the limit, not a poll later.
TEST(IdleLogout, EndsAtTheLimitWhileTheScreenIsBlanked) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", MenuOf(3));
    long pollsBlanked = 0;
    s.Wait(minutes(4));  // blanked at 10:03
    s.Then([&](Pc&) { pollsBlanked = s.host.idlePolls(); });
    s.setClosing(minutes(30));
    EXPECT_EQ(s.Run("", IdleOptions(20 * 60)), kExitIdleLogout);
    EXPECT_EQ(s.host.elapsed(), minutes(20));
    EXPECT_LE(s.host.idlePolls() - pollsBlanked, 2);
    EXPECT_TRUE(ScreenIsClear(s));
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

// Keys that the program throws away are no sign of life, so that a stream
// of bytes cannot keep a session open: at the lockout, at a master prompt
// that keeps no more, in the pause after a wrong password.  The count runs
// from the last key taken.
TEST(IdleLogout, KeysThrownAwayDoNotStartTheCountAgain) {
    const std::string stream(600, 'x');  // 36 seconds of keys
    const struct {
        const char* name;
        std::string menu;
        long limitSeconds;
        std::function<void(Scenario&)> upToTheStart;
        std::function<void(Scenario&)> keysTaken;
        long keysTakenCount;
    } cases[] = {
        {"the lockout", kMasterMenu, kLimitSeconds,
         [](Scenario& s) {
             for (int i = 0; i < 3; ++i) {
                 s.Type("x");
                 s.Enter();
                 s.Wait(kAfterWrongPassword);
             }
         },
         [](Scenario& s) {
             s.Type("x");
             s.Enter();
         },
         2},
        {"a full master prompt", kMasterMenu, kLimitSeconds, [](Scenario&) {},
         [](Scenario& s) { s.Type(std::string(kMasterPromptKeeps, 'k')); }, static_cast<long>(kMasterPromptKeeps)},
        {"the pause after a wrong password", kPasswordMenu, 1, [](Scenario&) {},
         [](Scenario& s) {
             s.Type("a");
             s.Type("xy");
             s.Enter();
         },
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        s.File("MAIN.KAV", c.menu);
        c.upToTheStart(s);
        Ms start{0};
        s.Then([&](Pc& pc) { start = std::chrono::duration_cast<Ms>(pc.host.steadyTime()); });
        c.keysTaken(s);
        const Ms lastTaken = c.keysTakenCount * SimulatedPc::kKeyGap;
        s.Type(stream);
        EXPECT_EQ(s.Run("", IdleOptions(c.limitSeconds)), kExitIdleLogout);
        const Ms end = std::chrono::duration_cast<Ms>(s.host.elapsed());
        EXPECT_GE(end, start + lastTaken + seconds(c.limitSeconds));
        EXPECT_LE(end, start + lastTaken + seconds(c.limitSeconds) + Ms(200));
    }
}

TEST(IdleLogout, NeverWithoutTheOptionOrWithZero) {
    for (const long limit : {0L, -1L}) {
        Scenario s;
        s.File("MAIN.KAV", MenuOf(3));
        s.Wait(minutes(3));
        s.setClosing(Ms(0));
        ShellOptions options;
        options.idleLogoutSeconds = limit;
        EXPECT_EQ(s.Run("", options), std::nullopt) << limit;
    }
}

TEST(IdleLogout, ALaunchBeforeTheLimitIsNotCutShort) {
    Scenario s;
    s.File("MAIN.KAV", MenuOf(3));
    s.Wait(seconds(kLimitSeconds - 1));
    s.Type("b");
    EXPECT_EQ(s.Run("", IdleOptions()), kExitBatchWritten);
    EXPECT_NE(s.Read("TEMP.BAT").find("ECHO B"), std::string::npos);
}

}  // namespace
}  // namespace korvel::testing
