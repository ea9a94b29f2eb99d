#!/bin/bash
# menu --syslog and --selection-idle-logout in a real terminal, the
# messages received on a /dev/log of the test's own (in a mount namespace
# of its own): each selection's end with its letter, status and seconds;
# in a login (KORVEL_SESSION set) the session's end and why: a selection
# that ends the menu, an idle logout at the menu or in a selection, a
# hang-up, a signal.  A selection left without a key for the limit ends
# the session with status 3, its program given SIGHUP; keys typed into it
# keep it running.
SOCKET=menu-syslog
. "$(dirname "$0")/private_mounts.sh" "$@"
. "$(dirname "$0")/e2e_lib.sh"
trap 'release_private_mounts; cleanup' EXIT
listen_to_syslog

INFO=86
USER_NAME=$(id -un)
export LANG=C.UTF-8
printf '%s\r\n' '^SYSLOG MENU^1^14^3^0^7^1^15^11^14^1^' \
    '^Again^@ECHO OFF^true^MENU MAIN.KAV^' \
    '^Wait^@ECHO OFF^echo $$ > wait.pid; exec sleep 600^MENU MAIN.KAV^' \
    '^Leave^@ECHO OFF^ECHO left^' \
    '^Type^@ECHO OFF^while read line; do :; done^MENU MAIN.KAV^' >"$WORK/MAIN.KAV"

# menu's own lines, their seconds as N where the time they took varies.
menu_messages() {
    syslog_messages | grep -E "^$INFO korvel: (selection ended|session ended|idle logout in a selection) " |
        sed -E 's/seconds=[0-9]+$/seconds=N/'
}
expect_messages() {
    wait_until "syslog got: $(menu_messages)" test "$(menu_messages)" = "$1"
}

# Starts menu with these options and environment words, its process id in
# menu.pid.
start_menu() {
    local environment=$1
    shift
    rm -f "$WORK/menu.pid" "$WORK/wait.pid"
    : >"$WORK/syslog"
    start "cd '$WORK' && env $environment sh -c 'echo \$\$ > menu.pid; exec \"\$0\" \"\$@\"' '$BIN_DIR/menu' --syslog $*; echo ENDED-WITH-\$?; sleep 60"
    wait_for "SYSLOG MENU"
    wait_for "(D) Type"
    wait_written "$WORK/menu.pid"
}

# In a login: a selection that comes back, then one that ends the menu.
start_menu KORVEL_SESSION=5eed01
keys a
wait_for "(D) Type"
keys c
wait_for "ENDED-WITH-0"
expect_messages "$INFO korvel: selection ended session=5eed01 user=$USER_NAME letter=A status=0 seconds=N
$INFO korvel: selection ended session=5eed01 user=$USER_NAME letter=C status=0 seconds=N
$INFO korvel: session ended session=5eed01 user=$USER_NAME reason=selection letter=C status=0"

# Outside a login: the selection's end, no session's end.
start_menu LC_ALL=C.UTF-8
keys c
wait_for "ENDED-WITH-0"
expect_messages "$INFO korvel: selection ended user=$USER_NAME letter=C status=0 seconds=N"

# No key for 2 seconds while a selection runs: its program gets SIGHUP,
# the session ends with 3.
start_menu KORVEL_SESSION=5eed02 --selection-idle-logout 2
keys b
wait_written "$WORK/wait.pid"
program=$(cat "$WORK/wait.pid")
wait_for "ENDED-WITH-3"
on_screen "menu: idle logout: no key for 2 seconds while selection B ran" || fail "no idle logout message"
kill -0 "$program" 2>/dev/null && fail "the selection's program was left running"
expect_messages "$INFO korvel: selection ended session=5eed02 user=$USER_NAME letter=B status=129 seconds=N
$INFO korvel: idle logout in a selection session=5eed02 user=$USER_NAME letter=B seconds=N
$INFO korvel: session ended session=5eed02 user=$USER_NAME reason=selection-idle-logout letter=B status=3"
syslog_messages | grep -q 'idle logout in a selection .* letter=B seconds=2$' || fail "the limit was not logged: $(syslog_messages)"
[[ "$(syslog_messages | grep 'letter=B status=129')" =~ seconds=([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -ge 2 ] ||
    fail "the selection ran less than the limit: $(syslog_messages)"

# Keys that reach the terminal keep a selection running past the limit
# (the kernel notes the terminal's input time to 8 seconds, so the limit
# is 10); Ctrl+D ends it and the menu comes back.
start_menu KORVEL_SESSION=5eed03 --selection-idle-logout 10
keys d
for _ in $(seq 14); do
    sleep 1
    keys x Enter
done
off_screen "ENDED-WITH" || fail "the selection ended while keys were typed"
keys C-d
wait_for "(D) Type"
kill -HUP "$(cat "$WORK/menu.pid")"
wait_for "ENDED-WITH-129"
expect_messages "$INFO korvel: selection ended session=5eed03 user=$USER_NAME letter=D status=0 seconds=N
$INFO korvel: session ended session=5eed03 user=$USER_NAME reason=hangup status=129"

# A signal while a selection runs.
start_menu KORVEL_SESSION=5eed04
keys b
wait_written "$WORK/wait.pid"
kill -TERM "$(cat "$WORK/menu.pid")"
wait_for "ENDED-WITH-143"
expect_messages "$INFO korvel: selection ended session=5eed04 user=$USER_NAME letter=B status=143 seconds=N
$INFO korvel: session ended session=5eed04 user=$USER_NAME reason=signal signal=TERM status=143"

# An idle logout at the menu.
start_menu KORVEL_SESSION=5eed05 --idle-logout 1
wait_for "ENDED-WITH-3"
expect_messages "$INFO korvel: session ended session=5eed05 user=$USER_NAME reason=idle-logout status=3"
echo "menu syslog passed"
