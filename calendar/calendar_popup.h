// The calendar pop-up (VCALENDR): the live calendar that F3 runs over
// calendarImage.  It shows the month of the date text, steps by month (Up,
// Down) and by year (Left, Right), asks for a month and year on row 25 with
// Home, and returns on Esc, leaving the calendar on the screen for the shell
// to replace.
#pragma once

#include <string_view>

#include "menu/shell_state.h"

namespace korvel {

// The screen must already show calendarImage.  dateText "mm/yy" or
// "mm-dd-yyyy"; empty means the current month.  page and fast go to every
// direct video call and to the line editor.
void VCALENDR(Shell& shell, std::string_view dateText = {}, int page = 0, int fast = 0);

}  // namespace korvel
