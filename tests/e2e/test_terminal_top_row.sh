#!/bin/bash
# Page row 1 is left out at 80 x 24 only while it holds nothing but frame
# characters and blanks.  No screen of the menu puts text there, so a page
# of the test's own (terminal_host_driver, its row 1 read from a file at
# every poll) shows it: the frame is left out; text in row 1 brings the
# size notice; 80 x 25 shows that text; back at 80 x 24 the notice again;
# the frame back in row 1 brings the page back, with its last row.
SOCKET=korvel-term-top-row
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

row() { screen | sed -n "$1p"; }
row_is() { [ "$(row "$1" | sed 's/ *$//')" = "$2" ]; }
notice="Please make the terminal at least 80 x 25 (it is 80 x 24)"
frame="$(printf '═%.0s' $(seq 80))"

cat > "$WORK/run.sh" <<RUNNER
cd "$WORK" || exit 1
stty -g > stty.before
sh -c 'echo \$\$ > korvel.pid; exec "\$0" TOP.TXT' "$BIN_DIR/terminal_host_driver"
echo \$? > status
stty -g > stty.after
exec sleep 600
RUNNER
start_sized 80 24 "bash $WORK/run.sh"
wait_written "$WORK/korvel.pid"
wait_until "the frame row was not left out" row_is 1 "SECOND ROW"
row_is 24 "LAST ROW" || fail "the page's last row is not on row 24"

printf 'TOP ROW TEXT\n' > "$WORK/TOP.TXT"
wait_until "text in row 1 did not bring the size notice" row_is 1 "$notice"
wait_gone "SECOND ROW"

resize 80 25
wait_until "80 x 25 does not show row 1's text" row_is 1 "TOP ROW TEXT"
row_is 2 "SECOND ROW" || fail "80 x 25: row 2 is not the page's second row"
row_is 25 "LAST ROW" || fail "80 x 25: the page's last row is not on row 25"

resize 80 24
wait_until "back at 80 x 24 with text in row 1, no size notice" row_is 1 "$notice"

: > "$WORK/TOP.TXT"
wait_until "the frame back in row 1 did not bring the page back" row_is 1 "SECOND ROW"
row_is 23 "ROW 24" || fail "row 23 is not the page's row 24"
row_is 24 "LAST ROW" || fail "row 24 is not the page's last row"
resize 80 25
wait_until "80 x 25 does not show the frame in row 1" row_is 1 "$frame"

kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM ended with $(cat "$WORK/status")"
modes_restored || fail "the terminal modes differ"
echo "terminal top row passed"
