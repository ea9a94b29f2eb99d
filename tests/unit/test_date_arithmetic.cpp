/*
 * Checks the calendar arithmetic: weekdays and month lengths, the month grid, the title line, date
 * text and stepping. Weekdays and lengths are compared with std::chrono over wide ranges of years;
 * the rest runs against tables worked out by hand. The checks lean on each other: the grid cases
 * take their month length from MonthLength, and the title line cases take their text from
 * CalendarTitle, so a fault in one of those also shows further down. Months count from 1 and
 * weekdays from 0 for Sunday.
 */
#include "calendar/date_arithmetic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace korvel {
namespace {

namespace chr = std::chrono;

// c_encoding() numbers the days from 0 for Sunday to 6 for Saturday, and WeekdayOfFirst has to use
// the same numbers for the comparison to hold. The month must lie in 1 to 12, or the conversion to
// sys_days has no specified result.
int LibraryWeekdayOfFirst(int month, int year) {
    const chr::year_month_day first{chr::year{year}, chr::month{static_cast<unsigned>(month)}, chr::day{1}};
    return static_cast<int>(chr::weekday{chr::sys_days{first}}.c_encoding());
}

int LibraryMonthLength(int month, int year) {
    const chr::year_month_day_last last{chr::year{year},
                                        chr::month_day_last{chr::month{static_cast<unsigned>(month)}}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

// ASSERT_EQ returns from this helper at the first mismatch. The widest range covers 65535 years of
// 12 months, so one wrong rule would otherwise print a flood of failures.
void ExpectMonthsMatchLibrary(int fromYear, int toYear) {
    for (int year = fromYear; year <= toYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            ASSERT_EQ(WeekdayOfFirst(month, year), LibraryWeekdayOfFirst(month, year)) << month << "/" << year;
            ASSERT_EQ(MonthLength(month, year), LibraryMonthLength(month, year)) << month << "/" << year;
        }
    }
}

TEST(WeekdayOfFirst, MatchesTheStandardCalendarFrom1583To2400) {
    ExpectMonthsMatchLibrary(1583, 2400);
}

// The library's years run from -32767 to 32767: every year that stepping
// can reach except the lowest one.
TEST(WeekdayOfFirst, MatchesTheStandardCalendarOverTheWholeSixteenBitRange) {
    ExpectMonthsMatchLibrary(-32767, 32767);
}

// -32768 is beyond the library: the Gregorian calendar repeats itself
// exactly every 400 years (146097 days, a whole number of weeks).
TEST(WeekdayOfFirst, LowestYearRepeatsTheYearFourHundredLater) {
    for (int month = 1; month <= 12; ++month) {
        // kFirstYear + 400 is -32368, a year the test above has already compared with the library,
        // so equality here carries that check over to the lowest year.
        EXPECT_EQ(WeekdayOfFirst(month, kFirstYear), WeekdayOfFirst(month, kFirstYear + 400)) << month;
        EXPECT_EQ(MonthLength(month, kFirstYear), MonthLength(month, kFirstYear + 400)) << month;
    }
    // -32768 is divisible by 4 and by 128 but not by 100: a leap year.
    EXPECT_EQ(MonthLength(2, kFirstYear), 29);
}

// Fixed values that don't depend on the library helpers, so a mistake in the weekday numbering
// shared by both sides of the comparison would still show here.
TEST(WeekdayOfFirst, KnownFirsts) {
    EXPECT_EQ(WeekdayOfFirst(3, 1991), 5);  // Friday
    EXPECT_EQ(WeekdayOfFirst(1, 1991), 2);  // Tuesday
    EXPECT_EQ(WeekdayOfFirst(2, 1987), 0);  // Sunday
    EXPECT_EQ(WeekdayOfFirst(3, 1996), 5);  // Friday
}

// A century year is a leap year only when 400 divides it: 1900 has 28 days in February, 2000 has
// 29. The same rule runs on below zero, where -100 is a common year and -400 a leap year.
TEST(MonthLength, LeapRule) {
    EXPECT_EQ(MonthLength(2, 1900), 28);
    EXPECT_EQ(MonthLength(2, 1996), 29);
    EXPECT_EQ(MonthLength(2, 2000), 29);
    EXPECT_EQ(MonthLength(2, 1991), 28);
    EXPECT_EQ(MonthLength(2, -4), 29);
    EXPECT_EQ(MonthLength(2, -100), 28);
    EXPECT_EQ(MonthLength(2, -400), 29);
    EXPECT_EQ(MonthLength(4, 1991), 30);
    EXPECT_EQ(MonthLength(12, 1991), 31);
}

// The number of previousDays is also the weekday of the first. January 1991 starts on a Tuesday,
// so two cells (30 and 31) come before it and 42 - 2 - 31 = 9 come after.
struct GridCase {
    int month;
    int year;
    std::vector<int> previousDays;  // the cells before day 1
    int nextDays;                   // cells after the last day
};

TEST(MonthGrid, FillsSixWeeksAroundTheMonth) {
    // February 1987 starts on a Sunday and has 28 days, so nothing precedes it and two whole weeks
    // follow. March 1996 and March 1991 both start on a Friday, but the days before them end at 29
    // and at 28, because only 1996 is a leap year.
    const std::vector<GridCase> cases = {
        {1, 1991, {30, 31}, 42 - 2 - 31},
        {2, 1987, {}, 14},
        {3, 1996, {25, 26, 27, 28, 29}, 42 - 5 - 31},
        {3, 1991, {24, 25, 26, 27, 28}, 42 - 5 - 31},
    };
    // A day outside all the months shown, so the expected cells can have their today flag false
    // throughout.
    const Today elsewhere{6, 1, 1800};
    for (const GridCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
        const MonthGridCells cells = MonthGrid(c.month, c.year, elsewhere);
        const int first = static_cast<int>(c.previousDays.size());
        const int length = MonthLength(c.month, c.year);
        // Checks the table row itself: the three parts must fill the grid exactly. As an ASSERT it
        // stops before the loops below index cells with wrong bounds.
        ASSERT_EQ(first + length + c.nextDays, kGridCells);
        for (int k = 0; k < first; ++k) {
            EXPECT_EQ(cells[k].kind, DayKind::PreviousMonth);
            EXPECT_EQ(cells[k].day, c.previousDays[k]);
            // Days of the neighbouring months are not marked as weekend even in a weekend column:
            // cell 0 stands under Sunday and is still expected false.
            EXPECT_FALSE(cells[k].weekend);
        }
        for (int day = 1; day <= length; ++day) {
            const DayCell& cell = cells[first + day - 1];
            // Column 0 is Sunday and column 6 Saturday. For 5 January 1991, (2 + 5 - 1) % 7 = 6, a
            // Saturday.
            const int column = (first + day - 1) % 7;
            EXPECT_EQ(cell, (DayCell{day, DayKind::ThisMonth, column == 0 || column == 6, false}));
        }
        for (int k = first + length; k < kGridCells; ++k) {
            // Numbering starts again at 1 after the last day: for January 1991 the first such cell
            // is k = 33, and 33 - 2 - 31 + 1 = 1.
            EXPECT_EQ(cells[k], (DayCell{k - first - length + 1, DayKind::NextMonth, false, false}));
        }
    }
}

TEST(MonthGrid, February1987FillsFourWeeksAndTwoOfMarch) {
    const MonthGridCells cells = MonthGrid(2, 1987, Today{});
    EXPECT_EQ(cells[0].day, 1);
    EXPECT_EQ(cells[27].day, 28);
    EXPECT_EQ(cells[27].kind, DayKind::ThisMonth);
    EXPECT_EQ(cells[28].day, 1);
    EXPECT_EQ(cells[41].day, 14);
    EXPECT_EQ(cells[41].kind, DayKind::NextMonth);
}

TEST(MonthGrid, MarksTodayOnlyInTodaysMonthAndYear) {
    const Today today{3, 15, 1991};
    const MonthGridCells march = MonthGrid(3, 1991, today);
    // March 1991 has five cells before day 1, so the 15th stands at index 5 + 14 = 19 and no other
    // cell may carry the flag.
    for (int k = 0; k < kGridCells; ++k) EXPECT_EQ(march[k].today, k == 5 + 14) << k;
    // The 15th of the next month's days in the grid is not today.
    const MonthGridCells february = MonthGrid(2, 1991, today);
    for (const DayCell& cell : february) EXPECT_FALSE(cell.today);
    // Month and day agree here but the year does not, so no cell is marked.
    for (const DayCell& cell : MonthGrid(3, 1992, today)) EXPECT_FALSE(cell.today);
    // Today on a Saturday is both.
    const MonthGridCells saturday = MonthGrid(3, 1991, Today{3, 16, 1991});
    // The 16th stands at 5 + 15 = 20, and 20 % 7 = 6 is the Saturday column. Neither flag may
    // suppress the other.
    EXPECT_TRUE(saturday[20].today);
    EXPECT_TRUE(saturday[20].weekend);
}

TEST(CalendarTitle, MonthNameBlankAndYear) {
    EXPECT_EQ(CalendarTitle(3, 1991), "MARCH 1991");
    EXPECT_EQ(CalendarTitle(9, 1899), "SEPTEMBER 1899");
    EXPECT_EQ(CalendarTitle(1, -32768), "JANUARY -32768");
    EXPECT_EQ(CalendarTitle(5, 7), "MAY 7");
}

// picture and live are the blanks expected before the title under each rule.
struct TitleCase {
    int month;  // a title of this length in 1991
    int length;
    int picture;
    int live;
};

// Both rules halve the blanks left in a line of 34 and differ only in rounding a half. Length 9
// leaves 12.5: Picture rounds up to 13, Live goes to the even 12. Length 11 leaves 11.5 and both
// give 12; length 13 leaves 10.5, giving 11 and 10. Replacing Live's rounding with plain
// truncation would break the length 11 row.
TEST(TitleLine, CentresByBothRules) {
    const std::vector<TitleCase> cases = {
        {5, 8, 13, 13},  {6, 9, 13, 12},  {3, 10, 12, 12}, {8, 11, 12, 12},
        {1, 12, 11, 11}, {2, 13, 11, 10}, {9, 14, 10, 10},
    };
    for (const TitleCase& c : cases) {
        const std::string title = CalendarTitle(c.month, 1991);
        ASSERT_EQ(static_cast<int>(title.size()), c.length);
        EXPECT_EQ(TitleIndent(c.length, TitleCentring::Picture), c.picture) << title;
        EXPECT_EQ(TitleIndent(c.length, TitleCentring::Live), c.live) << title;
        for (const auto& [centring, n] : {std::pair{TitleCentring::Picture, c.picture},
                                          std::pair{TitleCentring::Live, c.live}}) {
            const std::string line = TitleLine(c.month, 1991, centring);
            // The line is padded to 34 characters whatever the indent: JUNE 1991 under Picture is
            // 13 blanks, 9 characters and 12 blanks.
            EXPECT_EQ(line, std::string(n, ' ') + title + std::string(34 - n - c.length, ' ')) << title;
        }
    }
}

TEST(TitleLine, LongestTitleStillFits) {
    // The title has 16 characters, which leaves 9 blanks on either side.
    const std::string line = TitleLine(9, -32768, TitleCentring::Live);
    EXPECT_EQ(line, "         SEPTEMBER -32768         ");
}

TEST(ParseDateString, FirstTwoAndLastTwoCharacters) {
    EXPECT_EQ(ParseDateString("03-15-1991", 2026), (CalendarMonth{3, 1991}));
    EXPECT_EQ(ParseDateString("03/91", 2026), (CalendarMonth{3, 1991}));
    EXPECT_EQ(ParseDateString("03/91", 1991), (CalendarMonth{3, 1991}));
    EXPECT_EQ(ParseDateString("12/05", 1991), (CalendarMonth{12, 2005}));
    // Seen from 1950, 1905 is 45 years away and 2005 is 55, so the same text that gave 2005 from
    // 1991 now gives 1905.
    EXPECT_EQ(ParseDateString("12/05", 1950), (CalendarMonth{12, 1905}));
    // A short date string has only two year digits: the nearest year that
    // ends in them.  The system date has all four.
    EXPECT_EQ(ParseDateString("03/24", 2026), (CalendarMonth{3, 2024}));
    // Two digits alone would give 1924 here, the nearest to 1950; 2024 shows that all four digits
    // of the long form are used.
    EXPECT_EQ(ParseDateString("03-15-2024", 1950), (CalendarMonth{3, 2024}));
}

TEST(YearOfTwoDigits, NearestYearEndingInThemTheEarlierOnATie) {
    struct Case {
        int digits, systemYear, year;
    };
    // The result lies from 50 years before the system year to 49 after it. In 2026, 75 gives 2075
    // (49 ahead), while 76 is 50 away on both sides and gives 1976. The century follows from the
    // distance alone: 5 in 2099 gives 2105.
    const Case cases[] = {
        {91, 2026, 1991}, {0, 2026, 2000},  {60, 2026, 2060}, {76, 2026, 1976}, {75, 2026, 2075},
        {77, 2026, 1977}, {26, 2026, 2026}, {99, 2000, 1999}, {50, 2000, 1950}, {51, 2000, 1951},
        {49, 2000, 2049}, {0, 1999, 2000},  {49, 1999, 1949}, {48, 1999, 2048}, {91, 1991, 1991},
        {24, 1991, 2024}, {0, 2050, 2000},  {99, 2101, 2099}, {5, 2099, 2105},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YearOfTwoDigits(c.digits, c.systemYear), c.year) << c.digits << " in " << c.systemYear;
}

TEST(TodayFromDateText, MonthDayAndYear) {
    const Today today = TodayFromDateText("03-15-1991");
    EXPECT_EQ(today.month, 3);
    EXPECT_EQ(today.day, 15);
    EXPECT_EQ(today.year, 1991);
}

struct EntryCase {
    std::string typed;
    std::optional<std::string> normalized;  // none: rejected
    // Month and year stay 0 in rejected rows, where the loop moves on before comparing them.
    int month = 0;
    int year = 0;
};

// An empty entry takes month and year from the date, a lone month takes only the year, and a
// one-digit month gets a leading zero. A year needs exactly two digits, so 9/1 and 12/915 are
// rejected, and the separator is kept as typed.
TEST(NormalizeDateEntry, CompletesOrRejectsWhatWasTyped) {
    const std::string date = "03-15-1991";
    const std::vector<EntryCase> cases = {
        {"", "03/91", 3, 1991},
        {"3", "03/91", 3, 1991},
        {"3/", "03/91", 3, 1991},
        {"03/", "03/91", 3, 1991},
        {"12", "12/91", 12, 1991},
        {"12/", "12/91", 12, 1991},
        {"3/91", "03/91", 3, 1991},
        {"03/91", "03/91", 3, 1991},
        {"7/85", "07/85", 7, 1985},
        {"12/00", "12/00", 12, 2000},  // 2000 is nearer 1991 than 1900
        {"12.91", "12.91", 12, 1991},  // any separator
        {"1291", std::nullopt},
        {"9/1", std::nullopt},
        {"13/91", std::nullopt},
        {"00/91", std::nullopt},
        {"0", std::nullopt},
        {"/", std::nullopt},
        {"3/9/1", std::nullopt},
        {"12/915", std::nullopt},
    };
    for (const EntryCase& c : cases) {
        const std::optional<DateEntry> entry = NormalizeDateEntry(c.typed, date);
        // Stops on a mismatch, so that past the next line both optionals hold a value and can be
        // dereferenced.
        ASSERT_EQ(entry.has_value(), c.normalized.has_value()) << "'" << c.typed << "'";
        if (!entry) continue;
        EXPECT_EQ(entry->text, *c.normalized) << c.typed;
        EXPECT_EQ(entry->month, (CalendarMonth{c.month, c.year})) << c.typed;
    }
}

TEST(NormalizeDateEntry, TakesTheCurrentMonthFromTheSystemDate) {
    const std::optional<DateEntry> entry = NormalizeDateEntry("", "11-02-1993");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text, "11/93");
    EXPECT_EQ(entry->month, (CalendarMonth{11, 1993}));
}

// A row sets either months or years and leaves the other 0, since the loop picks the function by
// whether months is nonzero.
struct StepCase {
    CalendarMonth from;
    int months;
    int years;
    CalendarMonth to;
};

// A step past either end leaves month and year as they were: January of kFirstYear does not wrap
// to December. Year 0 counts as an ordinary year, so the month before January 0 is December -1.
TEST(Stepping, ByMonthAndYearStoppingAtTheSixteenBitEnds) {
    const std::vector<StepCase> cases = {
        {{1, 1991}, -1, 0, {12, 1990}},
        {{12, 1990}, 1, 0, {1, 1991}},
        {{6, 1991}, 1, 0, {7, 1991}},
        {{3, 1900}, 0, -1, {3, 1899}},
        {{3, 1991}, 0, 1, {3, 1992}},
        {{1, 0}, -1, 0, {12, -1}},
        {{12, -1}, 1, 0, {1, 0}},
        {{1, kFirstYear}, -1, 0, {1, kFirstYear}},
        {{2, kFirstYear}, -1, 0, {1, kFirstYear}},
        {{12, kLastYear}, 1, 0, {12, kLastYear}},
        {{11, kLastYear}, 1, 0, {12, kLastYear}},
        {{5, kFirstYear}, 0, -1, {5, kFirstYear}},
        {{5, kLastYear}, 0, 1, {5, kLastYear}},
        {{5, kLastYear}, 0, -1, {5, kLastYear - 1}},
    };
    for (const StepCase& c : cases) {
        const CalendarMonth stepped = c.months ? StepMonth(c.from, c.months) : StepYear(c.from, c.years);
        EXPECT_EQ(stepped, c.to) << c.from.month << "/" << c.from.year << " by " << c.months << "m " << c.years
                                 << "y";
    }
}

}  // namespace
}  // namespace korvel
