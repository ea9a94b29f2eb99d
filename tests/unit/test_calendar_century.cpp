// Dates after 1999: the system date's full year, and two typed year digits
// read as the nearest year that ends in them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "calendar/date_arithmetic.h"

namespace korvel {
namespace {

// These tests check that dates keep their century from the date text to the month shown. A full
// system date must keep its own year whatever year is passed along with it, while a typed
// two-digit year is placed in a century by its distance from the system date's year.
TEST(CalendarCentury, SystemDateKeepsAllFourYearDigits) {
    EXPECT_EQ(ParseDateString("06-07-2024", 1900), (CalendarMonth{6, 2024}));
    EXPECT_EQ(ParseDateString("12-31-1999", 2100), (CalendarMonth{12, 1999}));
    EXPECT_EQ(ParseDateString("01-01-2100", 1999), (CalendarMonth{1, 2100}));
    const Today today = TodayFromDateText("02-29-2000");
    EXPECT_EQ(today.month, 2);
    EXPECT_EQ(today.day, 29);
    EXPECT_EQ(today.year, 2000);
    const MonthGridCells cells = MonthGrid(2, 2000, today);
    // The grid starts its weeks on Sunday, so two cells come before the 1st and the 29th is at
    // index 2 + 28 = 30.
    EXPECT_TRUE(cells[2 + 28].today);  // February 2000 begins on a Tuesday
}

struct CenturyCase {
    std::string typed;
    std::string dateText;
    CalendarMonth shown;
};

TEST(CalendarCentury, TypedYearIsTheNearestEndingInItsDigits) {
    // With 2026 as the current year, 74 is 48 years from 2074 and 52 from 1974, so 2074 wins; 76
    // is 50 from both, and the earlier year is taken.
    const std::vector<CenturyCase> cases = {
        {"", "06-07-2024", {6, 2024}},     {"3", "06-07-2024", {3, 2024}},
        {"12/", "06-07-2024", {12, 2024}}, {"3/91", "06-07-2024", {3, 1991}},
        {"1/00", "06-07-2024", {1, 2000}}, {"", "12-31-1999", {12, 1999}},
        {"3/00", "12-31-1999", {3, 2000}}, {"", "01-01-2100", {1, 2100}},   {"3/76", "06-07-2026", {3, 1976}},
        {"3/74", "06-07-2026", {3, 2074}}, {"1/99", "01-01-2100", {1, 2099}},
    };
    for (const CenturyCase& c : cases) {
        const std::optional<DateEntry> entry = NormalizeDateEntry(c.typed, c.dateText);
        ASSERT_TRUE(entry) << "'" << c.typed << "' on " << c.dateText;
        EXPECT_EQ(entry->month, c.shown) << "'" << c.typed << "' on " << c.dateText;
    }
}

}  // namespace
}  // namespace korvel
