#!/bin/bash
# An 80 x 24 terminal, the usual size of a terminal window, shows page rows
# 2 to 25: the menu's top border, which carries nothing to read, is left
# out.  A person's path: the menu with its date, clock, selections and key
# bar; the help screen; the calendar with its legend and date prompt on
# the last row; Quick Setup's form with its cursor; a password prompt and
# a launch.  Resizing to 80 x 25 and back draws the right page each time,
# a smaller size gets the size notice, an error on row 22 stays readable,
# and a signal leaves the cursor below the page.
SOCKET=korvel-term-short
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

# Selection B asks for the password "abc" (stored with the shift 03).
printf '%s\r\n' '^Short Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '0def3^Locked^ECHO LOCKED^' \
    > "$WORK/TEST.KAV"
row() { screen | sed -n "$1p"; }
cursor() { pane '#{cursor_flag} #{cursor_x},#{cursor_y}'; }
title_on_row_1() { row 1 | grep -qE '^║ [0-9]{2} [A-Z]{3} [0-9]{4} +Short Check +'"$CLOCK_PATTERN"' ║$'; }
frame_on_row_1() { [ "$(row 1)" = "$top" ]; }
row_holds() { row "$1" | grep -qF -- "$2"; }
cursor_at() { [ "$(cursor)" = "$1" ]; }

write_runner TEST.KAV
start_runner 80 24
wait_for "(B) Locked"
off_screen "Please make the terminal" || fail "80 x 24 shows the size notice"
wait_until "row 1 is not the date, title and clock" title_on_row_1
row_holds 21 "╚═" || fail "the bottom border is not on row 21"
row_holds 23 "F1=HELP    F2=EXPLAIN    F3=CALENDAR   F4=QUICK SETUP" || fail "the key bar is not on row 23"
expect_style "(A) Editor" "30 47"
keys Down
wait_for_style "(B) Locked" "30 47"

# Help: the whole box, its last line included; any key goes back.
keys F1
wait_for "[ HELP SCREEN ]"
wait_until "the help screen's last line is not on row 21" row_holds 21 "press any key to continue"
keys x
wait_gone "[ HELP SCREEN ]"

# The calendar: its legend and then the date prompt on the last row, with
# the cursor there.
keys F3
wait_for "Last Month"
wait_until "the calendar's legend is not on row 24" row_holds 24 "Last Month"
keys Home
wait_until "the date prompt is not on row 24" row_holds 24 "Date to Display (mm/yy):"
wait_until "the cursor is not at the date prompt (it is $(cursor))" cursor_at "1 25,23"
keys -l "03/26"
keys Enter
wait_for "MARCH 2026"
keys Escape
wait_gone "MARCH 2026"
wait_until "row 1 is not the title after the calendar" title_on_row_1

# Quick Setup: the form, with the cursor on its first field.
keys F4
wait_for "Quick Setup Screen"
wait_until "the path field is not on row 9" row_holds 9 "│C:\\lotus"
wait_until "the cursor is not on the path field (it is $(cursor))" cursor_at "1 6,8"
keys Escape
wait_gone "Quick Setup Screen"

# 80 x 25 and back: the frame returns on row 1, then goes again.
resize 80 25
wait_until "80 x 25 does not show the top border" frame_on_row_1
row_holds 24 "F1=HELP" || fail "the key bar is not on row 24 at 80 x 25"
for smaller in "80 23" "79 24"; do
    resize $smaller
    wait_for "Please make the terminal at least 80 x 24 (it is ${smaller/ / x })"
    wait_gone "(B) Locked"
done
resize 80 24
wait_until "back at 80 x 24, row 1 is not the title" title_on_row_1
row_holds 23 "F1=HELP" || fail "back at 80 x 24, the key bar is not on row 23"
wait_for_style "(B) Locked" "30 47"

# The password prompt of page row 20, then the launch.
keys Enter
wait_until "the password prompt is not on row 19" row_holds 19 "Enter Password:"
keys -l "abc"
keys Enter
[ "$(exit_status)" = 0 ] || fail "the launch ended with $(cat "$WORK/status")"
printf 'ECHO LOCKED\r\n' | cmp -s - "$WORK/TEMP.BAT" || fail "TEMP.BAT is $(od -An -c "$WORK/TEMP.BAT")"
modes_restored || fail "the launch left the terminal modes changed"

# A malformed menu file: the message of page row 22 stays on row 21.
printf '%s\r\n' '^Broken^1^14^7^0^7^0^15^11^14^1^' 'no delimiter here' > "$WORK/BROKEN.KAV"
write_runner BROKEN.KAV
start_runner 80 24
[ "$(exit_status)" = 1 ] || fail "the malformed file ended with $(cat "$WORK/status")"
wait_until "the error is not on row 21" row_holds 21 "** ERROR ** Problem reading"
modes_restored || fail "the malformed file left the terminal modes changed"

# A signal: the page's last row, coloured, is the terminal's last, so the
# page scrolls up one row to leave the cursor below it.
write_runner TEST.KAV
start_runner 80 24
wait_for "(B) Locked"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM ended with $(cat "$WORK/status")"
row_holds 22 "F1=HELP" || fail "the page did not move up one row when the program ended"
[ "$(cursor)" = "1 0,23" ] || fail "the cursor is not below the page: $(cursor)"
modes_restored || fail "SIGTERM left the terminal modes changed"
echo "terminal 80 x 24 passed"
