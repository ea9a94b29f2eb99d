#!/bin/bash
# The calendar in a real terminal: F3 opens the current month over the
# menu, Up goes back one month, Down forward again, Home with a typed month
# and year shows that month, Esc brings the menu back.
SOCKET=cal
. "$(dirname "$0")/e2e_lib.sh"

# A menu of two selections: code page 437 text with CR LF line ends.
printf '%s\r\n' '^CALENDAR CHECK^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '^Shell^ECHO SHELL^' \
    > "$WORK/MAIN.KAV"

MONTHS=(JANUARY FEBRUARY MARCH APRIL MAY JUNE JULY AUGUST SEPTEMBER OCTOBER NOVEMBER DECEMBER)
away_from_midnight
read -r month day year < <(date '+%-m %d %Y')
this_month="${MONTHS[month - 1]} $year"
if [ "$month" -eq 1 ]; then
    last_month="DECEMBER $((year - 1))"
else
    last_month="${MONTHS[month - 2]} $year"
fi

start "$BIN_DIR/korvel"
wait_for "CALENDAR CHECK"
wait_for "F3=CALENDAR"
wait_for "(B) Shell"

keys F3
wait_for "$this_month"
wait_for " Su   Mo   Tu   We   Th   Fr   Sa "
wait_for " Last Month "
wait_for " Enter Date "
# The menu stays beside the calendar.
screen | grep -qF "(A) Editor" || fail "the menu is not beside the calendar"
# Today is the one day in bright yellow among the grid's rows 10-20.
YELLOW=$'\e[93m'
grid_colours() { screen_with_colours | sed -n '10,20p'; }
grid_colours | grep -qF "$YELLOW$day" || fail "today ($day) is not in yellow"

keys Up
wait_for "$last_month"
wait_gone "$this_month"
! grid_colours | grep -qF "$YELLOW" || fail "a day of $last_month is marked as today"

keys Down
wait_for "$this_month"

# Home asks for a month and year on the bottom row; two year digits are the
# nearest year that ends in them, forty years back or forty years on.
earlier=$(( year - 40 ))
later=$(( year + 40 ))
keys Home
wait_for "Date to Display (mm/yy):"
keys -l "3/$(printf %02d $(( earlier % 100 )))"
keys Enter
wait_for "MARCH $earlier"
keys Home
wait_for "Date to Display (mm/yy):"
keys -l "12/$(printf %02d $(( later % 100 )))"
keys Enter
wait_for "DECEMBER $later"

keys Escape
wait_gone " Last Month "
wait_gone "MARCH"
wait_for "F3=CALENDAR"
wait_for "(A) Editor"
wait_for "(B) Shell"
echo "calendar passed"
