/*
 * Works out what the calendar shows without touching the screen: month lengths, weekdays, the day
 * grid, titles and the reading of dates. MonthGrid builds on WeekdayOfFirst and MonthLength, and
 * the weekday comes from a day number taken modulo 7. The date readers cut fixed positions out of
 * the text and pass two-digit years through YearOfTwoDigits. Functions that take a month number
 * expect 1 to 12 and do not check it, so callers test it first.
 */
#include "calendar/date_arithmetic.h"

#include <algorithm>
#include <cstdlib>

#include "screen/conversions.h"

namespace korvel {

namespace {

constexpr int kYearsInCentury = 100;

// The system date "mm-dd-yyyy": the only date text that carries all four
// digits of its year.
constexpr std::size_t kSystemDateLength = 10;
constexpr std::size_t kSystemYearStart = 6;

bool IsSystemDate(std::string_view text) {
    // The length is tested first, which keeps the two index reads inside the text. Only the dashes
    // are checked, not the digits.
    return text.size() == kSystemDateLength && text[2] == '-' && text[5] == '-';
}

// Division rounded toward minus infinity.  The day-number formula needs it:
// C++ division truncates toward zero, which is wrong for the negative sums
// of years before -4800.
constexpr long FloorDiv(long a, long b) {
    const long q = a / b;
    // Steps down by one when there is a remainder and the signs differ: -1 / 12 truncates to 0 but
    // gives -1 here, so FloorMod(-1, 12) is 11.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

constexpr long FloorMod(long a, long b) {
    return a - b * FloorDiv(a, b);
}

// The Fliegel-Van Flandern day number of day 1 of the month, offset so
// that it is 0 modulo 7 on a Sunday.  Computed in 32 bits: Y + 4800 and the
// products overflow 16 bits for the later years.
constexpr long DayNumberOfFirst(int month, int year) {
    constexpr long kSundayOffset = -32073;  // -32075 for the Julian day, +1 for day 1, +1 for Sunday = 0
    // 1 for January and February, otherwise 0. Those two months count as months 11 and 12 of the
    // year before, which puts the leap day at the end of the counted year.
    const long a = FloorDiv(14 - month, 12);
    long n = FloorDiv((year + 4800L - a) * 1461, 4) + kSundayOffset;
    n += FloorDiv((month - 2 + 12 * a) * 367, 12);
    // Takes out the century years that are not leap years, three in every four.
    n -= FloorDiv(3 * FloorDiv(year + 4900L - a, 100), 4);
    return n;
}
// March 1991: 2480412 - 32073 + 30 - 51 = 2448318, which is 5 modulo 7, a Friday.
static_assert(DayNumberOfFirst(3, 1991) == 2448318);

bool DividesYear(int divisor, int year) {
    return FloorMod(year, divisor) == 0;
}

CalendarMonth PreviousMonth(int month, int year) {
    return month == 1 ? CalendarMonth{12, year - 1} : CalendarMonth{month - 1, year};
}

std::string FirstTwo(std::string_view text) {
    return std::string(text.substr(0, 2));
}

std::string LastTwo(std::string_view text) {
    // The size test keeps size() - 2 from wrapping round on a text shorter than two characters.
    return std::string(text.substr(text.size() < 2 ? 0 : text.size() - 2));
}

int RoundedNumber(std::string_view text, double plus = 0) {
    return static_cast<int>(RoundHalfEven(TextNumber(text) + plus));
}

bool InYearRange(long year) {
    return year >= kFirstYear && year <= kLastYear;
}

// The month and the full year of the system date "mm-dd-yyyy".
CalendarMonth SystemDateMonth(std::string_view dateText) {
    // substr throws when its start lies past the end, so the start is capped at the length and a
    // short text gives an empty year part.
    return {RoundedNumber(FirstTwo(dateText)), RoundedNumber(dateText.substr(std::min(kSystemYearStart, dateText.size())))};
}

}  // namespace

int MonthLength(int month, int year) {
    int days = MonthTable[month - 1].days;
    // The three tests add up: 1900 gives 28 + 1 - 1 = 28, 2000 gives 28 + 1 + 1 - 1 = 29.
    if (month == 2) {
        if (DividesYear(4, year)) ++days;
        if (DividesYear(400, year)) ++days;
        if (DividesYear(100, year)) --days;
    }
    return days;
}

int WeekdayOfFirst(int month, int year) {
    return static_cast<int>(FloorMod(DayNumberOfFirst(month, year), kWeekdays));
}

// Fills the cells in three runs: the tail of the previous month, the month itself, the start of
// the next. March 1991 begins on a Friday (first = 5), so cells 0-4 hold 24-28 February, cells
// 5-35 the month and cells 36-41 1-6 April. The month always fits, as at most 6 + 31 = 37 of the
// 42 cells are needed.
MonthGridCells MonthGrid(int month, int year, const Today& today) {
    const int first = WeekdayOfFirst(month, year);
    const int length = MonthLength(month, year);
    const CalendarMonth previous = PreviousMonth(month, year);
    const int previousLength = MonthLength(previous.month, previous.year);
    const bool todaysMonth = today.month == month && today.year == year;

    MonthGridCells cells;
    for (int k = 0; k < kGridCells; ++k) {
        DayCell& cell = cells[k];
        if (k < first) {
            cell.kind = DayKind::PreviousMonth;
            cell.day = previousLength - first + 1 + k;
        } else if (k < first + length) {
            cell.kind = DayKind::ThisMonth;
            cell.day = k - first + 1;
            const int weekday = k % kWeekdays;
            // The grid starts on Sunday, so columns 0 and 6 are the weekend. Cells of the
            // neighbouring months keep the default false for both flags.
            cell.weekend = weekday == 0 || weekday == kWeekdays - 1;
            cell.today = todaysMonth && cell.day == today.day;
        } else {
            cell.kind = DayKind::NextMonth;
            cell.day = k - first - length + 1;
        }
    }
    return cells;
}

std::string CalendarTitle(int month, int year) {
    return std::string(MonthTable[month - 1].name) + " " + std::to_string(year);
}

int TitleIndent(int titleLength, TitleCentring centring) {
    constexpr int kHalfLine = kTitleLineWidth / 2;
    if (centring == TitleCentring::Picture) return kHalfLine - titleLength / 2;
    // Must divide by 2.0 to keep the half: "JUNE 1991" has 9 characters, so 17 - 4.5 = 12.5 rounds
    // to 12, while the picture gets 17 - 4 = 13.
    return static_cast<int>(RoundHalfEven(kHalfLine - titleLength / 2.0));
}

std::string TitleLine(int month, int year, TitleCentring centring) {
    const std::string title = CalendarTitle(month, year);
    const int n = TitleIndent(static_cast<int>(title.size()), centring);
    // The extra blank makes up for a rounded-down indent: 12 + 9 + 13 is exactly 34 for "JUNE
    // 1991". Other titles come out longer and are cut to 34.
    const std::string line = std::string(n, ' ') + title + std::string(n + 1, ' ');
    return line.substr(0, kTitleLineWidth);
}

int YearOfTwoDigits(int twoDigits, int systemYear) {
    // The system year's own century with the digits put in. Digits 40 in 1991 give 1940, with 1840
    // and 2040 tried beside it; 2040 wins, being 49 years away against 51.
    const long inSystemCentury = systemYear - FloorMod(systemYear, kYearsInCentury) + twoDigits;
    // Earliest first, and only a nearer one replaces it: a tie keeps the earlier.
    std::optional<long> nearest;
    for (const long candidate : {inSystemCentury - kYearsInCentury, inSystemCentury, inSystemCentury + kYearsInCentury}) {
        if (InYearRange(candidate) && (!nearest || std::labs(candidate - systemYear) < std::labs(*nearest - systemYear)))
            nearest = candidate;
    }
    // For digits 0-99 and a system year in range, one candidate is always in range; the fallback
    // only serves other input.
    return static_cast<int>(nearest.value_or(inSystemCentury));
}

CalendarMonth ParseDateString(std::string_view text, int systemYear) {
    // The full date is tested first, because the two-digit path would drop its century.
    if (IsSystemDate(text)) return SystemDateMonth(text);
    return {RoundedNumber(FirstTwo(text)), YearOfTwoDigits(RoundedNumber(LastTwo(text)), systemYear)};
}

Today TodayFromDateText(std::string_view dateText) {
    const CalendarMonth shown = SystemDateMonth(dateText);
    // The day is the two characters at offset 3, with the start capped for short texts.
    return Today{shown.month, RoundedNumber(dateText.substr(std::min<std::size_t>(3, dateText.size()), 2)),
                 shown.year};
}

// Completes short entries to five characters and rejects what still has another length. With the
// system date "03-15-1991", an empty entry and "3" become "03/91", "12" and "12/" become "12/91",
// and "3/92" becomes "03/92".
std::optional<DateEntry> NormalizeDateEntry(std::string_view typed, std::string_view dateText) {
    constexpr std::size_t kEntryLength = 5;  // "mm/yy"
    const std::string yy = LastTwo(dateText);
    std::string entry(typed);
    if (entry.empty()) {
        entry = FirstTwo(dateText) + "/" + yy;
    } else if (entry.size() >= 2 && entry[1] == '/') {
        // Runs before the length tests, so that "3/" becomes "03/" and then gets its year there.
        entry = "0" + entry;
    }
    if (entry.size() == 1)
        entry = "0" + entry + "/" + yy;
    else if (entry.size() == 2)
        entry += "/" + yy;
    else if (entry.size() == 3 && entry.back() == '/')
        entry += yy;

    if (entry.size() != kEntryLength) return std::nullopt;
    const int month = RoundedNumber(FirstTwo(entry));
    if (month < 1 || month > 12) return std::nullopt;
    const int systemYear = SystemDateMonth(dateText).year;
    return DateEntry{entry, {month, YearOfTwoDigits(RoundedNumber(LastTwo(entry)), systemYear)}};
}

CalendarMonth StepMonth(CalendarMonth shown, int months) {
    // Months are counted from year 0, so year ends need no special case: December 1991 plus one is
    // 23904, which is 1992 * 12 + 0, January 1992.
    const long index = shown.year * 12L + (shown.month - 1) + months;
    const long year = FloorDiv(index, 12);
    // Past either end the month is returned unchanged, so December of the last year stays where it
    // is.
    if (!InYearRange(year)) return shown;
    return {static_cast<int>(FloorMod(index, 12)) + 1, static_cast<int>(year)};
}

CalendarMonth StepYear(CalendarMonth shown, int years) {
    const long year = static_cast<long>(shown.year) + years;
    if (!InYearRange(year)) return shown;
    return {shown.month, static_cast<int>(year)};
}

}  // namespace korvel
