#!/bin/bash
# korvel --syslog in a real terminal, its messages received on a datagram
# socket that the test listens on at /dev/log (in a mount namespace of its
# own, so the machine's logger is not touched): the exact audit line and
# priority (facility authpriv) of a refused selection password, a launch
# (with the login's session id, and one of a text holding %s%n, logged as
# written), guesses piped in as one line with their few tries, a Quick
# Setup addition, four wrong master passwords and the lockout, an idle
# logout, a menu file refused at start, a folder named with an escape
# sequence; nothing typed at a password prompt; nothing without the
# option.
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
wait_out_pause 1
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
wait_out_pause 1
keys b
[ "$(exit_status)" = 0 ] || fail "the launch ended with $(cat "$WORK/status")"
expect_messages "$NOTICE korvel: wrong password user=$USER_NAME selection=A text=Payroll tries=1 menu=$WORK/MAIN.KAV
$INFO korvel: launch user=$USER_NAME selection=B text=\"Show date\" menu=$WORK/MAIN.KAV"
grep -aq "secretg" "$WORK/syslog" && fail "what was typed at the prompt reached syslog"
: >"$WORK/syslog"

# Guesses piped in as fast as the terminal takes them, for 7 seconds: the
# pause after each wrong one lets only a few through, and they make one
# line with their count, sent when the session's next launch comes.
RUN_ENV="KORVEL_SESSION=5eed0c0ffee" write_runner --syslog MAIN.KAV
start_runner
wait_for "(B) Show date"
until_time=$((SECONDS + 7))
while [ $SECONDS -lt $until_time ]; do keys -l "a12345678a87654321a11223344"; done
wait_out_pause 4
keys b
[ "$(exit_status)" = 0 ] || fail "the launch after the guesses ended with $(cat "$WORK/status")"
wait_until "no launch line: $(syslog_messages)" grep -aq "launch session" "$WORK/syslog"
tries=$(syslog_messages | sed -n 's/.* tries=\([0-9]*\) .*/\1/p')
[ -n "$tries" ] && [ "$tries" -ge 2 ] && [ "$tries" -le 4 ] ||
    fail "7 seconds of piped guesses got ${tries:-no} tries: $(syslog_messages)"
expect_messages "$NOTICE korvel: wrong password session=5eed0c0ffee user=$USER_NAME selection=A text=Payroll tries=$tries menu=$WORK/MAIN.KAV
$INFO korvel: launch session=5eed0c0ffee user=$USER_NAME selection=B text=\"Show date\" menu=$WORK/MAIN.KAV"
: >"$WORK/syslog"

# A text that holds conversions of a format is logged as written.
write_runner --syslog MAIN.KAV
start_runner
wait_for "(C) Rate 100%s%n"
keys c
[ "$(exit_status)" = 0 ] || fail "the launch of C ended with $(cat "$WORK/status")"
expect_messages "$INFO korvel: launch user=$USER_NAME selection=C text=\"Rate 100%s%n\" menu=$WORK/MAIN.KAV"
: >"$WORK/syslog"

# A Quick Setup addition.
write_runner --syslog MAIN.KAV
start_runner
wait_for "(B) Show date"
quick_setup_add "C:\\$DOS_WORK\\GAMES" "Chess" "chess -x"
# In quotes, each backslash of the folder doubled.
folder=$(printf '%s' "C:\\$DOS_WORK\\GAMES" | sed 's/\\/\\\\/g')
expect_messages "$NOTICE korvel: selection added user=$USER_NAME text=Chess command=\"chess -x\" folder=\"$folder\" menu=$WORK/MAIN.KAV"
kill "$(korvel_pid)"
exit_status >/dev/null
: >"$WORK/syslog"

# Four wrong master passwords ("key" with the shift 01) and the lockout.
printf '%s\r\n' '0lfz1^LOCKED MENU^1^14^3^0^7^1^15^11^14^1^' '^Item^ECHO item^' >"$WORK/LOCKED.KAV"
write_runner --syslog LOCKED.KAV
start_runner
lock_out
expect_messages "$NOTICE korvel: wrong master password user=$USER_NAME tries=4 menu=$WORK/LOCKED.KAV
$WARNING korvel: lockout user=$USER_NAME tries=4 menu=$WORK/LOCKED.KAV"
grep -aq "wrong[1-4]" "$WORK/syslog" && fail "a typed master password reached syslog"
kill "$(korvel_pid)"
exit_status >/dev/null
: >"$WORK/syslog"

# An idle logout.
write_runner --syslog --idle-logout 2 MAIN.KAV
start_runner
wait_for "(B) Show date"
[ "$(exit_status)" = 3 ] || fail "the idle logout ended with $(cat "$WORK/status")"
expect_messages "$INFO korvel: idle logout user=$USER_NAME seconds=2 menu=$WORK/MAIN.KAV"
: >"$WORK/syslog"

# A menu file refused at start says why, so that a login that ends before
# the menu can be told apart.
write_runner --syslog NOTES.TXT
start_runner
[ "$(exit_status)" = 1 ] || fail "a name without KAV ended with $(cat "$WORK/status")"
expect_messages "$WARNING korvel: menu file refused user=$USER_NAME menu=$WORK/NOTES.TXT reason=\"does not end in KAV\""
: >"$WORK/syslog"
printf '%s\r\n' '^BROKEN^1^14^3^0^7^1^15^11^14^1^' '' '^Item^ECHO item^' >"$WORK/BROKEN.KAV"
write_runner --syslog BROKEN.KAV
start_runner
[ "$(exit_status)" = 1 ] || fail "a malformed menu ended with $(cat "$WORK/status")"
expect_messages "$WARNING korvel: menu file refused user=$USER_NAME menu=$WORK/BROKEN.KAV line=2 reason=\"empty line\""
: >"$WORK/syslog"

# A folder named with an escape sequence: its path reaches the log with
# the control code as its glyph, and no escape byte at all.
odd=$'X\e[2J'
mkdir "$WORK/$odd"
cp "$WORK/MAIN.KAV" "$WORK/$odd/MAIN.KAV"
write_runner --syslog "$odd/MAIN.KAV"
start_runner
wait_for "(B) Show date"
keys b
[ "$(exit_status)" = 0 ] || fail "the launch in the odd folder ended with $(cat "$WORK/status")"
expect_messages "$INFO korvel: launch user=$USER_NAME selection=B text=\"Show date\" menu=$WORK/X←[2J/MAIN.KAV"
grep -aq $'\e' "$WORK/syslog" && fail "an escape byte reached syslog"
echo "syslog passed"
