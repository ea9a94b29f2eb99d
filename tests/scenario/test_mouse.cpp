// The mouse on the menu: clicks on the selections and the key bar, the
// wheel, clicks as "any key", as the wake-up of a blanked screen, and the
// prompts that take no clicks.
#include <gtest/gtest.h>

#include "menu_fixtures.h"

namespace korvel::testing {
namespace {

using Ms = SimulatedPc::Ms;
using std::chrono::minutes;

// MenuOf(3): selections on rows 11 to 13 from column 22, "(A) Item A" ten
// cells wide; highlighted 0 on 7, else 15 on 1.
constexpr int kTopRow = 11;
constexpr int kTextColumn = 22;
constexpr int kTextWidth = 10;
constexpr int kHighlight = 0x70;
constexpr int kNormal = 0x1F;
constexpr int kKeyBarRow = 24;
constexpr RecordedTone kDownClick{197, 1};
constexpr RecordedTone kUpClick{330, 1};
constexpr RecordedTone kRightClick{494, 1};
constexpr RecordedTone kLeftClick{390, 1};

bool Shows(const Scenario& s, const std::string& text) {
    for (int row = 1; row <= kScreenRows; ++row)
        if (s.Row(row).find(text) != std::string::npos) return true;
    return false;
}

// The row of the highlighted selection among those from kTopRow, or 0.
int HighlightedRow(const Scenario& s, int selections) {
    int found = 0;
    for (int row = kTopRow; row < kTopRow + selections; ++row)
        if (s.Attr(row, kTextColumn) == kHighlight) found = found == 0 ? row : -1;
    return found;
}

std::unique_ptr<Scenario> MenuWithMouse(const std::string& menu = MenuOf(3)) {
    auto s = std::make_unique<Scenario>();
    s->File("MAIN.KAV", menu);
    s->InstallMouse();
    return s;
}

TEST(Mouse, AClickOnASelectionsTextHighlightsItWithTheCursorKeyClick) {
    struct Case {
        int row, column;
        int highlighted;  // row, 0 when the highlight stays on A
        std::vector<RecordedTone> tones;
    };
    const Case cases[] = {
        {12, kTextColumn, 12, {kDownClick}},
        {13, kTextColumn + kTextWidth - 1, 13, {kDownClick}},
        {13, kTextColumn + kTextWidth, 11, {}},   // just past the text
        {12, kTextColumn - 1, 11, {}},            // just before it
        {14, kTextColumn, 11, {}},                // below the last selection
        {kTopRow - 1, kTextColumn, 11, {}},        // above the first
        {2, 40, 11, {}},                           // the title
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        auto s = MenuWithMouse();
        s->Click(c.row, c.column);
        EXPECT_EQ(s->Run(), std::nullopt);
        EXPECT_EQ(HighlightedRow(*s, 3), c.highlighted);
        EXPECT_EQ(s->host.tones(), c.tones);
        EXPECT_EQ(s->host.bells(), 0);
        EXPECT_FALSE(s->Exists("TEMP.BAT"));
    }
}

TEST(Mouse, AClickUpwardsGivesTheUpClickAndTheHighlightFollowsEachClick) {
    auto s = MenuWithMouse();
    s->Click(13, 25);
    s->Then([&](Pc&) { EXPECT_EQ(HighlightedRow(*s, 3), 13); });
    s->Click(12, 25);
    EXPECT_EQ(s->Run(), std::nullopt);
    EXPECT_EQ(HighlightedRow(*s, 3), 12);
    EXPECT_EQ(s->Attr(13, kTextColumn), kNormal);
    EXPECT_EQ(s->host.tones(), (std::vector<RecordedTone>{kDownClick, kUpClick}));
}

// Two columns (14 selections: A to G on the left from column 6, H to N on
// the right from column 42, from row 9): a click across gives Right's
// click, and back Left's.
TEST(Mouse, AClickInTheOtherColumnGivesTheClickOfLeftOrRight) {
    auto s = MenuWithMouse(MenuOf(14));
    s->Click(10, 45);  // (I) Item I
    s->Then([&](Pc&) {
        EXPECT_EQ(s->Attr(10, 42), kHighlight);
        EXPECT_EQ(s->Attr(9, 6), kNormal);
    });
    s->Click(12, 6);  // (D) Item D
    EXPECT_EQ(s->Run(), std::nullopt);
    EXPECT_EQ(s->Attr(12, 6), kHighlight);
    EXPECT_EQ(s->Attr(10, 42), kNormal);
    EXPECT_EQ(s->host.tones(), (std::vector<RecordedTone>{kRightClick, kLeftClick}));
}

TEST(Mouse, AClickOnTheHighlightedSelectionLaunchesItAsEnterDoes) {
    auto s = MenuWithMouse();
    s->Click(12, 23);
    s->Click(12, 30);
    EXPECT_EQ(s->Run(), kExitBatchWritten);
    EXPECT_NE(s->Read("TEMP.BAT").find("ECHO B"), std::string::npos);
    EXPECT_EQ(s->Read("TEMP.BAT").find("ECHO A"), std::string::npos);
}

// The prompt takes no clicks: clicking on the prompt, on the selection
// and on the key bar types nothing, and the password still launches.
TEST(Mouse, AClickLaunchAsksForThePasswordWhichTakesNoClicks) {
    std::vector<std::string> lines = SelectionLines(3);
    lines[0] = PasswordField("open", 1, 2) + lines[0];
    auto s = MenuWithMouse(MenuFile(HeaderLine("Title"), lines));
    s->Click(11, 22);
    s->Then([&](Pc&) {
        EXPECT_EQ(s->Text(20, 28, 15), "Enter Password:");
        EXPECT_EQ(s->host.bells(), 1);
    });
    s->Click(20, 30);
    s->Click(11, 22);
    s->Click(kKeyBarRow, 16);
    s->Then([&](Pc&) {
        EXPECT_EQ(s->Text(20, 44, 8), std::string(8, ' '));
        EXPECT_FALSE(Shows(*s, "HELP SCREEN"));
    });
    s->Type("open");
    s->Enter();
    EXPECT_EQ(s->Run(), kExitBatchWritten);
    EXPECT_NE(s->Read("TEMP.BAT").find("ECHO A"), std::string::npos);
}

// Clicks made while the prompt was up are not taken on the menu after it.
TEST(Mouse, ClicksAtACancelledPromptAreNotTakenLater) {
    std::vector<std::string> lines = SelectionLines(3);
    lines[0] = PasswordField("open", 1, 2) + lines[0];
    auto s = MenuWithMouse(MenuFile(HeaderLine("Title"), lines));
    s->Type("a");
    s->Click(12, 22);
    s->Esc();
    s->Wait(Ms(200));
    EXPECT_EQ(s->Run(), std::nullopt);
    EXPECT_EQ(HighlightedRow(*s, 3), 11);
    EXPECT_TRUE(s->host.tones().empty());
    EXPECT_FALSE(s->Exists("TEMP.BAT"));
}

TEST(Mouse, AClickOnAKeyBarLabelActsAsItsKey) {
    struct Case {
        int column;
        const char* shown;  // what the key's screen shows; empty: nothing opens
    };
    const Case cases[] = {
        {15, "HELP SCREEN"},  {21, "HELP SCREEN"},
        {26, "Explanation for (A) Item A"}, {35, "Explanation for (A) Item A"},
        {40, "MARCH 1991"},   {50, "MARCH 1991"},
        {54, "Quick Setup Screen"}, {67, "Quick Setup Screen"},
        {14, ""}, {22, ""}, {36, ""}, {53, ""}, {68, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        auto s = MenuWithMouse();
        s->At(1991, 3, 7, 10, 0, 0);
        s->Click(kKeyBarRow, c.column);
        EXPECT_EQ(s->Run(), std::nullopt);
        for (const char* screen : {"HELP SCREEN", "Explanation for", "MARCH 1991", "Quick Setup Screen"})
            EXPECT_EQ(Shows(*s, screen), std::string(c.shown).find(screen) == 0) << screen;
        EXPECT_EQ(s->host.bells(), 0);
    }
}

// With Quick Setup off its label is not shown: a click where it would
// stand is a click on nothing, without even a beep.
TEST(Mouse, F4sPlaceIsNothingWhenQuickSetupIsOff) {
    auto s = MenuWithMouse();
    s->Click(kKeyBarRow, 60);
    ShellOptions options;
    options.quickSetup = false;
    EXPECT_EQ(s->Run("", options), std::nullopt);
    EXPECT_FALSE(Shows(*s, "Quick Setup Screen"));
    EXPECT_EQ(s->host.bells(), 0);
}

TEST(Mouse, TheWheelMovesTheHighlightAsUpAndDownDo) {
    struct Case {
        std::vector<int> steps;
        int highlighted;
        std::vector<RecordedTone> tones;
    };
    const Case cases[] = {
        {{1}, 12, {kDownClick}},
        {{2}, 13, {kDownClick, kDownClick}},
        {{3}, 11, {kDownClick, kDownClick, kDownClick}},  // round to the top, as Down goes
        {{-1}, 13, {kUpClick}},                           // up from the top to the last
        {{1, 1, -1}, 12, {kDownClick, kDownClick, kUpClick}},
    };
    for (const Case& c : cases) {
        auto s = MenuWithMouse();
        for (int step : c.steps) s->Wheel(step);
        EXPECT_EQ(s->Run(), std::nullopt);
        EXPECT_EQ(HighlightedRow(*s, 3), c.highlighted);
        EXPECT_EQ(s->host.tones(), c.tones);
    }
}

TEST(Mouse, WheelAndClicksInOrderWithKeys) {
    auto s = MenuWithMouse();
    s->Extended(scan::kDown);  // B
    s->Wheel(1);               // C
    s->Click(11, 22);          // A
    s->Extended(scan::kDown);  // B
    s->Wheel(-1);              // A
    s->Enter();
    EXPECT_EQ(s->Run(), kExitBatchWritten);
    EXPECT_NE(s->Read("TEMP.BAT").find("ECHO A"), std::string::npos);
    EXPECT_EQ(s->host.tones(),
              (std::vector<RecordedTone>{kDownClick, kDownClick, kUpClick, kDownClick, kUpClick}));
}

TEST(Mouse, AClickIsTheAnyKeyOfTheHelpAndExplanationScreens) {
    for (const std::uint8_t key : {scan::kF1, scan::kF2}) {
        for (const bool right : {false, true}) {
            SCOPED_TRACE(std::to_string(key) + (right ? " right" : " left"));
            auto s = MenuWithMouse();
            s->Extended(key);
            s->Then([&](Pc&) { EXPECT_TRUE(Shows(*s, "press any key to continue")); });
            // On a selection's place: the click closes the screen and is not
            // also taken as a click on the menu.
            if (right) s->RightClick(12, 22);
            else s->Click(12, 22);
            EXPECT_EQ(s->Run(), std::nullopt);
            EXPECT_FALSE(Shows(*s, "press any key to continue"));
            EXPECT_EQ(s->Text(12, kTextColumn, kTextWidth), "(B) Item B");
            EXPECT_EQ(HighlightedRow(*s, 3), 11);
            EXPECT_TRUE(s->host.tones().empty());
        }
    }
}

TEST(Mouse, TheWheelDoesNotCloseTheHelpScreenNorMovesTheMenuAfter) {
    auto s = MenuWithMouse();
    s->Extended(scan::kF1);
    s->Wheel(2);
    s->Then([&](Pc&) { EXPECT_TRUE(Shows(*s, "HELP SCREEN")); });
    s->Esc();
    EXPECT_EQ(s->Run(), std::nullopt);
    EXPECT_FALSE(Shows(*s, "HELP SCREEN"));
    EXPECT_EQ(HighlightedRow(*s, 3), 11);
    EXPECT_TRUE(s->host.tones().empty());
}

// The calendar and Quick Setup take no clicks, and none is taken on the
// menu once they close.
TEST(Mouse, ClicksInTheCalendarAndQuickSetupAreIgnored) {
    struct Case {
        std::uint8_t key;
        const char* shown;
    };
    for (const Case c : {Case{scan::kF3, "MARCH 1991"}, Case{scan::kF4, "Quick Setup Screen"}}) {
        SCOPED_TRACE(c.shown);
        auto s = MenuWithMouse();
        s->At(1991, 3, 7, 10, 0, 0);
        s->Extended(c.key);
        s->Click(12, 22);
        s->Click(kKeyBarRow, 16);
        s->Wheel(1);
        s->Then([&](Pc&) {
            EXPECT_TRUE(Shows(*s, c.shown));
            EXPECT_FALSE(Shows(*s, "HELP SCREEN"));
        });
        s->Esc();
        s->Wait(Ms(200));
        EXPECT_EQ(s->Run(), std::nullopt);
        EXPECT_FALSE(Shows(*s, c.shown));
        EXPECT_EQ(HighlightedRow(*s, 3), 11);
        EXPECT_TRUE(s->host.tones().empty());
    }
}

TEST(Mouse, QuickSetupsFieldsTakeNoClicks) {
    auto s = MenuWithMouse();
    s->Extended(scan::kF4);
    std::string before;
    s->Then([&](Pc& pc) { before.assign(reinterpret_cast<const char*>(pc.shownPage()), kPageBytes); });
    s->Click(10, 10);
    s->Click(12, 40);
    s->RightClick(5, 5);
    s->Then([&](Pc& pc) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pc.shownPage()), kPageBytes), before);
    });
    EXPECT_EQ(s->Run(), std::nullopt);
    EXPECT_TRUE(Shows(*s, "Quick Setup Screen"));
}

TEST(Mouse, AClickWakesABlankedScreenAndIsTakenForNothingElse) {
    for (const bool right : {false, true}) {
        auto s = MenuWithMouse();
        s->At(1991, 3, 7, 10, 0, 0);
        s->Wait(minutes(4));
        s->Then([&](Pc&) { EXPECT_FALSE(Shows(*s, "Item")); });
        if (right) s->RightClick(11, 22);
        else s->Click(11, 22);  // on the highlighted selection: it does not launch
        s->Wait(Ms(100));
        EXPECT_EQ(s->Run(), std::nullopt);
        EXPECT_EQ(s->Text(11, kTextColumn, kTextWidth), "(A) Item A");
        EXPECT_EQ(HighlightedRow(*s, 3), 11);
        EXPECT_FALSE(s->Exists("TEMP.BAT"));
    }
}

TEST(Mouse, TheWheelDoesNotWakeABlankedScreen) {
    auto s = MenuWithMouse();
    s->At(1991, 3, 7, 10, 0, 0);
    s->Wait(minutes(4));
    s->Wheel(1);
    s->Wait(Ms(100));
    s->Then([&](Pc&) { EXPECT_FALSE(Shows(*s, "Item")); });
    s->Extended(scan::kF5);  // a key wakes it, and the wheel step was not kept
    s->Wait(Ms(100));
    EXPECT_EQ(s->Run(), std::nullopt);
    EXPECT_EQ(HighlightedRow(*s, 3), 11);
    EXPECT_TRUE(s->host.tones().empty());
}

TEST(Mouse, TheMasterLockTakesNoClicks) {
    auto s = MenuWithMouse(MenuFile(HeaderLine("Title", 1, PasswordField("key", 1, 2)), SelectionLines(3)));
    s->Click(10, 24);
    s->RightClick(10, 40);
    s->Click(12, 22);  // where B will be
    s->Then([&](Pc&) {
        EXPECT_EQ(s->Text(10, 24, 16), "Enter password: ");
        EXPECT_EQ(s->Char(10, 40), ' ');
    });
    s->Type("key");
    s->Enter();
    s->Wait(Ms(100));
    EXPECT_EQ(s->Run(), std::nullopt);
    EXPECT_EQ(HighlightedRow(*s, 3), 11);
    EXPECT_TRUE(s->host.tones().empty());
    EXPECT_TRUE(Shows(*s, "(A) Item A"));
}

TEST(Mouse, AClickIsTheAnyKeyOfTheMissingFileScreen) {
    Scenario s;
    s.InstallMouse();
    s.Then([&](Pc&) { EXPECT_TRUE(Shows(s, "press any key to continue")); });
    s.Click(1, 1);
    EXPECT_EQ(s.Run("NONE.KAV"), kExitBatchWritten);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO OFF\r\nCD\\\r\n");
}

// A PC without a mouse driver counts nothing: the program goes on as if
// no click was made.
TEST(Mouse, WithoutADriverClicksAndTheWheelDoNothing) {
    Scenario s;
    s.File("MAIN.KAV", MenuOf(3));
    s.Click(12, 22);
    s.Click(12, 22);
    s.Click(kKeyBarRow, 16);
    s.Wheel(1);
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_EQ(HighlightedRow(s, 3), 11);
    EXPECT_FALSE(Shows(s, "HELP SCREEN"));
    EXPECT_TRUE(s.host.tones().empty());
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

}  // namespace
}  // namespace korvel::testing
