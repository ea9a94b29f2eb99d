// The calendar's date arithmetic: the month table, month lengths under the
// Gregorian leap rule, the weekday a month begins on, the 42-cell grid of
// six weeks, the title of a month, the reading of a date string and the
// checking of a month/year the user typed.  Nothing here draws.
//
// Months are 1-12; years are full years ("1991") of a signed 16-bit
// integer; weekdays are 0 Sunday to 6 Saturday.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

struct MonthRow {
    const char* name;
    int days;  // in an ordinary year
};

// Indexed by month - 1.
inline constexpr std::array<MonthRow, 12> MonthTable = {{
    {"JANUARY", 31},
    {"FEBRUARY", 28},
    {"MARCH", 31},
    {"APRIL", 30},
    {"MAY", 31},
    {"JUNE", 30},
    {"JULY", 31},
    {"AUGUST", 31},
    {"SEPTEMBER", 30},
    {"OCTOBER", 31},
    {"NOVEMBER", 30},
    {"DECEMBER", 31},
}};

inline constexpr int kFirstYear = INT16_MIN;
inline constexpr int kLastYear = INT16_MAX;

struct CalendarMonth {
    int month = 1;
    int year = 1900;
    bool operator==(const CalendarMonth&) const = default;
};

// The system date as the calendar reads it.
struct Today {
    int month = 1;
    int day = 1;
    int year = 1900;
};

enum class DayKind { PreviousMonth, ThisMonth, NextMonth };

struct DayCell {
    int day = 0;
    DayKind kind = DayKind::ThisMonth;
    bool weekend = false;  // a day of the month on a Sunday or Saturday
    bool today = false;
    bool operator==(const DayCell&) const = default;
};

inline constexpr int kWeekdays = 7;
inline constexpr int kGridWeeks = 6;
inline constexpr int kGridCells = kGridWeeks * kWeekdays;
using MonthGridCells = std::array<DayCell, kGridCells>;

// Where a title is centred: the start-up picture puts 17 - floor(len / 2)
// blanks before it, the live calendar 17 - len / 2 rounded (halves to even).
enum class TitleCentring { Picture, Live };
inline constexpr int kTitleLineWidth = 34;

int MonthLength(int month, int year);
int WeekdayOfFirst(int month, int year);
MonthGridCells MonthGrid(int month, int year, const Today& today);

// "MARCH 1991".
std::string CalendarTitle(int month, int year);
// The blanks before the title on its 34-column line.
int TitleIndent(int titleLength, TitleCentring centring);
// The title with its blanks before and after, 34 characters.
std::string TitleLine(int month, int year, TitleCentring centring);

// The year that ends in these two digits (0-99) and lies nearest the
// system year; of two equally near, the earlier.  In 2026: 91 is 1991, 0 is
// 2000, 60 is 2060, and 76 is 1976 (2076 is as near).  Every two-digit year
// the program reads goes through this one rule.
int YearOfTwoDigits(int twoDigits, int systemYear);

// Month from the first two characters.  The year: all four digits of the
// system date "mm-dd-yyyy"; otherwise the last two characters, read as the
// nearest such year to systemYear.  "03/91" (in 2026) and "03-15-1991" give
// March 1991, "03-15-2024" March 2024.
CalendarMonth ParseDateString(std::string_view text, int systemYear);
// Today from the system date text "mm-dd-yyyy".
Today TodayFromDateText(std::string_view dateText);

struct DateEntry {
    std::string text;  // "mm/yy"
    CalendarMonth month;
};
// What the user typed at the date prompt, completed from the system date
// text "mm-dd-yyyy"; no value when the entry is rejected.  The two year
// digits name the nearest such year to the system date's (YearOfTwoDigits).
std::optional<DateEntry> NormalizeDateEntry(std::string_view typed, std::string_view dateText);

// One month back or forward, or one year; the year stops at the ends of
// the 16-bit range (the step is not taken) instead of wrapping round.
CalendarMonth StepMonth(CalendarMonth shown, int months);
CalendarMonth StepYear(CalendarMonth shown, int years);

}  // namespace korvel
