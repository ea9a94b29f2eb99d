// The pop-up window drawn straight into the text page of a simulated PC.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/simulation_host.h"
#include "popup/popup_window.h"
#include "screen/direct_video.h"
#include "simulated_pc.h"

namespace korvel {
namespace {

// Box drawing, shade and space characters all differ from a dot, so a cell the window touched
// shows up against this fill.
constexpr std::uint8_t kFillChar = '.';
constexpr std::uint8_t kFillAttr = 0x07;

// A simulation host that keeps a copy of the page at every delay, which the
// window makes once after each frame of its growth.
class FrameRecorder : public SimulationHost {
public:
    // The temporary folder and a zero time are enough here: the tests only draw. Recording of
    // pages starts once pc is set.
    FrameRecorder() : SimulationHost(std::filesystem::temp_directory_path().string(), LocalTime{}) {}
    // The page is copied before the delay is passed on, so each entry of frames is what the screen
    // showed during that wait. A window that never waits leaves both lists empty.
    void delay(std::chrono::microseconds duration) override {
        if (pc) {
            ScreenImage frame{};
            std::memcpy(frame.data(), pc->shownPage(), kPageBytes);
            frames.push_back(frame);
        }
        delays.push_back(duration);
        SimulationHost::delay(duration);
    }
    // Not owned. It is null while the host is being constructed, because the Pc is built from this
    // host and cannot exist before it.
    const Pc* pc = nullptr;
    std::vector<ScreenImage> frames;
    std::vector<std::chrono::microseconds> delays;
};

// Character and attribute are held as int, so a failed comparison prints numbers instead of raw
// characters.
struct Cell {
    int ch;
    int attr;
    bool operator==(const Cell&) const = default;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Cell; without it
// a mismatch would print only bytes.
std::ostream& operator<<(std::ostream& out, const Cell& c) {
    return out << "(char " << c.ch << ", attr " << c.attr << ")";
}

// Rows and columns count from 1. A cell is two bytes, the character first and the attribute after
// it, and nothing here checks the range.
Cell CellOf(const std::uint8_t* page, int row, int col) {
    const int offset = testing::SimulatedPc::Offset(row, col);
    return {page[offset], page[offset + 1]};
}

// A window request as the tests start from; each takes back what the
// window returns, as a caller that opens windows one after another does.
struct Request : WindowRequest {
    // These four edges are the interior. The border lies one cell outside them, on rows 4 and 8
    // and columns 9 and 21, which is where the fixed positions in the tests come from.
    Request()
        : WindowRequest{.top = 5,
                        .left = 10,
                        .bottom = 7,
                        .right = 20,
                        .style = 2,
                        .foreground = 15,
                        .background = 1,
                        .title = {}} {}
};

// A simulated PC whose screen is filled with dots in grey on black.
struct SimulatedScreen {
    // host keeps a pointer to the pc of this same object, so a copied SimulatedScreen would record
    // the page of the one it was copied from.
    SimulatedScreen() {
        host.pc = &pc;
        for (int i = 0; i < kPageCells; ++i) {
            pc.shownPage()[i * 2] = kFillChar;
            pc.shownPage()[i * 2 + 1] = kFillAttr;
        }
    }
    // PopupWindow returns a plain WindowRequest, so it is assigned to the base part of r. The
    // tests then read from r what the window reset or corrected.
    void Open(Request& r) { static_cast<WindowRequest&>(r) = PopupWindow(pc, r); }

    // Must stay declared before pc: members are built in this order, and pc takes a reference to a
    // finished host.
    FrameRecorder host;
    Pc pc{host};
};

class PopupWindowTest : public ::testing::Test {
protected:
    void Open(Request& r) { screen.Open(r); }
    Cell At(int row, int col) const { return CellOf(screen.pc.shownPage(), row, col); }
    // Both ends are included, so columns 9 to 30 give 22 characters.
    std::string RowText(int row, int from, int to) const {
        std::string text;
        for (int col = from; col <= to; ++col) text += static_cast<char>(At(row, col).ch);
        return text;
    }
    // MakeAttr delivers its result through the last argument. For 15 on 1 the tests expect 0x1F:
    // the background in the high four bits, the foreground in the low ones.
    static int Attr(int fg, int bg) {
        int attr = 0;
        MakeAttr(fg, bg, attr);
        return attr;
    }

    // Declared before the two references below, which bind to its members.
    SimulatedScreen screen;
    Pc& pc = screen.pc;
    FrameRecorder& host = screen.host;
};

// What a window of the request must show, cell by cell, with its border.
void ExpectWindow(const std::uint8_t* page, int top, int left, int bottom, int right,
                  const std::array<int, 7>& border, int attr) {
    // The order is top left corner, top edge, top right corner, both sides, bottom left corner,
    // bottom edge, bottom right corner. One code serves for both sides.
    const auto [tl, te, tr, side, bl, be, br] = border;
    // Goes one cell beyond the interior on each side: for rows 5-7 and columns 10-20 it checks
    // rows 4-8 and columns 9-21. The top and bottom rows are decided first, so corners are not
    // taken for sides.
    for (int row = top - 1; row <= bottom + 1; ++row) {
        for (int col = left - 1; col <= right + 1; ++col) {
            int ch = ' ';
            const bool topRow = row == top - 1, bottomRow = row == bottom + 1;
            const bool leftCol = col == left - 1, rightCol = col == right + 1;
            if (topRow) ch = leftCol ? tl : rightCol ? tr : te;
            else if (bottomRow) ch = leftCol ? bl : rightCol ? br : be;
            else if (leftCol || rightCol) ch = side;
            EXPECT_EQ(CellOf(page, row, col), (Cell{ch, attr})) << "row " << row << " col " << col;
        }
    }
}

// The border counts as part of the window; a shadow does not.
bool InWindow(int row, int col, int top, int left, int bottom, int right) {
    return row >= top - 1 && row <= bottom + 1 && col >= left - 1 && col <= right + 1;
}

TEST_F(PopupWindowTest, DrawsBorderAndClearedInteriorAndNothingElse) {
    Request r;  // rows 5-7, columns 10-20, double border, white on blue
    Open(r);
    ExpectWindow(pc.shownPage(), 5, 10, 7, 20, {201, 205, 187, 186, 200, 205, 188}, 0x1F);
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenColumns; ++col)
            if (!InWindow(row, col, 5, 10, 7, 20)) {
                // ASSERT ends the test at the first stray cell; a misplaced window would otherwise
                // report hundreds.
                ASSERT_EQ(At(row, col), (Cell{kFillChar, kFillAttr})) << "row " << row << " col " << col;
            }
    EXPECT_TRUE(pc.bios.cursorShape & kCursorHiddenBit);
    // Delays come only from growth, so a window drawn at once must cause none.
    EXPECT_TRUE(host.delays.empty());
}

TEST_F(PopupWindowTest, EachStyleHasItsBorderCharacters) {
    // Code page 437 box characters, in the order ExpectWindow takes them. Style 3 has double sides
    // with single edges, style 4 the reverse, and style 0 draws its border as blanks.
    const std::vector<std::pair<int, std::array<int, 7>>> styles = {
        {0, {32, 32, 32, 32, 32, 32, 32}},
        {1, {218, 196, 191, 179, 192, 196, 217}},
        {2, {201, 205, 187, 186, 200, 205, 188}},
        {3, {214, 196, 183, 186, 211, 196, 189}},
        {4, {213, 205, 184, 179, 212, 205, 190}},
    };
    for (const auto& [style, border] : styles) {
        SCOPED_TRACE("style " + std::to_string(style));
        // Each style is drawn over the one before it in the same rectangle, so a border cell left
        // undrawn would still show the previous style.
        Request r;
        r.style = style;
        r.foreground = 0;
        r.background = 7;
        Open(r);
        ExpectWindow(pc.shownPage(), 5, 10, 7, 20, border, 0x70);
        EXPECT_EQ(r.style, style);
    }
}

TEST_F(PopupWindowTest, StyleOutOfRangeGivesBlankBorderAndZeroInTheCaller) {
    // 5 is the first value past the highest style, 4, and -1 the first below the lowest, 0.
    for (int style : {7, -1, 5}) {
        SCOPED_TRACE("style " + std::to_string(style));
        Request r;
        r.style = style;
        Open(r);
        ExpectWindow(pc.shownPage(), 5, 10, 7, 20, {32, 32, 32, 32, 32, 32, 32}, 0x1F);
        EXPECT_EQ(r.style, 0);
    }
}

// With left 10 and right 29 the limit is 29 - 10 - 2 = 17. The interior is 20 columns wide, so 17
// characters and two brackets leave one edge cell before the corner.
TEST_F(PopupWindowTest, TitleOfRightMinusLeftMinusTwoFitsAndOneMoreDoesNot) {
    Request r;
    r.left = 10;
    r.right = 29;  // room for 17 characters
    r.title = std::string(17, 'T');
    Open(r);
    EXPECT_EQ(RowText(4, 9, 30), "\xC9[" + std::string(17, 'T') + "]\xCD\xBB");

    Request longer;
    longer.left = 10;
    longer.right = 29;
    longer.title = std::string(18, 'T');
    Open(longer);
    // A title that is one character too long is dropped whole, brackets included, not cut to fit.
    EXPECT_EQ(RowText(4, 9, 30), "\xC9" + std::string(20, '\xCD') + "\xBB");
}

TEST_F(PopupWindowTest, TitleColours) {
    struct Case {
        int titleColour;
        int titleAttr;  // of the title text; the brackets keep the border's
    };
    const int border = Attr(15, 1);
    // -1 keeps the border's attribute. 14 is combined with background 1: 0x10 + 0x0E = 0x1E. 30 is
    // 16 + 14, and the 16 becomes the blink bit: 0x80 + 0x10 + 0x0E = 0x9E. 0x4F is used as a
    // whole attribute, background included.
    const std::vector<Case> cases = {
        {-1, border},
        {14, 0x1E},  // yellow over the window's blue
        {30, 0x9E},  // blinking yellow over blue
        {0x4F, 0x4F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("title colour " + std::to_string(c.titleColour));
        Request r;
        r.titleColour = c.titleColour;
        r.title = "HI";
        Open(r);
        // The left corner is at column 9, so the bracket follows at 10, and the plain edge resumes
        // at 14, right after the closing bracket.
        EXPECT_EQ(At(4, 10), (Cell{'[', border}));
        EXPECT_EQ(At(4, 11), (Cell{'H', c.titleAttr}));
        EXPECT_EQ(At(4, 12), (Cell{'I', c.titleAttr}));
        EXPECT_EQ(At(4, 13), (Cell{']', border}));
        EXPECT_EQ(At(4, 14), (Cell{205, border}));
    }
}

TEST_F(PopupWindowTest, TitleColourIsNotDrawnWithoutATitle) {
    Request r;
    r.titleColour = 0x4F;
    r.right = 12;  // too narrow for "[HI]": room for one character only
    r.title = "HI";
    Open(r);
    EXPECT_EQ(RowText(4, 9, 13), "\xC9\xCD\xCD\xCD\xBB");
    // The characters alone would not reveal a title colour laid over the plain edge, so the
    // attributes of the whole top row are checked too.
    for (int col = 9; col <= 13; ++col) EXPECT_EQ(At(4, col).attr, Attr(15, 1));
}

// The cells each shadow mode changes around the window with interior rows
// 5-7, columns 10-20: (row, column) pairs.
std::set<std::pair<int, int>> LowerLeftShadowCells() {
    std::set<std::pair<int, int>> cells;
    // The two columns left of the border's column 9. They start at row 5, one below the top
    // border, which makes the shadow look offset.
    for (int row = 5; row <= 8; ++row) cells.insert({row, 7}), cells.insert({row, 8});
    // The row under the bottom border, as wide as the window with its border (13 cells) but moved
    // two columns left: 9-21 becomes 7-19.
    for (int col = 7; col <= 19; ++col) cells.insert({9, col});
    return cells;
}

std::set<std::pair<int, int>> LowerRightShadowCells() {
    std::set<std::pair<int, int>> cells;
    // The two columns right of the border's column 21, down to the row below the window.
    for (int row = 5; row <= 9; ++row) cells.insert({row, 22}), cells.insert({row, 23});
    // Starts two columns right of the border's left edge, column 9. Cell (9, 22) is already in the
    // set from the loop above, and inserting it again changes nothing.
    for (int col = 11; col <= 22; ++col) cells.insert({9, col});
    return cells;
}

TEST_F(PopupWindowTest, ShadowModes) {
    struct Case {
        int shadow;
        std::set<std::pair<int, int>> cells;
        Cell shadowCell;  // what a shadowed fill cell becomes
    };
    // A positive value is the attribute of a shade character, 176, that replaces what was there.
    // Negative values keep the characters and change only the attribute: -1 to 0, -2 and below to
    // 8. From -3 down the shadow falls to the right, so -9 acts like -3.
    const std::vector<Case> cases = {
        {0x70, LowerLeftShadowCells(), {176, 0x70}},
        {1, LowerLeftShadowCells(), {176, 1}},
        {-1, LowerLeftShadowCells(), {kFillChar, 0}},
        {-2, LowerLeftShadowCells(), {kFillChar, 8}},
        {-3, LowerRightShadowCells(), {kFillChar, 8}},
        {-9, LowerRightShadowCells(), {kFillChar, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("shadow " + std::to_string(c.shadow));
        // A new screen for each mode: shadow cells left by an earlier case would fail the check
        // that everything else is still untouched.
        SimulatedScreen fresh;
        Request r;
        r.shadow = c.shadow;
        fresh.Open(r);
        const auto at = [&](int row, int col) { return CellOf(fresh.pc.shownPage(), row, col); };
        ExpectWindow(fresh.pc.shownPage(), 5, 10, 7, 20, {201, 205, 187, 186, 200, 205, 188}, 0x1F);
        for (int row = 1; row <= kScreenRows; ++row) {
            for (int col = 1; col <= kScreenColumns; ++col) {
                if (InWindow(row, col, 5, 10, 7, 20)) continue;
                const Cell expected = c.cells.count({row, col}) ? c.shadowCell : Cell{kFillChar, kFillAttr};
                ASSERT_EQ(at(row, col), expected) << "row " << row << " col " << col;
            }
        }
        EXPECT_EQ(r.shadow, 0);
    }
}

TEST_F(PopupWindowTest, GreyShadowKeepsTheCharactersUnderIt) {
    // Row 6, columns 7 and 8 are the two side columns of the lower left shadow. The text has
    // attribute 0x4E, so the 8 expected afterwards can only come from the shadow.
    PrintAt(pc, "AB", 6, 7, 0x4E, 0, 0);
    Request r;
    r.shadow = -2;
    Open(r);
    EXPECT_EQ(At(6, 7), (Cell{'A', 8}));
    EXPECT_EQ(At(6, 8), (Cell{'B', 8}));
}

// The interior rectangle each recorded frame shows: the position of its
// top-left and bottom-right corners, moved one cell inwards.
struct Interior {
    int top, left, bottom, right;
    bool operator==(const Interior&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Interior& i) {
    return out << "rows " << i.top << "-" << i.bottom << ", columns " << i.left << "-" << i.right;
}

Interior FrameInterior(const ScreenImage& frame) {
    // Looks for the double corners 201 and 188, so it works only for style 2, the default of
    // Request, with neither code elsewhere on the page. A corner that is not found leaves zeros.
    Interior found{0, 0, 0, 0};
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int col = 1; col <= kScreenColumns; ++col) {
            const int ch = CellOf(frame.data(), row, col).ch;
            if (ch == 201) found.top = row + 1, found.left = col + 1;
            if (ch == 188) found.bottom = row - 1, found.right = col - 1;
        }
    }
    return found;
}

TEST_F(PopupWindowTest, OneByOneWindowExplodesInOneFrame) {
    Request r;
    r.top = r.bottom = 10;
    r.left = r.right = 40;
    r.explode = 100;
    Open(r);
    // The first frame already has the full size, so there is nothing to grow; the single wait
    // still takes place.
    ASSERT_EQ(host.frames.size(), 1u);
    EXPECT_EQ(FrameInterior(host.frames[0]), (Interior{10, 40, 10, 40}));
    EXPECT_EQ(r.explode, 0);
}

TEST_F(PopupWindowTest, WideWindowReachesFullWidthBeforeFullHeight) {
    Request r;  // 14 columns wide, 16 rows high
    r.top = 5;
    r.bottom = 20;
    r.left = 20;
    r.right = 33;
    // 1000 retraces of 63.5 microseconds make a whole number, 63500, which the waits can be
    // compared with exactly.
    r.explode = 1000;
    Open(r);
    // Each frame adds one row above and below and three columns on either side, held at the
    // requested edges. The left edge goes 24, 21, then 20 instead of 18, so the width is complete
    // in the third frame and the height only in the eighth.
    const std::vector<Interior> expected = {
        {12, 24, 13, 29}, {11, 21, 14, 32}, {10, 20, 15, 33}, {9, 20, 16, 33},
        {8, 20, 17, 33},  {7, 20, 18, 33},  {6, 20, 19, 33},  {5, 20, 20, 33},
    };
    // Must be an ASSERT: the loop below indexes frames by the expected count and would read past
    // the end if fewer were recorded.
    ASSERT_EQ(host.frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(FrameInterior(host.frames[i]), expected[i]) << "frame " << i + 1;
    // Each wait is the explode count of retraces, 63.5 microseconds each.
    for (const auto& d : host.delays) EXPECT_EQ(d, std::chrono::microseconds(63500));
}

TEST(PopupWindowExplode, EndsLikeTheWindowDrawnAtOnce) {
    // Builds a new request each time, because opening a window resets its title, explode and
    // shadow.
    const auto request = [](int explode) {
        Request r;
        r.top = 4, r.left = 6, r.bottom = 15, r.right = 60;
        r.explode = explode;
        r.shadow = 0x08;
        r.title = "GROWING";
        r.titleColour = 14;
        return r;
    };
    SimulatedScreen direct;
    Request once = request(0);
    direct.Open(once);
    for (int explode : {1, -1}) {
        SCOPED_TRACE("explode " + std::to_string(explode));
        SimulatedScreen grown;
        Request r = request(explode);
        grown.Open(r);
        // Frames are recorded only at delays, so the growth without waits, -1, has none to count.
        if (explode > 0) {
            EXPECT_GT(grown.host.frames.size(), 1u);
        }
        // Compares the whole page, so a border, title or shadow left behind by a smaller frame
        // would be caught as well.
        EXPECT_EQ(std::memcmp(grown.pc.shownPage(), direct.pc.shownPage(), kPageBytes), 0);
    }
}

TEST_F(PopupWindowTest, NegativeExplodeNeverWaits) {
    Request r;
    r.top = 3, r.left = 5, r.bottom = 20, r.right = 70;
    r.explode = -5;
    Open(r);
    EXPECT_TRUE(host.delays.empty());
    EXPECT_EQ(host.elapsed(), std::chrono::microseconds(0));
    EXPECT_EQ(r.explode, 0);
}

TEST_F(PopupWindowTest, CallerTitleExplodeAndShadowAreResetOthersKept) {
    Request r;
    r.style = 3;
    r.explode = 2;
    r.shadow = -2;
    r.titleColour = 14;
    r.title = "FILES";
    Open(r);
    EXPECT_EQ(r.title, "");
    EXPECT_EQ(r.explode, 0);
    EXPECT_EQ(r.shadow, 0);
    EXPECT_EQ(r.style, 3);
    EXPECT_EQ(r.titleColour, 14);
    EXPECT_EQ(r.foreground, 15);
    EXPECT_EQ(r.background, 1);
    // Compared as one list, so a failure shows all six values together. page and fast were not set
    // above, so they must still be 0.
    EXPECT_EQ(std::vector<int>({r.top, r.left, r.bottom, r.right, r.page, r.fast}), std::vector<int>({5, 10, 7, 20, 0, 0}));
}

TEST_F(PopupWindowTest, BorderPastColumn80IsClippedNotWrapped) {
    Request r;
    r.top = 5, r.left = 70, r.bottom = 7, r.right = 80;  // the right border would be column 81
    Open(r);
    EXPECT_EQ(At(4, 80), (Cell{205, 0x1F}));
    EXPECT_EQ(At(5, 80), (Cell{' ', 0x1F}));
    // In the text page column 81 of a row is the same memory as column 1 of the next. A right
    // border on rows 4 to 8 that wrapped would therefore appear in column 1 of rows 5 to 9.
    for (int row = 4; row <= 9; ++row) EXPECT_EQ(At(row, 1), (Cell{kFillChar, kFillAttr})) << "row " << row;
}

TEST_F(PopupWindowTest, FullScreenInteriorWithShadowStaysOnTheScreen) {
    Request r;
    r.top = 1, r.left = 1, r.bottom = 25, r.right = 80;  // border and shadow lie off the screen
    r.shadow = 0x70;
    Open(r);
    // Only the interior is left to see. A border or shadow pulled back onto the screen would
    // replace one of these blanks or its attribute.
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenColumns; ++col) ASSERT_EQ(At(row, col), (Cell{' ', 0x1F}));
}

TEST_F(PopupWindowTest, ReversedRectangleDrawsNothing) {
    Request r;
    // The bottom lies one row above the top, the smallest reversal. Explode and title are set to
    // show that a window that draws nothing still resets them, so the caller's next window does
    // not inherit them.
    r.top = 9, r.bottom = 8, r.explode = 3, r.title = "X";
    Open(r);
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenColumns; ++col) ASSERT_EQ(At(row, col), (Cell{kFillChar, kFillAttr}));
    EXPECT_EQ(r.title, "");
    EXPECT_EQ(r.explode, 0);
}

}  // namespace
}  // namespace korvel
