// Conversions, attributes, rectangles and the lock keys of the screen layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "platform/simulation_host.h"
#include "screen/console.h"
#include "screen/conversions.h"
#include "screen/direct_video.h"
#include "screen/keyboard.h"
#include "screen/saved_screen.h"

namespace korvel {
namespace {

// Leading blanks are skipped and a sign has to touch its digits, so " - 5" gives 0. Reading stops
// where the number can no longer go on: "1.2.3" gives 1.2. Text without a leading number gives 0.
TEST(Conversions, TextNumberReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"12", 12},   {"  7.5", 7.5}, {"-3x", -3}, {"abc", 0}, {"", 0},
                          {"+4", 4},    {"1.2.3", 1.2}, {" - 5", 0}, {".5", 0.5}, {"0012", 12},
                          // whole numbers on both sides of the 15 digits a double holds exactly
                          {"999999999999999", 999999999999999.0}, {"-123456789012345", -123456789012345.0},
                          {"12345678901234567890", 12345678901234567890.0}, {"-0", 0}};
    // EXPECT_DOUBLE_EQ accepts a difference of a few units in the last place and takes -0 and 0 as
    // equal, so the sign of a zero is not tested here.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextNumber(c.text), c.value) << c.text;
}

// A menu file's number may be far outside long's range: the answer is then
// the lowest long, as lrint gives, never undefined behaviour.
TEST(Conversions, RoundingANumberBeyondLongGivesTheLowestLong) {
    // 9223372036854775808.0 is 2 to the 63rd, one more than the largest 64-bit long, so it is the
    // first value out of range on the positive side. Positive overflow also gives the lowest long,
    // not the highest.
    const double cases[] = {1e20, -1e20, 9223372036854775808.0, std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (double value : cases) EXPECT_EQ(RoundHalfEven(value), std::numeric_limits<long>::min()) << value;
    // No double holds 9007199254740993, so the literal is already 9007199254740992 before the
    // call. This and the next line check that large values still within range come back unchanged
    // instead of being taken for overflow.
    EXPECT_EQ(RoundHalfEven(9007199254740993.0), 9007199254740992L);
    EXPECT_EQ(RoundHalfEven(-4611686018427387904.0), -4611686018427387904L);
}

TEST(Conversions, RoundingHalvesToEven) {
    const std::pair<double, long> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0},
                                             {-1.5, -2}, {2.4, 2}, {2.6, 3}, {35.5, 36}, {30.5, 30}};
    for (const auto& [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
    // These columns fit 40 less half the length, rounded half to even: length 5 gives 37.5 and so
    // 38, length 7 gives 36.5 and so 36, length 9 gives 35.5 and so 36. Rounding halves up would
    // move the second to 37.
    EXPECT_EQ(CentredColumn(5), 38);
    EXPECT_EQ(CentredColumn(7), 36);
    EXPECT_EQ(CentredColumn(9), 36);
    // A number that is not negative keeps a blank in the place of the minus sign, which adds to
    // the width of any text built from it.
    EXPECT_EQ(NumberText(61), " 61");
    EXPECT_EQ(NumberText(-4), "-4");
}

TEST(Attributes, MakeAndSplit) {
    struct Case {
        int fg, bg, attr;
    };
    // The low four bits of the foreground and the low three of the background form the attribute.
    // Foreground bit 16 or background bit 8 sets the top bit: 31 on 4 is 128 + 64 + 15 = 207, and
    // 7 on 9 is 128 + 16 + 7 = 151. A background of 16 has neither, so it counts as 0.
    const Case cases[] = {{14, 1, 30}, {31, 4, 207}, {7, 9, 151}, {7, 16, 7},
                          {16, 0, 128}, {15, 15, 255}, {0, 7, 112}};
    for (const Case& c : cases) {
        int attr = -1;
        MakeAttr(c.fg, c.bg, attr);
        EXPECT_EQ(attr, c.attr) << c.fg << " on " << c.bg;
    }
    // The background comes back with the top bit in it, as 0 to 15, so a split does not always
    // undo MakeAttr: 31 on 4 makes 207, which is 15 on 12 here. Bits above the low eight are
    // dropped, as 0x1FF shows.
    const std::tuple<int, int, int> splits[] = {{143, 15, 8}, {112, 0, 7}, {0x1FF, 15, 15}};
    for (const auto& [attr, fg, bg] : splits) {
        int f = -1, b = -1;
        SplitAttr(f, b, attr);
        EXPECT_EQ(f, fg) << attr;
        EXPECT_EQ(b, bg) << attr;
    }
}

TEST(Rectangles, CellCounts) {
    // Both edges count, so a rectangle from 3,3 to 3,3 has one cell. Edges in the wrong order give
    // -1, and so does a top of -1, although plain subtraction would make that three rows.
    const std::tuple<int, int, int, int, int> cases[] = {
        {5, 10, 4, 20, -1}, {1, 1, 25, 80, 2000}, {3, 3, 3, 3, 1}, {1, 5, 1, 4, -1}, {-1, 1, 1, 1, -1}};
    for (const auto& [top, left, bottom, right, cells] : cases) {
        int n = 0;
        RectCells(top, left, bottom, right, n);
        EXPECT_EQ(n, cells) << top << "," << left << "," << bottom << "," << right;
    }
}

// Googletest builds a new fixture for each test, so screen, keys and mouse start fresh. The host
// must stay declared before pc, since members are built in that order and pc is constructed from
// it.
struct VideoTest : ::testing::Test {
    SimulationHost host{"/", LocalTime{}};
    Pc pc{host};
    // Rows and columns count from 1, and a cell takes two bytes, character then attribute. Row 2
    // column 1 is therefore byte 160, and its attribute byte 161.
    int cell(int row, int col) const { return pc.shownPage()[((row - 1) * 80 + col - 1) * 2]; }
    int attr(int row, int col) const { return pc.shownPage()[((row - 1) * 80 + col - 1) * 2 + 1]; }
};

TEST_F(VideoTest, SaveRectThenRestoreRectPutsBackExactly) {
    // Neighbouring cells get different bytes, and so do cells one row apart, so a restore shifted
    // by a column or a row would show in the comparison of whole pages.
    for (int i = 0; i < kPageCells; ++i) {
        pc.shownPage()[i * 2] = static_cast<std::uint8_t>(i * 7);
        pc.shownPage()[i * 2 + 1] = static_cast<std::uint8_t>(i * 13);
    }
    ScreenImage before{};
    SaveScreen(pc, before, 0, 0);
    CellBuffer saved;
    SaveRect(pc, saved, 5, 10, 9, 30, 0, 0);
    EXPECT_EQ(saved.size(), 5u * 21 * 2);
    SetRectAttr(pc, 5, 10, 9, 30, 0x4F, 0, 0);
    // The eleven characters end at column 22, inside the rectangle, so restoring the rectangle is
    // enough to undo the print as well.
    PrintAt(pc, "overwritten", 7, 12, 0x1E, 0, 0);
    EXPECT_EQ(attr(5, 10), 0x4F);
    EXPECT_EQ(attr(4, 10), before[((3 * 80) + 9) * 2 + 1]);  // outside the rectangle
    RestoreRect(pc, saved, 5, 10, 9, 30, 0, 0);
    ScreenImage after{};
    SaveScreen(pc, after, 0, 0);
    EXPECT_EQ(before, after);
}

// A pop-up's saved screen: whatever the pop-up drew, the screen under it
// comes back when it returns, from any point of it.  An exception that
// leaves it ends the run, and the screen the end drew stays.
TEST_F(VideoTest, ASavedScreenComesBackOnReturnAndStaysCoveredAtTheEnd) {
    PrintAt(pc, "MENU", 1, 1, 0x1E, 0, 0);
    ScreenImage menu{};
    const auto popUp = [&](bool returnEarly) {
        const SavedScreen covered(pc, menu);
        PrintAt(pc, "HELP", 1, 1, 0x70, 0, 0);
        if (returnEarly) return;
        PrintAt(pc, "MORE", 2, 1, 0x70, 0, 0);
    };
    for (const bool early : {true, false}) {
        popUp(early);
        EXPECT_EQ(cell(1, 1), 'M') << early;
        EXPECT_EQ(attr(1, 1), 0x1E) << early;
        EXPECT_EQ(cell(2, 1), 0) << early;
    }
    EXPECT_EQ(menu[0], 'M');  // the image holds the screen that was covered

    // Unwinding still runs the destructor of covered, which has to tell this exit from a normal
    // return and leave the page alone. If it restored here, the cell would hold the M of MENU
    // again.
    EXPECT_THROW(
        {
            const SavedScreen covered(pc, menu);
            PrintAt(pc, "BYE", 1, 1, 0x07, 0, 0);
            throw ProgramEnd{kExitFailure};
        },
        ProgramEnd);
    EXPECT_EQ(cell(1, 1), 'B');
}

// Cells are written in one run through the page: from row 3 column 79 two characters fit, and the
// third lands on row 4 column 1.
TEST_F(VideoTest, PrintAtRunsOnIntoTheNextRowAndEmptyWritesNothing) {
    PrintAt(pc, "ABC", 3, 79, 0x07, 0, 0);
    EXPECT_EQ(cell(3, 79), 'A');
    EXPECT_EQ(cell(3, 80), 'B');
    EXPECT_EQ(cell(4, 1), 'C');
    PrintAt(pc, "", 5, 5, 0x70, 0, 0);
    EXPECT_EQ(attr(5, 5), 0);
    PrintAt(pc, "XYZ", 25, 79, 0x07, 0, 0);  // nothing is written past the page
    EXPECT_EQ(cell(25, 80), 'Y');
}

TEST_F(VideoTest, MonochromeIgnoresThePage) {
    pc.setAdapter(true);
    PrintAt(pc, "M", 1, 1, 0x07, 0, 0);
    ScreenImage saved{};
    // The save passes 1 where the print passed 0, yet it finds the same character, since the
    // monochrome adapter has a single page.
    SaveScreen(pc, saved, 1, 0);
    EXPECT_EQ(saved[0], 'M');
    int mode = 0, columns = 0, page = -1;
    GetVideoMode(pc, mode, columns, page);
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(columns, 80);
    EXPECT_EQ(page, 0);
}

TEST_F(VideoTest, ImagePrintWritesOnlyTheImage) {
    ScreenImage image{};
    ImagePrint(image, "Hi", 2, 3, 0x1F);
    EXPECT_EQ(image[(80 + 2) * 2], 'H');
    EXPECT_EQ(image[(80 + 3) * 2 + 1], 0x1F);
    EXPECT_EQ(cell(2, 3), 0);
}

TEST_F(VideoTest, LocateKeepsTheCursorOnTheScreen) {
    struct Case {
        int row, column, cursorRow, cursorColumn;
    };
    // Row and column are limited separately, rows to 1 to 25 and columns to 1 to 81. Column 81 is
    // kept as a position just past the last cell, so 200 becomes 81 and not 80.
    const Case cases[] = {{25, 80, 25, 80}, {0, -70, 1, 1}, {11, -300, 11, 1}, {40, 200, 25, 81}, {3, 81, 3, 81}};
    for (const Case& c : cases) {
        Locate(pc, c.row, c.column);
        EXPECT_EQ(CursorRow(pc), c.cursorRow) << c.row << "," << c.column;
        EXPECT_EQ(CursorColumn(pc), c.cursorColumn) << c.row << "," << c.column;
    }
    Locate(pc, 10, -500);
    PrintText(pc, "AB");
    EXPECT_EQ(cell(10, 1), 'A');
    EXPECT_EQ(cell(10, 2), 'B');
}

TEST_F(VideoTest, CharAtReadsOnlyCellsOfTheScreen) {
    PrintAt(pc, "Q", 25, 80, 0x07, 0, 0);
    // This cell directly follows row 1 column 80 in memory. A CharAt that computed the offset
    // without checking the column would return R for row 1 column 81.
    PrintAt(pc, "R", 2, 1, 0x07, 0, 0);
    EXPECT_EQ(CharAt(pc, 25, 80), 'Q');
    EXPECT_EQ(CharAt(pc, 2, 1), 'R');
    // Column 81 of row 1 is not the first cell of row 2, and nothing beyond
    // the page is read.
    const std::pair<int, int> offScreen[] = {{1, 81}, {1, 0}, {0, 1}, {26, 1}, {-3, -3}, {1000, 5}, {5, 100000}};
    for (const auto& [row, column] : offScreen) EXPECT_EQ(CharAt(pc, row, column), 0) << row << "," << column;
}

TEST_F(VideoTest, LockKeysSetAndRead) {
    pc.bios.keyboardFlags = 0xFF;
    // A lock that is on reads back as -1 and one that is off as 0. Any nonzero argument turns a
    // lock on, so the later call with -1, 5, 0 and 1 leaves three on, which sum to -3.
    SetLockKeys(pc, 0, 0, 1, 0);
    int ins = 1, caps = 1, num = 0, scroll = 1;
    GetLockKeys(pc, ins, caps, num, scroll);
    EXPECT_EQ(ins, 0);
    EXPECT_EQ(caps, 0);
    EXPECT_EQ(num, -1);
    EXPECT_EQ(scroll, 0);
    EXPECT_EQ(pc.bios.keyboardFlags & 0x0F, 0x0F);  // shift bits keep their values
    SetLockKeys(pc, -1, 5, 0, 1);
    GetLockKeys(pc, ins, caps, num, scroll);
    EXPECT_EQ(ins + caps + num + scroll, -3);
}

TEST_F(VideoTest, PollKeyReportsKeysAndNothing) {
    host.setClosingTime(std::chrono::milliseconds(1000));
    int ascii = 9, scan = 9, left = 9, right = 9;
    PollKey(pc, 0, ascii, scan, left, right);
    EXPECT_EQ(ascii, 0);
    EXPECT_EQ(scan, 0);
    EXPECT_EQ(left + right, 0);
    pc.pushKey({0, 59});
    pc.pushKey({27, 1});
    pc.pushKey({0xE0, 72});
    pc.pushKey({0xE0, 0});
    // A lead code of 0xE0 is turned into 0 when a scan code comes with it, so callers see one form
    // of extended key. With scan code 0 it is kept, as the character 0xE0 itself.
    const std::pair<int, int> expected[] = {{0, 59}, {27, 1}, {0, 72}, {0xE0, 0}};
    for (const auto& [a, s] : expected) {
        PollKey(pc, 0, ascii, scan, left, right);
        EXPECT_EQ(ascii, a);
        EXPECT_EQ(scan, s);
    }
    EXPECT_TRUE(pc.keyBuffer.empty());
}

// The mouse driver counts presses until it is asked; the key routines ask
// only with mouse nonzero.
TEST_F(VideoTest, KeyRoutinesCountPressesOnlyWhenAskedToListen) {
    host.setClosingTime(std::chrono::milliseconds(1000));
    pc.mouse.installed = true;
    PressMouseButton(pc.mouse, MouseButton::Left, 4, 9);
    PressMouseButton(pc.mouse, MouseButton::Left, 5, 10);
    PressMouseButton(pc.mouse, MouseButton::Right, 0, 0);
    int ascii = 9, scan = 9, left = 9, right = 9;
    // A poll that does not listen must leave the counts untouched, not just report zeros: the next
    // poll still finds both left presses and the right one.
    PollKey(pc, 0, ascii, scan, left, right);
    EXPECT_EQ(left + right, 0);
    pc.pushKey({'x', 45});
    PollKey(pc, -1, ascii, scan, left, right);
    EXPECT_EQ(ascii, 'x');
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 1);
    int row = 0, column = 0;
    GetMousePress(pc, 0, row, column);  // the last press, on row 6 column 11 from 1
    EXPECT_EQ(row, 6);
    EXPECT_EQ(column, 11);
    PollKey(pc, -1, ascii, scan, left, right);  // counted once only
    EXPECT_EQ(left + right + ascii + scan, 0);
}

TEST_F(VideoTest, WaitKeyEndsAtAPressWhenListeningAndWithoutADriverNever) {
    host.scheduleMousePress(MouseButton::Right, 3, 3, std::chrono::milliseconds(100));
    host.scheduleKey({'k', 37}, std::chrono::milliseconds(100));
    int ascii = 9, scan = 9, left = 9, right = 9;
    pc.mouse.installed = true;
    // Press and key are due at the same moment. The wait ends at the press with no key reported,
    // and the key must stay queued for the next call.
    WaitKey(pc, -1, ascii, scan, left, right);
    EXPECT_EQ(ascii, 0);
    EXPECT_EQ(scan, 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
    WaitKey(pc, -1, ascii, scan, left, right);
    EXPECT_EQ(ascii, 'k');
    EXPECT_EQ(right, 0);

    SimulationHost bare{"/", LocalTime{}};
    Pc noMouse{bare};
    bare.scheduleMousePress(MouseButton::Left, 3, 3, std::chrono::milliseconds(100));
    bare.scheduleKey({'k', 37}, std::chrono::milliseconds(100));
    // Without an installed driver the press neither ends the wait nor is counted, even though the
    // caller listens, so the wait goes on to the key.
    WaitKey(noMouse, -1, ascii, scan, left, right);
    EXPECT_EQ(ascii, 'k');
    EXPECT_EQ(left + right, 0);
    int steps = 9;
    GetMouseWheel(noMouse, steps);
    EXPECT_EQ(steps, 0);
}

TEST_F(VideoTest, WheelStepsAddUpUntilAskedAndForgettingDropsEverything) {
    pc.mouse.installed = true;
    TurnMouseWheel(pc.mouse, 1);
    TurnMouseWheel(pc.mouse, 2);
    TurnMouseWheel(pc.mouse, -1);
    int steps = 0;
    GetMouseWheel(pc, steps);
    // The steps are summed with their signs, 1 + 2 - 1 = 2, and asking sets the sum back to zero.
    EXPECT_EQ(steps, 2);
    GetMouseWheel(pc, steps);
    EXPECT_EQ(steps, 0);
    TurnMouseWheel(pc.mouse, 3);
    PressMouseButton(pc.mouse, MouseButton::Left, 1, 1);
    ForgetMouseEvents(pc);
    GetMouseWheel(pc, steps);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(MouseButtonPresses(pc.mouse, MouseButton::Left).presses, 0);
}

}  // namespace
}  // namespace korvel
