// The master lock: the header's password asked before the menu is shown and
// at every wake-up, four tries, its own blanking, and the lockout.
#include <gtest/gtest.h>

#include <vector>

#include "menu_fixtures.h"

namespace korvel::testing {
namespace {

using Ms = SimulatedPc::Ms;
using std::chrono::minutes;
using std::chrono::seconds;

constexpr int kPromptRow = 10;
constexpr int kPromptColumn = 24;
constexpr int kDotsColumn = 40;
const std::string kPrompt = "Enter password: ";

const std::vector<RecordedTone> kRefusal = {{523, 5}, {131, 10}};

std::vector<RecordedTone> Refusals(int times) {
    std::vector<RecordedTone> tones;
    for (int i = 0; i < times; ++i) tones.insert(tones.end(), kRefusal.begin(), kRefusal.end());
    return tones;
}

std::string LockedMenu(const std::string& field, int selections = 3) {
    return MenuFile(HeaderLine("Title", 1, field), SelectionLines(selections));
}

// Every cell but those of the row and columns given is a blank in attr
// (the screen is cleared in the colours current at the time: 7 on 0 after
// the loading screen, 0 on 0 after the menu's blanking).
bool BlankExcept(const Scenario& s, int row, int from, int to, int attr = 0x07) {
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenColumns; ++c) {
            if (r == row && c >= from && c <= to) continue;
            if (s.Char(r, c) != ' ' || s.Attr(r, c) != attr) return false;
        }
    return true;
}

bool ShowsPrompt(const Scenario& s, int dots, int cleared = 0x07) {
    const int end = kDotsColumn + dots - 1;
    return s.Text(kPromptRow, kPromptColumn, 16) == kPrompt &&
           s.Text(kPromptRow, kDotsColumn, dots) == std::string(dots, '.') &&
           BlankExcept(s, kPromptRow, kPromptColumn, end, cleared);
}

bool ShowsMenu(const Scenario& s) { return s.Text(2, 38, 5) == "Title" && s.Text(11, 22, 10) == "(A) Item A"; }

// A wrong try, and time for its refusal tones and the pause after it.
void Wrong(Scenario& s) {
    s.Type("nope");
    s.Enter();
    s.Wait(kAfterWrongPassword);
}

TEST(MasterLock, PromptOnAClearedScreenWithDots) {
    Scenario s;
    s.File("MAIN.KAV", LockedMenu(PasswordField("key", 1, 2)));
    s.Then([&](Pc&) {
        EXPECT_TRUE(ShowsPrompt(s, 0));
        EXPECT_EQ(s.Attr(kPromptRow, kPromptColumn), 0x07);
        EXPECT_EQ(s.host.bells(), 1);
    });
    s.Type("ke");
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_TRUE(ShowsPrompt(s, 2));
    EXPECT_EQ(s.Attr(kPromptRow, kDotsColumn), 0x07);
}

TEST(MasterLock, RightPasswordShowsTheMenu) {
    Scenario s;
    s.File("MAIN.KAV", LockedMenu(PasswordField("Key", 4, 7)));
    s.Type("Key");
    s.Enter();
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_TRUE(ShowsMenu(s));
    EXPECT_TRUE(s.host.tones().empty());
}

TEST(MasterLock, WrongTryClearsTheRowAndAsksAgain) {
    Scenario s;
    s.File("MAIN.KAV", LockedMenu(PasswordField("Key", 4, 7)));
    s.Type("key");  // letter case counts
    s.Enter();
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_TRUE(ShowsPrompt(s, 0));
    EXPECT_EQ(s.host.tones(), kRefusal);
    EXPECT_EQ(s.host.bells(), 1);
}

// Keys typed right after a wrong password, the right one among them, come
// in the pause that follows it and are thrown away: the next prompt shows
// no dot, and asks on the blank row only once the pause is over.
TEST(MasterLock, KeysTypedInThePauseAfterAWrongTryAreThrownAway) {
    Scenario s;
    s.File("MAIN.KAV", LockedMenu(PasswordField("key", 1, 2)));
    s.Type("nope");
    s.Enter();
    s.Type("key");
    s.Enter();
    s.Then([&](Pc&) { EXPECT_TRUE(BlankExcept(s, 0, 0, 0)) << "the row is blank in the pause"; });
    s.Wait(kAfterWrongPassword);
    s.Then([&](Pc&) { EXPECT_TRUE(ShowsPrompt(s, 0)); });
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_FALSE(ShowsMenu(s));
    EXPECT_TRUE(ShowsPrompt(s, 0));
    EXPECT_EQ(s.host.tones(), Refusals(1));
}

TEST(MasterLock, RightPasswordAtTheFourthPromptUnlocks) {
    Scenario s;
    s.File("MAIN.KAV", LockedMenu(PasswordField("key", 1, 2)));
    for (int i = 0; i < 3; ++i) Wrong(s);
    s.Type("key");
    s.Enter();
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_TRUE(ShowsMenu(s));
    EXPECT_EQ(s.host.tones(), Refusals(3));
}

TEST(MasterLock, FourWrongGiveGotchaAndNoKeyIsReadAfter) {
    Scenario s;
    s.File("MAIN.KAV", LockedMenu(PasswordField("key", 1, 2)));
    for (int i = 0; i < 4; ++i) Wrong(s);
    s.Then([&](Pc&) {
        EXPECT_EQ(s.Text(10, 37, 6), "GOTCHA");
        EXPECT_EQ(s.host.tones(), Refusals(4));
    });
    s.Type("key");
    s.Enter();
    s.Extended(scan::kF1);
    s.Wait(minutes(5));  // no blanking, no prompt: it stays
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_EQ(s.Text(10, 37, 6), "GOTCHA");
    for (int column = 37; column < 43; ++column) EXPECT_EQ(s.Attr(10, column), 0x84);  // 20 on 0: blinking red
    EXPECT_TRUE(BlankExcept(s, 10, 37, 42));
    EXPECT_EQ(s.host.tones(), Refusals(4));
    EXPECT_EQ(s.host.bells(), 1);
}

TEST(MasterLock, EscAndBackspaceAreTypedAndExtendedKeysIgnored) {
    // Shift 0: the clear password is Esc, Backspace, k.
    Scenario s;
    s.File("MAIN.KAV", LockedMenu(PasswordField("\x1b\bk", 0, 0)));
    s.Extended(scan::kF1);
    s.Esc();
    s.Extended(scan::kUp);
    s.Key(ascii::kBackspace, scan::kBackspace);
    s.Extended(scan::kHome);
    s.Key(0xE0, scan::kLeft);  // a grey cursor key
    s.Key(200);                // above 195: cannot be typed
    s.Type("k");
    s.Then([&](Pc&) { EXPECT_TRUE(ShowsPrompt(s, 3)); });
    s.Enter();
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_TRUE(ShowsMenu(s));
    EXPECT_TRUE(s.host.tones().empty());
}

TEST(MasterLock, NoLengthLimitTheTextIsComparedOnEnter) {
    const std::string password(45, 'k');  // its dots would run past the row's end
    Scenario s;
    s.File("MAIN.KAV", LockedMenu(PasswordField(password, 1, 2)));
    s.Type(password);
    s.Then([&](Pc&) {
        EXPECT_EQ(s.Text(kPromptRow, kDotsColumn, 41), std::string(41, '.'));
        EXPECT_TRUE(BlankExcept(s, kPromptRow, kPromptColumn, 80)) << "the dots stop at column 80";
    });
    s.Enter();
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_TRUE(ShowsMenu(s));
}

TEST(MasterLock, DigitOnlyFieldsAreTheEmptyPassword) {
    for (const std::string field : {"42", "7"}) {
        Scenario s;
        s.File("MAIN.KAV", LockedMenu(field));
        s.Then([&](Pc&) { EXPECT_TRUE(ShowsPrompt(s, 0)) << field; });
        s.Enter();
        EXPECT_EQ(s.Run(), std::nullopt) << field;
        EXPECT_TRUE(ShowsMenu(s)) << field;
        EXPECT_TRUE(s.host.tones().empty()) << field;
    }
}

TEST(MasterLock, NoPasswordOnlyClearsTheScreen) {
    Scenario s;
    s.File("MAIN.KAV", MenuOf(3));
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_TRUE(ShowsMenu(s));
    EXPECT_EQ(s.host.bells(), 0);
}

TEST(MasterLock, OwnBlankingEmptiesTheTextAndKeepsTheTry) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", LockedMenu(PasswordField("key", 1, 2)));
    s.Type("ke");
    s.Wait(minutes(3) + seconds(1));  // 10:03:01: three minutes past the last typed character
    s.Then([&](Pc&) {
        EXPECT_TRUE(BlankExcept(s, 0, 0, 0));
        EXPECT_EQ(s.host.bells(), 1);
    });
    s.Type("x");  // the wake-up: consumed
    s.Then([&](Pc&) {
        EXPECT_TRUE(ShowsPrompt(s, 0));
        EXPECT_EQ(s.host.bells(), 2);
    });
    s.Type("key");  // "ke" was forgotten
    s.Enter();
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_TRUE(ShowsMenu(s));
    EXPECT_TRUE(s.host.tones().empty());
}

TEST(MasterLock, BlankingDoesNotGiveAnotherTry) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", LockedMenu(PasswordField("key", 1, 2)));
    for (int i = 0; i < 3; ++i) Wrong(s);
    s.Wait(minutes(4));
    s.Type("x");
    Wrong(s);  // the fourth try all the same
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_EQ(s.Text(10, 37, 6), "GOTCHA");
}

TEST(MasterLock, AskedAgainAtEveryWakeUpAndTheMenuComesBackAsSaved) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", LockedMenu(PasswordField("key", 1, 2)));
    s.Type("key");
    s.Enter();
    s.Extended(scan::kDown);
    std::vector<std::uint8_t> before;
    s.Then([&](Pc& pc) { before.assign(pc.shownPage(), pc.shownPage() + kPageBytes); });
    s.Wait(minutes(4));  // the menu blanks
    s.Type("x");
    s.Then([&](Pc&) {
        EXPECT_TRUE(ShowsPrompt(s, 0, 0x00));
        EXPECT_EQ(s.host.bells(), 2);
    });
    s.Type("key");
    s.Enter();
    EXPECT_EQ(s.Run(), std::nullopt);
    // As it was, B lit; only the clock has moved on.
    for (int row = 1; row <= kScreenRows; ++row)
        for (int column = 1; column <= kScreenColumns; ++column) {
            if (row == 2 && column >= 68 && column <= 78) continue;
            const int at = SimulatedPc::Offset(row, column);
            ASSERT_EQ(s.Char(row, column), before[at]) << row << "," << column;
            ASSERT_EQ(s.Attr(row, column), before[at + 1]) << row << "," << column;
        }
    EXPECT_EQ(s.Attr(12, 22), 0x70);
    EXPECT_EQ(s.Text(2, 68, 5), "10:04");
}

TEST(MasterLock, EveryWakeUpAsksAgain) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", LockedMenu(PasswordField("key", 1, 2)));
    for (int round = 0; round < 2; ++round) {
        s.Type("key");
        s.Enter();
        s.Wait(minutes(4));
        s.Type("x");
    }
    s.Then([&](Pc&) {
        EXPECT_TRUE(ShowsPrompt(s, 0, 0x00));
        EXPECT_EQ(s.host.bells(), 3);
    });
    Wrong(s);
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_EQ(s.Row(kPromptRow), std::string(23, ' ') + kPrompt + std::string(41, ' '));
    EXPECT_EQ(s.host.tones(), kRefusal);
}

// Unlocked in the last minutes before midnight, the menu still blanks
// three minutes later and asks for the password again; the prompt then
// blanks by itself as it does at any hour.
TEST(MasterLock, LocksAgainAcrossMidnight) {
    for (const int minute : {57, 58, 59}) {
        SCOPED_TRACE(minute);
        Scenario s;
        s.At(1991, 3, 7, 23, minute, 0);
        s.File("MAIN.KAV", LockedMenu(PasswordField("key", 1, 2)));
        s.Type("key");
        s.Enter();
        s.Then([&](Pc&) { EXPECT_TRUE(ShowsMenu(s)); });
        s.Wait(minutes(3) + seconds(5));
        s.Then([&](Pc&) { EXPECT_TRUE(BlankExcept(s, 0, 0, 0, 0x00)); });
        s.Type("x");
        s.Then([&](Pc&) { EXPECT_TRUE(ShowsPrompt(s, 0, 0x00)); });
        s.Type("ke");
        s.Wait(minutes(3) + seconds(5));
        EXPECT_EQ(s.Run(), std::nullopt);
        EXPECT_TRUE(BlankExcept(s, 0, 0, 0));  // cleared in the prompt's colours
        EXPECT_EQ(s.host.bells(), 2);
    }
}

}  // namespace
}  // namespace korvel::testing
