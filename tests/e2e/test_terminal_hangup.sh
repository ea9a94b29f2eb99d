#!/bin/bash
# A hang-up that no SIGHUP reaches: the terminal's session leader ignores
# SIGHUP (as nohup and some login wrappers do), so only korvel's reads see
# that the terminal went away.  Closing the terminal (killing the tmux
# session) while the menu, the calendar, Quick Setup, a password prompt or
# the master lock's GOTCHA shows ends korvel as a SIGHUP would: status
# 129, no process left, no TEMP.BAT and no scratch file written.
SOCKET=korvel-term-hangup
. "$(dirname "$0")/e2e_lib.sh"
export LANG=C.UTF-8

printf '%s\r\n' '^Hang-up Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '0def3^Locked^ECHO LOCKED^' \
    > "$WORK/TEST.KAV"
# The master password "gate", stored with the shift 00.
printf '%s\r\n' '0gate0^Locked Menu^1^14^3^0^7^1^15^11^14^1^' '^Editor^ECHO EDIT^' > "$WORK/LOCK.KAV"

# The pane's own process, the session leader, ignores SIGHUP and outlives
# the terminal to record korvel's status.
cat > "$WORK/run.sh" <<RUNNER
trap '' HUP
cd "$WORK" || exit 1
ulimit -c 0
sh -c 'echo \$\$ > korvel.pid; exec "\$0" "\$1"' "$BIN_DIR/korvel" "\$1"
echo \$? > status.new
mv status.new status
RUNNER

korvel_gone() { ! kill -0 "$(cat "$WORK/korvel.pid")" 2>/dev/null; }

# Starts korvel on a menu file; hang_up closes its terminal and checks the end.
start_korvel() {
    rm -f "$WORK/status" "$WORK/korvel.pid"
    start "exec bash $WORK/run.sh $1"
    wait_file "$WORK/korvel.pid"
}
hang_up() {
    tmux -L "$SOCKET" kill-session
    wait_until "korvel was left running after the hang-up at \"$1\"" korvel_gone
    wait_file "$WORK/status"
    [ "$(cat "$WORK/status")" = 129 ] || fail "the hang-up at \"$1\" ended with $(cat "$WORK/status")"
    left=$(cd "$WORK" && ls -A | grep -i '^temp\.bat' || true)
    [ -z "$left" ] || fail "the hang-up at \"$1\" left: $left"
}

# What to do before the hang-up, and a text that shows when it is done.
cases=(
    ":(B) Locked"
    "F3:Last Month"
    "F4:Quick Setup Screen"
    "B:Enter Password:"
)
for case in "${cases[@]}"; do
    keys_first=${case%%:*} shown=${case#*:}
    start_korvel TEST.KAV
    wait_for "(B) Locked"
    [ -n "$keys_first" ] && keys "$keys_first"
    wait_for "$shown"
    hang_up "$shown"
done

# Locked for good: only ending from outside gets out, a hang-up too.
start_korvel LOCK.KAV
for try in 1 2 3 4; do
    wait_for "Enter password:"
    keys -l "wrong$try"
    keys Enter
done
wait_for "GOTCHA"
hang_up "GOTCHA"
echo "terminal hang-up passed"
