#!/bin/bash
# A hang-up that no SIGHUP reaches: the terminal's session leader ignores
# SIGHUP (as nohup and some login wrappers do), so only korvel's reads see
# that the terminal went away.  Closing the terminal (killing the tmux
# session) while the menu, the calendar, Quick Setup, a password prompt or
# the master lock's GOTCHA shows ends korvel as a SIGHUP would: status
# 129, no process left, no TEMP.BAT and no scratch file written.  Started
# by the calling script `menu`, as a login menu is, the script ends with
# that status and nothing is left running either.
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
sh -c 'echo \$\$ > korvel.pid; exec "\$0" "\$1"' "$BIN_DIR/\${PROGRAM:-korvel}" "\$1"
echo \$? > status.new
mv status.new status
RUNNER

# No process is left in the test's folder, where run.sh and all it starts work.
none_left() {
    local process
    for process in /proc/[0-9]*; do
        [ "$process/cwd" -ef "$WORK" ] && return 1
    done
    return 0
}

# Starts korvel on a menu file; hang_up closes its terminal and checks the end.
start_korvel() {
    rm -f "$WORK/status" "$WORK/korvel.pid"
    start "PROGRAM=${2:-korvel} exec bash $WORK/run.sh $1"
    wait_written "$WORK/korvel.pid"
}
# A korvel that never ends would spin on: its process group is killed
# before the test fails.
ended() { [ -e "$WORK/status" ]; }
hang_up() {
    local group
    group=$(ps -o pgid= -p "$(cat "$WORK/korvel.pid")" | tr -d ' ')
    tmux -L "$SOCKET" kill-session
    if ! (wait_until "korvel did not end after the hang-up at \"$1\"" ended); then
        kill -KILL -- "-$group"
        exit 1
    fi
    wait_until "a process was left running after the hang-up at \"$1\"" none_left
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
lock_out
hang_up "GOTCHA"

start_korvel TEST.KAV menu
wait_for "(B) Locked"
hang_up "the menu started by the calling script"
echo "terminal hang-up passed"
