#!/bin/bash
# A hang-up that no SIGHUP reaches: the terminal's session leader ignores
# SIGHUP (as nohup and some login wrappers do), so only korvel's reads see
# that the terminal went away.  Closing the terminal (killing the tmux
# session) while the menu, the calendar, Quick Setup or a password prompt
# shows ends korvel as a SIGHUP would: status 129, no process left, no
# TEMP.BAT and no scratch file written.
SOCKET=korvel-term-hangup
. "$(dirname "$0")/e2e_lib.sh"
export LANG=C.UTF-8

printf '%s\r\n' '^Hang-up Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '0def3^Locked^ECHO LOCKED^' \
    > "$WORK/TEST.KAV"

# The pane's own process, the session leader, ignores SIGHUP and outlives
# the terminal to record korvel's status.
cat > "$WORK/run.sh" <<RUNNER
trap '' HUP
cd "$WORK" || exit 1
ulimit -c 0
sh -c 'echo \$\$ > korvel.pid; exec "\$0" TEST.KAV' "$BIN_DIR/korvel"
echo \$? > status.new
mv status.new status
RUNNER

korvel_gone() { ! kill -0 "$(cat "$WORK/korvel.pid")" 2>/dev/null; }

# What to do before the hang-up, and a text that shows when it is done.
cases=(
    ":(B) Locked"
    "F3:Last Month"
    "F4:Quick Setup Screen"
    "B:Enter Password:"
)
for case in "${cases[@]}"; do
    keys_first=${case%%:*} shown=${case#*:}
    rm -f "$WORK/status" "$WORK/korvel.pid"
    start "exec bash $WORK/run.sh"
    wait_file "$WORK/korvel.pid"
    wait_for "(B) Locked"
    [ -n "$keys_first" ] && keys "$keys_first"
    wait_for "$shown"
    tmux -L "$SOCKET" kill-session
    wait_until "korvel was left running after the hang-up at \"$shown\"" korvel_gone
    wait_file "$WORK/status"
    [ "$(cat "$WORK/status")" = 129 ] || fail "the hang-up at \"$shown\" ended with $(cat "$WORK/status")"
    left=$(cd "$WORK" && ls -A | grep -i '^temp\.bat' || true)
    [ -z "$left" ] || fail "the hang-up at \"$shown\" left: $left"
done
echo "terminal hang-up passed"
