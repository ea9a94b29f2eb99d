#!/bin/bash
# A file-size limit (ulimit -f) is a write error, not an end by a signal:
# writing TEMP.BAT past the limit fails as a full disk does, with error 61
# on row 22 and status 1, and leaves neither TEMP.BAT nor a scratch file
# beside it; the terminal's modes are as before.  A SIGXFSZ sent from
# outside changes nothing.
SOCKET=korvel-term-file-limit
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Limit Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '^Games^ECHO GAMES^' \
    > "$WORK/TEST.KAV"

RUN_SETUP="ulimit -f 0" write_runner TEST.KAV
start_runner
wait_for "(B) Games"
kill -XFSZ "$(korvel_pid)"
# The key after the signal is taken: the program went on.
keys Down
wait_for_style "(B) Games" "30 47"
keys Enter
[ "$(exit_status)" = 1 ] || fail "a write past the size limit ended with $(cat "$WORK/status")"
wait_for "** ERROR ** number 61 in line number"
left=$(cd "$WORK" && ls -A | grep -i '^temp\.bat' || true)
[ -z "$left" ] || fail "the failed write left: $left"
modes_restored || fail "the terminal modes differ after the failed write"
[ "$(pane '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden after the failed write"
echo "terminal file limit passed"
