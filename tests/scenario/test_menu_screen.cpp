// The menu screen: frame, title, selections in one or two columns, the
// notice and key bar, and the idle drawing of date, clock and indicators.
#include <gtest/gtest.h>

#include "menu/menu_screen.h"
#include "menu_fixtures.h"

namespace korvel::testing {
namespace {

// An attribute byte holds the background in its high four bits and the foreground in its low four,
// so 11 on 1 is 1 * 16 + 11 = 0x1B.
constexpr int kFrameAttr = 0x1B;      // 11 on 1
constexpr int kSelectionAttr = 0x1F;  // 15 on 1
constexpr int kHighlightAttr = 0x70;  // 0 on 7
constexpr int kTitleAttr = 0x1E;      // 14 on 1

// Starts a menu and leaves it alone for a moment.
std::unique_ptr<Scenario> Shown(const std::string& menu) {
    auto s = std::make_unique<Scenario>();
    // The start time is fixed because LongTitleIsOverwrittenByTheDateAndTheClock compares the date
    // and clock that this moment gives.
    s->At(1991, 3, 7, 10, 30, 0);
    s->File("MAIN.KAV", menu);
    s->Wait(SimulatedPc::Ms(100));
    // No exit code means the script ran out with the menu still up, so callers can read the screen
    // from the returned scenario. A launch would give a code instead.
    EXPECT_EQ(s->Run(), std::nullopt);
    return s;
}

// Expected places, with rows and columns counted from 1. A column2 of 0 marks a one-column menu,
// and lastRowColumn2 is then not looked at.
struct LayoutCase {
    int selections;
    int firstRow;
    int lastRowColumn1;
    int column1;
    int column2;
    int lastRowColumn2;
};

TEST(MenuScreen, SelectionsStandInTheirLayout) {
    // The cases sit on the edges of the layout: 13 is the last count that fits one column and 14
    // the first that splits. 25 splits into 13 and 12, so column 2 ends a row earlier, at 17.
    const LayoutCase cases[] = {
        {1, 12, 12, 22, 0, 0},
        {13, 6, 18, 22, 0, 0},
        {14, 9, 15, 6, 42, 15},
        {25, 6, 18, 6, 42, 17},
    };
    for (const LayoutCase& c : cases) {
        auto s = Shown(MenuOf(c.selections));
        // An odd count gives column 1 the extra selection: (25 + 1) / 2 = 13.
        const int rows1 = c.column2 ? (c.selections + 1) / 2 : c.selections;
        for (int i = 1; i <= c.selections; ++i) {
            const bool inColumn1 = i <= rows1;
            // Column 2 starts again at firstRow: of 25 selections, number 14 stands on row 6 + 14
            // - 13 - 1 = 6.
            const int row = c.firstRow + (inColumn1 ? i - 1 : i - rows1 - 1);
            const int column = inColumn1 ? c.column1 : c.column2;
            const std::string text = std::string("(") + char('A' + i - 1) + ") Item " + char('A' + i - 1);
            EXPECT_EQ(s->Text(row, column, 10), text) << c.selections << " selections, #" << i;
            EXPECT_EQ(s->Attr(row, column), i == 1 ? kHighlightAttr : kSelectionAttr) << c.selections << " #" << i;
        }
        EXPECT_EQ(s->Attr(c.firstRow, c.column1 + 10), kFrameAttr) << "the highlight covers only the text";
        // The row under the last selection must be blank, which catches a selection too many that
        // the loop above would not see.
        EXPECT_EQ(s->Text(c.lastRowColumn1 + 1, c.column1, 10), std::string(10, ' ')) << c.selections;
        if (c.column2) {
            EXPECT_NE(s->Text(c.lastRowColumn2, c.column2, 10), std::string(10, ' '));
            EXPECT_EQ(s->Text(c.lastRowColumn2 + 1, c.column2, 10), std::string(10, ' ')) << c.selections;
        }
    }
}

TEST(MenuScreen, TitleIsCentredRoundingHalvesToEven) {
    // The start is 40 less half the length. Five characters give 37.5, rounded to 38, and seven
    // give 36.5, rounded to 36. The first rules out cutting the fraction off, the second always
    // rounding up.
    for (const auto& [title, column] : {std::pair<std::string, int>{"ABCDE", 38}, {"ABCDEFG", 36}, {"ABCD", 38}}) {
        auto s = Shown(MenuFile(HeaderLine(title), SelectionLines(2)));
        EXPECT_EQ(s->Text(2, column, static_cast<int>(title.size())), title);
        EXPECT_EQ(s->Attr(2, column), kTitleAttr);
        EXPECT_EQ(s->Char(2, column - 1), ' ');
    }
}

TEST(MenuScreen, FrameStylesDrawTheirCharacters) {
    struct FrameCase {
        int style;
        std::uint8_t topLeft, top, topRight, dividerLeft, divider, left, bottomLeft, bottom;
    };
    const FrameCase cases[] = {
        {0, 218, 196, 191, 195, 196, 179, 192, 196},
        {7, 219, 223, 219, 219, 220, 219, 219, 220},
        {12, 201, 205, 187, 204, 205, 186, 200, 205},  // above 11: style 1
        {-2, 201, 205, 187, 204, 205, 186, 200, 205},  // below 0: style 1 as well
    };
    for (const FrameCase& c : cases) {
        auto s = Shown(MenuOf(3, c.style));
        EXPECT_EQ(s->Char(1, 1), c.topLeft) << c.style;
        // Columns 1 and 80 belong to the corners and sides. ASSERT leaves the whole test at the
        // first wrong cell, so one bad line does not report up to 78 failures.
        for (int column = 2; column <= 79; ++column) {
            ASSERT_EQ(s->Char(1, column), c.top) << c.style;
            ASSERT_EQ(s->Char(3, column), c.divider) << c.style;
            ASSERT_EQ(s->Char(22, column), c.bottom) << c.style;
        }
        EXPECT_EQ(s->Char(1, 80), c.topRight);
        EXPECT_EQ(s->Char(3, 1), c.dividerLeft);
        // Row 3 is left out because the divider has its own character at the left edge.
        for (int row : {2, 4, 21}) EXPECT_EQ(s->Char(row, 1), c.left) << c.style << " row " << row;
        EXPECT_EQ(s->Char(22, 1), c.bottomLeft);
        EXPECT_EQ(s->Attr(1, 1), kFrameAttr);
        EXPECT_EQ(s->Attr(25, 40), kFrameAttr);
    }
}

TEST(MenuScreen, NoticeAndKeyBar) {
    auto s = Shown(MenuOf(2));
    const std::string notice = kNoticeLine;
    // If the separator were missing, find would give npos and substr the whole notice, so the
    // comparison would fail.
    EXPECT_EQ(notice.substr(0, notice.find("  -  ")), "KORVEL " + std::string(KORVEL_VERSION));
    // Integer division drops the half, so this is not the title's rounding: a length of 7 gives 37
    // here but 36 there.
    const int column = 40 - static_cast<int>(notice.size()) / 2;
    EXPECT_EQ(s->Text(23, column, static_cast<int>(notice.size())), notice);
    EXPECT_EQ(s->Attr(23, column), 0x1F);  // 15 on S1
    for (const auto& [label, col] : {std::pair<std::string, int>{"F1=HELP", 15}, {"F2=EXPLAIN", 26},
                                     {"F3=CALENDAR", 40}, {"F4=QUICK SETUP", 54}}) {
        EXPECT_EQ(s->Text(24, col, static_cast<int>(label.size())), label);
        EXPECT_EQ(s->Attr(24, col), 0x70);  // S4 0 on S3 7
    }
    // F1=HELP fills columns 15 to 21, so 22 is the first cell after it.
    EXPECT_EQ(s->Attr(24, 22), kFrameAttr);  // between the labels
}

TEST(MenuScreen, NoticeIsBlackOnAWhiteBackground) {
    // This header sets its own colours, with 7 as the background, so the file's attribute
    // constants do not apply. The notice is then expected in 0 instead of 15.
    auto s = Shown(MenuFile("^T^7^0^7^0^7^0^15^0^0^1^", SelectionLines(1)));
    const int column = 40 - static_cast<int>(std::string(kNoticeLine).size()) / 2;
    EXPECT_EQ(s->Attr(23, column), 0x70);
}

TEST(MenuScreen, NoSelectionsShowOnlyFrameTitleAndBars) {
    auto s = Shown(MenuFile(HeaderLine("Empty"), {}));
    // Rows 4 to 21 and columns 2 to 79 are the inside of the frame below the divider.
    for (int row = 4; row <= 21; ++row) EXPECT_EQ(s->Text(row, 2, 78), std::string(78, ' ')) << row;
    EXPECT_EQ(s->Text(2, 38, 5), "Empty");
}

TEST(MenuScreen, EmptyTextLeavesItsRowAndTheNeighbourBlank) {
    std::vector<std::string> lines = SelectionLines(16);
    lines[2] = "^^ECHO C^";  // selection C has no text
    auto s = Shown(MenuFile(HeaderLine("T"), lines));
    // 16 selections: column 1 holds A-H at rows 9-16, column 2 I-P.
    EXPECT_EQ(s->Text(11, 6, 10), std::string(10, ' '));
    EXPECT_EQ(s->Text(11, 42, 10), std::string(10, ' '));  // K is not drawn beside it
    // D keeps its own row: a selection without text does not pull the later ones up.
    EXPECT_EQ(s->Text(12, 6, 10), "(D) Item D");
}

TEST(MenuScreen, LongTitleIsOverwrittenByTheDateAndTheClock) {
    const std::string title(76, 'T');  // columns 2 to 77
    auto s = Shown(MenuFile(HeaderLine(title), SelectionLines(2)));
    EXPECT_EQ(s->Text(2, 2, 1), "T");
    EXPECT_EQ(s->Text(2, 3, 11), "07 MAR 1991");
    // The date covers columns 3 to 13 and the clock starts at 68, so 54 cells of the title remain
    // between them.
    EXPECT_EQ(s->Text(2, 14, 54), std::string(54, 'T'));
    EXPECT_EQ(s->Attr(2, 14), kTitleAttr);
    // The last digit of the seconds, in column 75, is not compared, so the check does not depend
    // on the exact second reached.
    EXPECT_EQ(s->Text(2, 68, 7), "10:30:0");
    EXPECT_EQ(s->Text(2, 76, 3), " AM");
    EXPECT_EQ(s->Attr(2, 68), 0x1E);  // S2 14 on S1 1
    EXPECT_EQ(s->Char(2, 79), ' ');
}

struct ClockCase {
    int hour, minute, second;
    const char* shown;
};

TEST(MenuScreen, ClockShowsTwelveHourTimeAsGiven) {
    // Hours up to 12 keep their digits and show AM. From 13 on, 12 is taken off and PM shown, with
    // a space before a single digit: 13:05:09 becomes " 1:05:09 PM".
    const ClockCase cases[] = {
        {0, 15, 0, "00:15:00 AM"}, {12, 0, 0, "12:00:00 AM"}, {12, 30, 0, "12:30:00 AM"},
        {13, 5, 9, " 1:05:09 PM"}, {23, 59, 58, "11:59:58 PM"},
    };
    for (const ClockCase& c : cases) {
        Scenario s;
        s.At(1991, 3, 7, c.hour, c.minute, c.second);
        s.File("MAIN.KAV", MenuOf(2));
        // The seconds are compared in full here, so the run has to end within the second that At
        // set.
        s.setClosing(SimulatedPc::Ms(0));
        EXPECT_EQ(s.Run(), std::nullopt);
        EXPECT_EQ(s.Text(2, 68, 11), c.shown);
        EXPECT_EQ(s.Attr(2, 68), 0x1E);  // S2 14 on S1 1
        EXPECT_EQ(s.Text(2, 3, 11), "07 MAR 1991");
        EXPECT_EQ(s.Attr(2, 3), 0x1E);
    }
}

TEST(MenuScreen, ClockTextRule) {
    EXPECT_EQ(ClockText("00:15:00"), "00:15:00 AM");
    EXPECT_EQ(ClockText("13:00:00"), " 1:00:00 PM");
    EXPECT_EQ(ClockText("22:10:05"), "10:10:05 PM");
    // The input is month, day, year. A day of 22 cannot be a month, so swapped fields would show.
    EXPECT_EQ(MenuDateText("12-22-2026"), "22 DEC 2026");
}

TEST(MenuScreen, LockIndicatorsLitAndUnlit) {
    for (const std::uint8_t flags : {std::uint8_t{0}, std::uint8_t{kCapsLockFlag}, std::uint8_t{kNumLockFlag},
                                     std::uint8_t{kCapsLockFlag | kNumLockFlag}}) {
        Scenario s;
        s.File("MAIN.KAV", MenuOf(2));
        // The flags change in a script step, not before Run, so the indicators must follow the
        // keyboard state while the menu is up.
        s.Then([flags](Pc& pc) { pc.bios.keyboardFlags = flags; });
        EXPECT_EQ(s.Run(), std::nullopt);
        const bool caps = flags & kCapsLockFlag;
        const bool num = flags & kNumLockFlag;
        // An unlit indicator is blanks in the frame's colours, and the four flag combinations show
        // that neither indicator depends on the other.
        EXPECT_EQ(s.Text(24, 1, 4), caps ? "CAPS" : "    ");
        EXPECT_EQ(s.Attr(24, 1), caps ? 0x70 : kFrameAttr);
        EXPECT_EQ(s.Text(24, 78, 3), num ? "NUM" : "   ");
        EXPECT_EQ(s.Attr(24, 78), num ? 0x70 : kFrameAttr);
    }
}

}  // namespace
}  // namespace korvel::testing
