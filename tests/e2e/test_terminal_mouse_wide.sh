#!/bin/bash
# The older form of mouse reports in a wide terminal: each value is one
# raw byte, past 0x7F beyond column 95.  Clicks on columns 100 and 200
# (off the page, so they do nothing) are read whole in a UTF-8 locale:
# the keys after them still act as keys, and a click in that form on the
# page acts.
SOCKET=korvel-term-mouse-wide
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Wide Mouse^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '^Games^ECHO GAMES^' \
    '^Mail^ECHO MAIL^' > "$WORK/TEST.KAV"

# A press and a release of the left button as the older form sends them:
# ESC [ M, then 32 + the button (3: released), 32 + the column, 32 + the
# row, from 1.
old_click() {
    local column row
    column=$(printf %x $((32 + $1)))
    row=$(printf %x $((32 + $2)))
    keys -H 1b 5b 4d 20 "$column" "$row" 1b 5b 4d 23 "$column" "$row"
}

highlighted="30 47"
RUN_ENV="LANG=C.UTF-8" write_runner TEST.KAV
start_runner 220 30
wait_for "(C) Mail"
expect_style "(A) Editor" "$highlighted"
# The selections stand on rows 11 to 13 from column 22.
old_click 25 12
wait_for_style "(B) Games" "$highlighted"
old_click 100 12
old_click 200 12
keys Down
wait_for_style "(C) Mail" "$highlighted"
[ -e "$WORK/status" ] && fail "the menu ended after the clicks off the page: $(cat "$WORK/TEMP.BAT" 2>/dev/null)"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM ended with $(cat "$WORK/status")"
modes_restored || fail "the terminal's modes were not given back"
echo "wide mouse passed"
