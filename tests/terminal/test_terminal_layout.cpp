// Where the page goes on the terminal: the whole page from 80 x 25 up, page
// row 1 left out at 80 x 24 while it holds only a frame or blanks, the size
// notice otherwise; and which terminal row a page row lands on.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "menu/menu_screen.h"
#include "platform/pc.h"
#include "platform/terminal_layout.h"

namespace korvel {
namespace {

using Page = std::array<std::uint8_t, kPageBytes>;

// A page of blanks whose row 1 holds text (codes, one a cell) from column 1.
Page PageWithTopRow(const std::string& codes) {
    // Zeroing gives every cell code 0, which counts as blank, so cells the text does not reach
    // need no further filling.
    Page page{};
    // A cell takes two bytes, the character code and then its attribute, so the odd offsets are
    // the attributes.
    for (int i = 0; i < kPageCells; ++i) page[2 * i + 1] = 0x07;
    // Row 1 starts at offset 0, so cell i is also column i + 1. Codes past the row's 80 columns
    // are dropped and can't spill into row 2.
    for (std::size_t i = 0; i < codes.size() && i < static_cast<std::size_t>(kScreenColumns); ++i)
        page[2 * i] = static_cast<std::uint8_t>(codes[i]);
    return page;
}

// The code is passed as an unsigned byte because codes from 128 up are needed here; the cast keeps
// the same eight bits, and PageWithTopRow casts them back.
std::string Repeat(std::uint8_t code, int count) { return std::string(static_cast<std::size_t>(count), static_cast<char>(code)); }

// A frame style's top border as the menu draws it across the page.
std::string TopBorder(const FrameStyle& style) {
    // Element 0 of a style is the left corner, 1 the right corner and 4 the horizontal line, which
    // gives 1 + 78 + 1 = 80 cells, the full width of the row.
    return Repeat(style[0], 1) + Repeat(style[4], kScreenColumns - 2) + Repeat(style[1], 1);
}

TEST(TerminalLayout, RowOneHoldsOnlyFrameForEveryFrameStyle) {
    for (std::size_t s = 0; s < kFrameStyles.size(); ++s) {
        EXPECT_TRUE(RowHoldsOnlyFrame(PageWithTopRow(TopBorder(kFrameStyles[s])).data())) << "top of style " << s;
        // Also fills the row with each code of the style in turn, so that codes which never occur
        // in a top border, such as the sides, must count as frame too.
        for (std::uint8_t code : kFrameStyles[s])
            EXPECT_TRUE(RowHoldsOnlyFrame(PageWithTopRow(Repeat(code, kScreenColumns)).data()))
                << "style " << s << " code " << int(code);
    }
}

TEST(TerminalLayout, RowOneWithTextIsNoFrame) {
    const std::string border = TopBorder(kFrameStyles[1]);
    struct Case {
        const char* what;
        std::string row;
        bool onlyFrame;
    };
    // The title replaces exactly six border cells, 30 to 35 counted from 0, so the row stays 80
    // wide. The letter in the last column and the digit in the first show that the whole row is
    // looked at. The last two cases are codes outside the ASCII letters, a symbol and an accented
    // letter, which also count as text.
    const Case cases[] = {
        {"codes 0", std::string(static_cast<std::size_t>(kScreenColumns), '\0'), true},
        {"spaces", Repeat(' ', kScreenColumns), true},
        {"no-break blanks", Repeat(255, kScreenColumns), true},
        {"frame and blanks", "   " + border.substr(0, 40) + "    ", true},
        {"a title in the border", border.substr(0, 30) + " MENU " + border.substr(36), false},
        {"one letter at the end", border.substr(0, kScreenColumns - 1) + "x", false},
        {"a digit at the start", "1" + border.substr(1), false},
        {"a clock", Repeat(' ', 60) + "04:13:43 AM", false},
        {"a smiley", Repeat(' ', 10) + "\x01", false},
        {"a letter of code page 437", Repeat(' ', 10) + "\x81", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowHoldsOnlyFrame(PageWithTopRow(c.row).data()), c.onlyFrame) << c.what;
}

TEST(TerminalLayout, LayoutForEachSize) {
    const Page framed = PageWithTopRow(TopBorder(kFrameStyles[3]));
    const Page blank = PageWithTopRow("");
    const Page text = PageWithTopRow("File MAIN.KAV does not exist!");
    // The first member says whether the size notice replaces the page, the second how many page
    // rows are left out at the top.
    const PageLayout whole{false, 0};
    const PageLayout rowOneHidden{false, 1};
    const PageLayout notice{true, 0};
    struct Case {
        int lines, columns;
        // A pointer spares a copy of the whole page for each case; the three pages live until the
        // test ends.
        const Page* page;
        PageLayout expected;
    };
    // What row 1 holds matters only at 24 lines: with 25 or more the page is whole even with text
    // there. Leaving the row out saves one line and no columns, so 23 lines or 79 columns give the
    // notice whatever the row holds.
    const Case cases[] = {
        {25, 80, &framed, whole},       {25, 80, &text, whole},         {30, 100, &text, whole},
        {24, 80, &framed, rowOneHidden}, {24, 80, &blank, rowOneHidden}, {24, 132, &framed, rowOneHidden},
        {24, 80, &text, notice},        {24, 79, &framed, notice},      {23, 80, &framed, notice},
        {25, 79, &framed, notice},      {20, 60, &blank, notice},       {0, 0, &blank, notice},
    };
    for (const Case& c : cases) {
        const PageLayout got = ChoosePageLayout(c.lines, c.columns, c.page->data());
        EXPECT_EQ(got, c.expected) << c.columns << " x " << c.lines << ": notice " << got.notice << ", hidden "
                                   << got.hiddenRows;
    }
}

TEST(TerminalLayout, TerminalRowOfPageRow) {
    const PageLayout whole{false, 0};
    const PageLayout rowOneHidden{false, 1};
    const PageLayout notice{true, 0};
    struct Case {
        const PageLayout* layout;
        int pageRow, terminalRow;
    };
    // Rows count from 0 here, and -1 means not on the terminal. With one row hidden the others
    // move up by one, so 19 lands on 18, while page row 0 has no place. A page row of -1 stays -1
    // and does not become -2, and under the notice no page row has a place.
    const Case cases[] = {
        {&whole, 0, 0},          {&whole, 24, 24},         {&whole, -1, -1},
        {&rowOneHidden, 0, -1},  {&rowOneHidden, 1, 0},    {&rowOneHidden, 19, 18},
        {&rowOneHidden, 24, 23}, {&rowOneHidden, -1, -1},  {&notice, 0, -1},
        {&notice, 12, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalRowOf(*c.layout, c.pageRow), c.terminalRow)
            << "page row " << c.pageRow << " with " << c.layout->hiddenRows << " hidden, notice " << c.layout->notice;
}

// The way back, for the mouse: every shown page row from its terminal
// row, and nothing from a terminal row below the page or with the notice.
TEST(TerminalLayout, PageRowOfTerminalRow) {
    const PageLayout layouts[] = {{false, 0}, {false, 1}};
    for (const PageLayout& layout : layouts)
        for (int pageRow = layout.hiddenRows; pageRow < kScreenRows; ++pageRow)
            EXPECT_EQ(PageRowOf(layout, TerminalRowOf(layout, pageRow)), pageRow) << layout.hiddenRows;
    EXPECT_EQ(PageRowOf({false, 0}, 25), -1);
    EXPECT_EQ(PageRowOf({false, 1}, 24), -1);
    EXPECT_EQ(PageRowOf({false, 1}, -1), -1);
    EXPECT_EQ(PageRowOf({true, 0}, 3), -1);
}

}  // namespace
}  // namespace korvel
