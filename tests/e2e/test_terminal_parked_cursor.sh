#!/bin/bash
# A cursor the terminal cannot hide (vt100 has no civis) is parked after
# each draw in the page's last cell, out of the clock's and the calendar's
# way; where a prompt shows the cursor, it is at the prompt (Quick Setup's
# field).
SOCKET=korvel-term-parked
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Parked Cursor^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '^Games^ECHO GAMES^' \
    > "$WORK/TEST.KAV"

cursor() { pane '#{cursor_x},#{cursor_y}'; }
parked() { [ "$(cursor)" = "79,24" ]; }
clock() { screen | sed -n 2p | grep -o '[0-9]*:[0-9][0-9]:[0-9][0-9] [AP]M'; }

RUN_ENV="TERM=vt100" write_runner TEST.KAV
start_runner
wait_for "(B) Games"
wait_for "F1=HELP"
wait_until "the cursor was not parked after the first page (it is at $(cursor))" parked
# The clock's next second is drawn, and the cursor goes back.
first=$(clock)
wait_until "the clock did not move from $first" eval '[ "$(clock)" != "$first" ]'
parked || fail "the cursor is at $(cursor) after the clock's draw"
keys Down
wait_for_style "(B) Games" "39 49 reverse"
parked || fail "the cursor is at $(cursor) after a key"
keys F3
wait_for " Su   Mo   Tu   We   Th   Fr   Sa "
wait_until "the cursor is at $(cursor) in the calendar" parked
keys Escape
wait_for "(A) Editor"
# Quick Setup's field shows the cursor where it is typed: on the field's row.
keys F4
wait_for "Enter drive\\path program will be run on:"
row=$(screen | grep -n "Enter drive" | cut -d: -f1)
eventually eval '[ "$(pane "#{cursor_y}")" -ge $((row - 1)) ] && ! parked' ||
    fail "the cursor is at $(cursor), not at the field below row $((row - 1))"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM ended with $(cat "$WORK/status")"
modes_restored || fail "the terminal's modes were not given back"
echo "parked cursor passed"
