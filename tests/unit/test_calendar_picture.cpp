// The calendar picture drawn off-screen at start-up: which cells it writes,
// the month it draws, and its own centring of the title.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "calendar/calendar_picture.h"
#include "platform/simulation_host.h"

namespace korvel {
namespace {

// Fills the image before drawing, so that a cell still holding both values counts as untouched.
constexpr std::uint8_t kMarkChar = 0xFE;
constexpr std::uint8_t kMarkAttr = 0x42;

// Rows and columns count from 1, and a cell takes two bytes, the character and then its attribute.
// Row 1, column 2 is therefore offset 2, and row 2, column 1 is 2 * kScreenColumns.
int Offset(int row, int col) {
    return ((row - 1) * kScreenColumns + (col - 1)) * 2;
}

std::string Text(const ScreenImage& image, int row, int col, int length) {
    std::string text;
    for (int c = col; c < col + length; ++c) text += static_cast<char>(image[Offset(row, c)]);
    return text;
}

int Attr(const ScreenImage& image, int row, int col) {
    return image[Offset(row, col) + 1];
}

ScreenImage Marked() {
    ScreenImage image{};
    for (int cell = 0; cell < kPageCells; ++cell) {
        image[2 * cell] = kMarkChar;
        image[2 * cell + 1] = kMarkAttr;
    }
    return image;
}

// The box (rows 5-22, columns 43-78) and the legend rows 23-25.
bool Drawn(int row, int col) {
    return row >= 23 || (row >= 5 && col >= 43 && col <= 78);
}

// The host's clock stands at 15 March 1991, which fixes both the month drawn by default and the
// day marked as today.
class CalendarPicture : public ::testing::Test {
protected:
    SimulationHost host{"/", LocalTime{1991, 3, 15, 10, 0, 0, 0}};
    Pc pc{host};
};

TEST_F(CalendarPicture, WritesOnlyTheBoxAndTheLegendAndLeavesTheScreenAlone) {
    std::memcpy(pc.shownPage(), Marked().data(), kPageBytes);
    ScreenImage image = Marked();
    VCAL(pc, image, "");
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenColumns; ++col) {
            // Comparing this with !Drawn catches errors both ways: a write outside the box and
            // legend, and a cell inside them that was left undrawn.
            const bool kept = image[Offset(row, col)] == kMarkChar && Attr(image, row, col) == kMarkAttr;
            ASSERT_EQ(kept, !Drawn(row, col)) << row << "," << col;
        }
    // The shown page was given the same marks before the call, so any drawing that went to the
    // screen instead of the image would show here.
    EXPECT_EQ(std::memcmp(pc.shownPage(), Marked().data(), kPageBytes), 0);
}

TEST_F(CalendarPicture, EmptyDateTextOrOneWithoutAMonthDrawsTheSystemDatesMonth) {
    for (const char* dateText : {"", "13/91", "xx/91"}) {
        ScreenImage image = Marked();
        VCAL(pc, image, dateText);
        EXPECT_EQ(Text(image, 6, 44, 34), "            MARCH 1991            ") << dateText;
        // Weeks start on Sunday in column 45, days are 5 columns apart and weeks 2 rows. 1 March
        // 1991 was a Friday, so it stands in column 70, and the row opens with 24 February. The
        // 15th is two weeks below the 1st, in row 14.
        EXPECT_EQ(Text(image, 10, 45, 2), "24") << dateText;
        EXPECT_EQ(Text(image, 10, 70, 2), "01") << dateText;
        EXPECT_EQ(Text(image, 14, 70, 2), "15") << dateText;
        EXPECT_EQ(Attr(image, 14, 70), 0x1E) << dateText;  // today
    }
}

// The title line is 34 wide. "JUNE 1991" has 9 characters and leaves 25 blanks, of which 13 go to
// the left and 12 to the right. "SEPTEMBER 1991" has 14 and leaves 20, split evenly.
TEST_F(CalendarPicture, TitleOfNineOrThirteenCharactersStandsOneFurtherRight) {
    struct TitleCase {
        const char* dateText;
        const char* line;
    };
    const TitleCase cases[] = {
        {"06/91", "             JUNE 1991            "},
        {"11/91", "           NOVEMBER 1991          "},
        {"09/91", "          SEPTEMBER 1991          "},
    };
    for (const TitleCase& c : cases) {
        ScreenImage image = Marked();
        VCAL(pc, image, c.dateText);
        EXPECT_EQ(Text(image, 6, 44, 34), c.line) << c.dateText;
    }
}

TEST_F(CalendarPicture, TodayIsMarkedOnlyInItsOwnMonth) {
    ScreenImage image = Marked();
    // Same month name as the host's date but another year, so a comparison of the month alone
    // would wrongly mark the 15th.
    VCAL(pc, image, "03/92");
    EXPECT_EQ(Text(image, 6, 44, 34), "            MARCH 1992            ");
    // Covers the first column of each day cell in six weeks of seven days.
    for (int row = 10; row <= 20; row += 2)
        for (int col = 45; col <= 75; col += 5) EXPECT_NE(Attr(image, row, col), 0x1E) << row << "," << col;
}

}  // namespace
}  // namespace korvel
