// The key loop: blanking, waking, and the keys that do nothing but beep.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <iterator>

#include "menu_fixtures.h"

namespace korvel::testing {
namespace {

using Ms = SimulatedPc::Ms;
using std::chrono::minutes;
using std::chrono::seconds;

bool ScreenIsBlack(const Scenario& s) {
    for (int row = 1; row <= kScreenRows; ++row)
        for (int column = 1; column <= kScreenColumns; ++column)
            if (s.Char(row, column) != ' ' || s.Attr(row, column) != 0) return false;
    return true;
}

TEST(KeyLoop, BlanksAfterThreeMinutesEvenWithKeysPressed) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 30);
    s.File("MAIN.KAV", MenuOf(3));
    for (int i = 0; i < 5; ++i) {
        s.Wait(seconds(25));
        s.Extended(scan::kDown);
    }
    s.Wait(seconds(40));  // blanked at 10:03:00, when the minute of the day is 3 past the start
    s.setClosing(Ms(0));
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_TRUE(ScreenIsBlack(s));
}

TEST(KeyLoop, NotBlankedTwoMinutesAfterTheStart) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", MenuOf(3));
    s.Wait(seconds(175));  // 10:02:55
    s.setClosing(Ms(0));
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_EQ(s.Text(2, 68, 11), "10:02:55 AM");
}

// A blanked screen shows nothing that changes: it waits for the key
// instead of polling through the hour, and the key still wakes it.
TEST(KeyLoop, ABlankedScreenWaitsForTheKeyInOnePoll) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", MenuOf(3));
    s.Wait(minutes(4));  // blanked at 10:03
    long pollsBlanked = 0, pollsBeforeKey = 0;
    bool black = false;
    s.Then([&](Pc&) {
        pollsBlanked = s.host.idlePolls();
        black = ScreenIsBlack(s);
    });
    s.Wait(minutes(56));
    s.Then([&](Pc&) { pollsBeforeKey = s.host.idlePolls(); });
    s.Type("C");
    s.Wait(Ms(100));
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_TRUE(black);
    EXPECT_LE(pollsBeforeKey - pollsBlanked, 2);
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
    EXPECT_EQ(s.Text(11, 22, 10), "(A) Item A");
    EXPECT_EQ(s.Text(2, 68, 7), "11:00:0");  // the clock runs again
}

TEST(KeyLoop, WakeUpKeyOnlyRestoresTheScreen) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", MenuOf(3));
    s.Extended(scan::kDown);  // the highlight on B when the screen blanks
    s.Wait(minutes(4));
    s.Type("C");  // would launch C; as a wake-up it is consumed
    s.Wait(Ms(100));
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
    EXPECT_EQ(s.Text(12, 22, 10), "(B) Item B");
    EXPECT_EQ(s.Attr(12, 22), 0x70);
    EXPECT_EQ(s.Attr(11, 22), 0x1F);
    EXPECT_EQ(s.Text(2, 68, 7), "10:04:0");  // the clock runs again
}

// Whatever wakes the screen, the clock of now comes back with the menu, in
// the same pass: the first page shown after the wake-up does not show the
// time the screen blanked at.
TEST(KeyLoop, TheWakeUpShowsTheClockOfNow) {
    const std::function<void(Scenario&)> wakes[] = {
        [](Scenario& s) { s.Type("C"); },
        [](Scenario& s) { s.Click(12, 25); },
        [](Scenario& s) { s.RightClick(5, 5); },
    };
    for (std::size_t i = 0; i < std::size(wakes); ++i) {
        SCOPED_TRACE(i);
        Scenario s;
        s.At(1991, 3, 7, 10, 0, 0);
        s.File("MAIN.KAV", MenuOf(3));
        s.InstallMouse();
        s.Wait(minutes(4));
        wakes[i](s);  // at 10:04:00.060
        // Read at each poll until the menu shows again: the first page
        // shown after the wake-up, before the loop's next idle step.
        std::string shown;
        for (int poll = 0; poll < 10; ++poll)
            s.host.scheduleAction(
                [&](Pc&) {
                    if (shown.empty() && s.Row(2).find(':') != std::string::npos) shown = s.Text(2, 68, 11);
                },
                Ms(20));
        s.setClosing(Ms(0));
        EXPECT_EQ(s.Run(), std::nullopt);
        EXPECT_EQ(shown, "10:04:00 AM");
        EXPECT_FALSE(s.Exists("TEMP.BAT"));
    }
}

// The minutes since the reset are counted round the clock: a menu shown at
// any minute, the last ones before midnight among them, stays up for two
// minutes and 59 seconds and blanks at the third minute after the reset.
TEST(KeyLoop, BlanksThreeMinutesAfterTheResetAtAnyHour) {
    struct HourCase {
        int hour, minute;
        const char* lastShown;  // the clock one second before the blanking
    };
    const HourCase cases[] = {
        {10, 0, "10:02:59 AM"}, {0, 0, "00:02:59 AM"}, {23, 56, "11:58:59 PM"},
        {23, 57, "11:59:59 PM"}, {23, 58, "00:00:59 AM"}, {23, 59, "00:01:59 AM"},
    };
    for (const HourCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        Scenario s;
        s.At(1991, 3, 7, c.hour, c.minute, 0);
        s.File("MAIN.KAV", MenuOf(2));
        s.Wait(seconds(179));
        s.Then([&](Pc&) {
            EXPECT_FALSE(ScreenIsBlack(s));
            EXPECT_EQ(s.Text(2, 68, 11), c.lastShown);
        });
        s.Wait(seconds(2));
        s.setClosing(Ms(0));
        EXPECT_EQ(s.Run(), std::nullopt);
        EXPECT_TRUE(ScreenIsBlack(s));
    }
}

// A clock set back (the end of summer time, a manual change) is the safe
// side for a lock: the menu blanks at once, not a day later.
TEST(KeyLoop, ClockSetBackBlanksAtOnce) {
    Scenario s;
    s.At(1991, 10, 27, 3, 0, 0);
    s.File("MAIN.KAV", MenuOf(2));
    s.Wait(seconds(30));
    s.Then([&](Pc&) {
        EXPECT_FALSE(ScreenIsBlack(s));
        s.host.setStart(LocalTime{1991, 10, 27, 1, 59, 0, 0});  // an hour back, less the 30 seconds gone
    });
    s.Wait(Ms(100));
    s.setClosing(Ms(0));
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_TRUE(ScreenIsBlack(s));
}

TEST(KeyLoop, EscAndUnknownLettersChangeNothing) {
    struct KeyCase {
        std::uint8_t ascii;
        int bells;
    };
    for (const KeyCase c : {KeyCase{27, 0}, KeyCase{'D', 1}, KeyCase{'z', 1}, KeyCase{';', 1}, KeyCase{'<', 1}}) {
        Scenario s;
        s.File("MAIN.KAV", MenuOf(3));
        s.Key(c.ascii);
        EXPECT_EQ(s.Run(), std::nullopt) << c.ascii;
        EXPECT_EQ(s.host.bells(), c.bells) << c.ascii;
        EXPECT_FALSE(s.Exists("TEMP.BAT"));
        EXPECT_EQ(s.Attr(11, 22), 0x70);
    }
}

// The dispatch rows that test the code of the key's last character also
// take an extended key of that scan code; the cursor-key rows take only
// extended keys, so the ordinary characters of their codes select letters.
TEST(KeyLoop, LastCodeRowsAlsoTakeExtendedKeys) {
    struct KeyCase {
        KeyPair key;
        std::optional<int> status;
        const char* tempBat;
        std::vector<RecordedTone> tones;
        int bells;
        int highlightRow;  // of the 8 selections at rows 9 to 16
    };
    const KeyCase cases[] = {
        {{0, 27}, std::nullopt, nullptr, {}, 0, 9},             // Alt+]: ignored like Esc
        {{0, 32}, std::nullopt, nullptr, {{197, 1}}, 0, 10},    // Alt+D: down like Space
        {{0, 13}, 0, "ECHO A\r\n", {}, 0, 9},                 // launches like Enter
        {{'H', 35}, 0, "ECHO H\r\n", {}, 0, 16},              // H selects, it is not Up
        {{'P', 25}, std::nullopt, nullptr, {}, 1, 9},           // P is no selection, not Down
    };
    for (const KeyCase& c : cases) {
        Scenario s;
        s.File("MAIN.KAV", MenuOf(8));
        s.Key(c.key.ascii, c.key.scan);
        s.Then([&](Pc&) { EXPECT_EQ(s.Attr(c.highlightRow, 22), 0x70) << int(c.key.ascii) << "/" << int(c.key.scan); });
        EXPECT_EQ(s.Run(), c.status) << int(c.key.ascii) << "/" << int(c.key.scan);
        EXPECT_EQ(s.Exists("TEMP.BAT"), c.tempBat != nullptr);
        if (c.tempBat) {
            EXPECT_EQ(s.Read("TEMP.BAT"), c.tempBat);
        }
        EXPECT_EQ(s.host.tones(), c.tones) << int(c.key.ascii) << "/" << int(c.key.scan);
        EXPECT_EQ(s.host.bells(), c.bells) << int(c.key.ascii) << "/" << int(c.key.scan);
    }
}

// A small letter chooses its selection as the capital does, the last one
// (z) too.
TEST(KeyLoop, SmallLettersChooseTheirSelections) {
    for (const char key : {'a', 'm', 'z'}) {
        Scenario s;
        s.File("MAIN.KAV", MenuOf(26));
        s.Type(std::string(1, key));
        EXPECT_EQ(s.Run(), 0) << key;
        EXPECT_EQ(s.Read("TEMP.BAT"), std::string("ECHO ") + static_cast<char>(key - 'a' + 'A') + "\r\n") << key;
        EXPECT_EQ(s.host.bells(), 0) << key;
    }
}

// The terminal host takes the character type from the environment; in a
// Turkish locale the C library would not raise i to I.
TEST(KeyLoop, LowerCaseLetterSelectsWhateverTheLocale) {
    bool turkish = false;
    for (const char* name : {"tr_TR.ISO-8859-9", "tr_TR.UTF-8", "tr_TR.utf8", "tr_TR"})
        if (std::setlocale(LC_CTYPE, name)) {
            turkish = true;
            break;
        }
    if (!turkish) GTEST_SKIP() << "no Turkish locale (tr_TR); scripts/test.sh generates it when run as root";
    Scenario s;
    s.File("MAIN.KAV", MenuOf(10));
    s.Type("i");
    const auto status = s.Run();
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO I\r\n");
    EXPECT_EQ(s.host.bells(), 0);
}

}  // namespace
}  // namespace korvel::testing
