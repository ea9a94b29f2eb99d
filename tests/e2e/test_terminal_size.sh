#!/bin/bash
# The terminal's size: in a terminal smaller than 80 x 24 a one-line notice
# asks for 80 x 24 (what a menu needs) and keys are not taken; once resized
# the whole page is drawn; in a larger terminal the page sits at the top
# left with the rest blank.  (80 x 24 itself: test_terminal_short.sh.)
SOCKET=korvel-term-size
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Size Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '^Games^ECHO GAMES^' \
    > "$WORK/TEST.KAV"

write_runner TEST.KAV
start_runner 60 20
wait_for "at least 80 x 24"
[ "$(screen | sed '/^$/d' | wc -l)" = 1 ] || fail "the notice is not one line"
! screen | grep -qF "(A) Editor" || fail "the page shows in a small terminal"
keys_read 1 Enter
# A key taken would launch at once; a moment for that to show.
sleep 0.3
[ ! -e "$WORK/status" ] && [ ! -e "$WORK/TEMP.BAT" ] || fail "a key was taken while the page could not be seen"

resize 80 25
wait_for "(A) Editor"
wait_gone "at least 80 x 24"
[ "$(screen | sed -n 1p)" = "$top" ] || fail "the frame is not whole after resizing"
expect_style "(A) Editor" "30 47"
keys Down
wait_for_style "(B) Games" "30 47"

# Larger: the page at the top left, everything else blank.
# The page was on the screen before the resize: wait for the redraw itself.
frame_alone_on_row_1() { [ "$(screen | sed -n 1p)" = "$top" ]; }
rows_below_blank() { [ -z "$(screen | sed -n '26,30p' | tr -d ' \n')" ]; }
resize 100 30
wait_until "row 1 of a larger terminal is not the frame alone" frame_alone_on_row_1
wait_until "rows below the page are not blank" rows_below_blank
row=$(screen | sed -n 12p)
[ "${#row}" -ge 80 ] && [ -z "$(tr -d ' ' <<< "${row:80}")" ] || fail "columns right of the page are not blank"
expect_style "(B) Games" "30 47"

# Too narrow again, then back: the highlight is where it was.
resize 70 25
wait_for "at least 80 x 24"
wait_gone "(A) Editor"
resize 80 25
wait_for "(A) Editor"
wait_for_style "(B) Games" "30 47"
expect_style "(A) Editor" "97 44"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM ended with $(cat "$WORK/status")"
echo "terminal size passed"
