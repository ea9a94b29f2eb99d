#!/bin/bash
# A screen that shows no time waits for a key, not for each second: once a
# selection's password prompt is cancelled the clock stands still until
# the next key, which only wakes the menu (the screen counts as blanked),
# and korvel sleeps until that key comes; the key brings the clock back.
# With --idle-logout the wait still ends at the limit.  (The screen that
# blanks itself after three minutes waits the same way; the scenario tests
# follow that one through the hours.)
SOCKET=korvel-blanked-wait
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

field=$("$BIN_DIR/korvel" --password pw) || fail "--password pw failed"
printf '%s\r\n' '^WAIT MENU^1^14^3^0^7^1^15^11^14^1^' "$field^Locked^ECHO L^" '^Open^ECHO O^' >"$WORK/MAIN.KAV"

switches() { awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n }' "/proc/$(korvel_pid)/status"; }
clock_row() { screen | sed -n 2p; }

# Enter on the locked selection, then Esc: the prompt is cancelled and the
# menu waits for the key that wakes it.
cancel_the_prompt() {
    wait_for "(A) Locked"
    keys Enter
    wait_for "Enter Password:"
    keys Escape
    wait_gone "Enter Password:"
}

write_runner MAIN.KAV
start_runner
cancel_the_prompt
sleep 0.3
frozen=$(clock_row)
before=$(switches)
sleep 3
woken=$(($(switches) - before))
[ $woken -le 1 ] || fail "korvel woke $woken times in 3 seconds while its clock stood still"
[ "$(clock_row)" = "$frozen" ] || fail "the clock moved while it should stand still"
keys Down
wait_until "the clock did not run again after the key" eval '[ "$(clock_row)" != "$frozen" ]'
on_screen "(B) Open" || fail "the menu is not shown after the wake-up key"
[ ! -e "$WORK/status" ] || fail "korvel ended after the wake-up key"

# The idle logout's deadline ends the wait: 3 seconds after the Esc.
write_runner --idle-logout 3 MAIN.KAV
start_runner
cancel_the_prompt
started=$SECONDS
[ "$(exit_status)" = 3 ] || fail "the idle logout ended with $(cat "$WORK/status")"
idle=$((SECONDS - started))
[ $idle -ge 2 ] && [ $idle -le 4 ] || fail "the idle logout came after $idle seconds, not 3"
modes_restored || fail "the terminal modes differ after the idle logout"
[ ! -e "$WORK/TEMP.BAT" ] || fail "the idle logout wrote TEMP.BAT"
echo "blanked wait passed"
