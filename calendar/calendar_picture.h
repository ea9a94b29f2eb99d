// The calendar picture (VCAL).  Once at start-up the whole calendar screen
// (frame, weekday header, grid, the month of the system date and the key
// legend) is drawn into calendarImage over a copy of the menu screen, so
// that F3 can show it in one piece; the live calendar (VCALENDR) then
// redraws only the title and the day cells, with the layout and colours
// given here.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calendar/date_arithmetic.h"
#include "menu/shell_state.h"
#include "platform/pc.h"
#include "screen/direct_video.h"

namespace korvel {

// The box spans columns 43-78 of rows 5-22; the title is on row 6 and the
// 34 inner columns start at 44.
inline constexpr int kCalendarTitleRow = 6;
inline constexpr int kCalendarInnerLeft = 44;

enum class CalendarElement {
    Frame,          // box lines of rows 5, 8 and 22 and the sides
    Title,          // row 6
    Header,         // weekday names, row 7
    Interior,       // grid rows 9-21
    GridLine,
    OtherMonthDay,  // previous- and next-month days
    Day,
    WeekendDay,
    Today,
    Legend,         // rows 23-25
    KeyCap,         // the keys named in the legend
    Count
};

// The attribute of each element.
struct CalendarColours {
    std::array<int, static_cast<int>(CalendarElement::Count)> attrs{};
    int operator[](CalendarElement element) const { return attrs[static_cast<int>(element)]; }
};
// The colours for the current video mode: in mode 7 (monochrome) blue and
// red become black and the legend is white on black.
CalendarColours CalendarColoursFor(const Pc& pc);

// Where and how grid cell k shows: two digits with a leading zero.
struct DayCellView {
    int row;
    int column;
    std::string text;
    int attr;
};
DayCellView ViewOfDayCell(const MonthGridCells& cells, int k, const CalendarColours& colours);

// The month a date text names ("mm/yy" or "mm-dd-yyyy"); the system date's
// month for an empty text or one that names no month.
CalendarMonth MonthToShow(const Pc& pc, std::string_view dateText);

// Draws the calendar of the month of dateText (empty: the system date's)
// into image over what it holds; today is the system date.  The screen is
// not touched.
void VCAL(const Pc& pc, ScreenImage& image, std::string_view dateText);

// Start-up: shell.calendarImage becomes a copy of the screen (the menu)
// with the calendar of the current month drawn over it.
void VCAL(Shell& shell);

}  // namespace korvel
