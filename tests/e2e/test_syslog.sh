#!/bin/bash
# korvel --syslog in a real terminal, its messages received on a datagram
# socket that the test listens on at /dev/log (in a mount namespace of its
# own, so the machine's logger is not touched): the exact text and
# priority (facility authpriv) of a refused selection password, a launch
# (and one of a text holding %s%n, logged as written), a Quick Setup
# addition, four wrong master passwords and the lockout, an idle logout;
# nothing typed at a password prompt; nothing without the option.
SOCKET=korvel-syslog
. "$(dirname "$0")/private_mounts.sh" "$@"
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"
trap 'release_private_mounts; cleanup' EXIT
listen_to_syslog

# authpriv (10) times 8, plus the level.
WARNING=84 NOTICE=85 INFO=86
USER_NAME=$(id -un)
set_dos_work
printf '%s\r\n' '^SYSLOG MENU^1^14^3^0^7^1^15^11^14^1^' \
    '0ry2^Payroll^ECHO OFF^ECHO payroll^' \
    '^Show date^ECHO OFF^date^' '^Rate 100%s%n^ECHO OFF^date^' >"$WORK/MAIN.KAV"

expect_messages() {
    local expected=$1
    wait_until "syslog got: $(syslog_messages)" test "$(syslog_messages)" = "$expected"
}

# Without --syslog: a refused password and a launch send nothing.
write_runner MAIN.KAV
start_runner
wait_for "(B) Show date"
keys a
wait_for "Enter Password:"
keys -l "qq"
keys Enter
sleep 0.5
keys b
[ "$(exit_status)" = 0 ] || fail "the launch ended with $(cat "$WORK/status")"
[ -n "$(syslog_messages)" ] && fail "korvel without --syslog sent: $(syslog_messages)"

# A wrong password (the field is "pw" with the shift 02), then a launch.
write_runner --syslog MAIN.KAV
start_runner
wait_for "(B) Show date"
keys a
wait_for "Enter Password:"
keys -l "secretguess"
sleep 0.5
keys b
[ "$(exit_status)" = 0 ] || fail "the launch ended with $(cat "$WORK/status")"
expect_messages "$NOTICE korvel: user $USER_NAME gave a wrong password for selection A \"Payroll\" of $WORK/MAIN.KAV
$INFO korvel: user $USER_NAME launched selection B \"Show date\" of $WORK/MAIN.KAV"
grep -aq "secretg" "$WORK/syslog" && fail "what was typed at the prompt reached syslog"
: >"$WORK/syslog"

# A text that holds conversions of a format is logged as written.
write_runner --syslog MAIN.KAV
start_runner
wait_for "(C) Rate 100%s%n"
keys c
[ "$(exit_status)" = 0 ] || fail "the launch of C ended with $(cat "$WORK/status")"
expect_messages "$INFO korvel: user $USER_NAME launched selection C \"Rate 100%s%n\" of $WORK/MAIN.KAV"
: >"$WORK/syslog"

# A Quick Setup addition.
write_runner --syslog MAIN.KAV
start_runner
wait_for "(B) Show date"
quick_setup_add "C:\\$DOS_WORK\\GAMES" "Chess" "chess -x"
expect_messages "$NOTICE korvel: user $USER_NAME added selection \"Chess\" (command \"chess -x\" in \"C:\\$DOS_WORK\\GAMES\") to $WORK/MAIN.KAV"
kill "$(korvel_pid)"
exit_status >/dev/null
: >"$WORK/syslog"

# Four wrong master passwords ("key" with the shift 01) and the lockout.
printf '%s\r\n' '0lfz1^LOCKED MENU^1^14^3^0^7^1^15^11^14^1^' '^Item^ECHO item^' >"$WORK/LOCKED.KAV"
write_runner --syslog LOCKED.KAV
start_runner
lock_out
expect_messages "$NOTICE korvel: user $USER_NAME gave a wrong master password (try 1 of 4) for $WORK/LOCKED.KAV
$NOTICE korvel: user $USER_NAME gave a wrong master password (try 2 of 4) for $WORK/LOCKED.KAV
$NOTICE korvel: user $USER_NAME gave a wrong master password (try 3 of 4) for $WORK/LOCKED.KAV
$NOTICE korvel: user $USER_NAME gave a wrong master password (try 4 of 4) for $WORK/LOCKED.KAV
$WARNING korvel: user $USER_NAME locked out of $WORK/LOCKED.KAV after 4 wrong master passwords"
grep -aq "wrong[1-4]" "$WORK/syslog" && fail "a typed master password reached syslog"
kill "$(korvel_pid)"
exit_status >/dev/null
: >"$WORK/syslog"

# An idle logout.
write_runner --syslog --idle-logout 2 MAIN.KAV
start_runner
wait_for "(B) Show date"
[ "$(exit_status)" = 3 ] || fail "the idle logout ended with $(cat "$WORK/status")"
expect_messages "$INFO korvel: user $USER_NAME logged out after 2 seconds without a key in $WORK/MAIN.KAV"
echo "syslog passed"
