#!/bin/bash
# korvel-login as an administrator sets it up, with its login.conf in place
# in a mount namespace of the test's own (an overlay on the settings'
# folder, so the machine's own is never touched) and a /dev/log that the
# test listens on:
# - starts with -c (ssh with a command, scp, sftp) are refused with one
#   line and status 1 unless "commands = allow", and run nothing;
# - a settings file it cannot take ends the login with a message naming the
#   file and line, without a menu or a shell;
# - a login shows the menu of the file "menu" names, in its folder, with
#   Quick Setup off; a selection runs and the menu comes back; a selection
#   that runs longer than the idle time is not cut short; the idle logout
#   ends the login with status 3; the launches and the logout are in syslog.
SOCKET=korvel-login
. "$(dirname "$0")/private_mounts.sh" "$@"
. "$(dirname "$0")/e2e_lib.sh"
trap 'release_private_mounts; cleanup' EXIT
export LANG=C.UTF-8

LOGIN="$BIN_DIR/korvel-login"
CONF=$(sed -n "s/^conf='\(.*\)'$/\1/p" "$LOGIN")
[ -n "$CONF" ] || fail "korvel-login names no settings file"
writable_folder "$(dirname "$CONF")"
rm -f "$CONF"
REFUSAL="This account has only a menu: it runs no commands."

# Writes the settings file, root's and mode 644 unless told otherwise.
settings() {
    rm -rf "$CONF"
    printf '%b' "$1" >"$CONF"
    chown root:root "$CONF"
    chmod 644 "$CONF"
}

# Runs korvel-login without a terminal; its status, standard output and
# error in $WORK/status, out and err.
run_login() {
    HOME="$WORK/home" "$LOGIN" "$@" </dev/null >"$WORK/out" 2>"$WORK/err"
    echo $? >"$WORK/status"
}
expect_refusal() {
    run_login -c "$1"
    [ "$(cat "$WORK/status")" = 1 ] || fail "-c '$1' ended with $(cat "$WORK/status")"
    [ "$(cat "$WORK/err")" = "$REFUSAL" ] || fail "-c '$1' said: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "-c '$1' printed: $(cat "$WORK/out")"
}

# Without the file, and with every key commented as installed, the
# defaults hold: commands are refused, ssh's, scp's and sftp's alike.
mkdir -p "$WORK/home"
for commands in "touch $WORK/RAN" "scp -t /tmp" "/usr/lib/openssh/sftp-server"; do
    expect_refusal "$commands"
done
settings "$(cat "$SRC_DIR/caller/login.conf")"
expect_refusal "touch $WORK/RAN"
[ ! -e "$WORK/RAN" ] || fail "a refused command ran"

settings "commands = allow\n"
run_login -c 'echo $((40 + 2))'
[ "$(cat "$WORK/status")" = 0 ] && [ "$(cat "$WORK/out")" = 42 ] ||
    fail "commands = allow gave $(cat "$WORK/status"): $(cat "$WORK/out") $(cat "$WORK/err")"
# The longest idle time korvel takes is taken here too.
settings "commands = allow\nidle-logout = 999999999\n"
run_login -c 'echo $((40 + 2))'
[ "$(cat "$WORK/status")" = 0 ] && [ "$(cat "$WORK/out")" = 42 ] ||
    fail "idle-logout = 999999999 gave $(cat "$WORK/status"): $(cat "$WORK/out") $(cat "$WORK/err")"

# Settings it cannot take: the message names the file and line, and
# neither a command nor the menu starts.
check_refused_settings() {
    local message=$1
    for start in "-c true" ""; do
        # shellcheck disable=SC2086
        run_login $start
        [ "$(cat "$WORK/status")" = 1 ] || fail "'$start' under bad settings ended with $(cat "$WORK/status")"
        [ "$(cat "$WORK/err")" = "korvel-login: $message" ] ||
            fail "'$start' under bad settings said: $(cat "$WORK/err") (not: korvel-login: $message)"
    done
}
while IFS='|' read -r text message; do
    settings "$text"
    check_refused_settings "$CONF$message"
done <<'CASES'
idle = 5\n|:1: unknown key 'idle'
# a comment\n\ncommands = maybe\n|:3: 'commands' takes refuse or allow, not 'maybe'
syslog = yes\nsyslog=no\n|:2: 'syslog' is set a second time
just words\n|:1: not a 'key = value' line
  idle-logout =  5s  \n|:1: 'idle-logout' takes a number of seconds, not '5s'
idle-logout = 1234567890\n|:1: 'idle-logout' takes at most 999999999 seconds
idle-logout = 1000000000\n|:1: 'idle-logout' takes at most 999999999 seconds
menu =\n|:1: 'menu' needs a menu file
= refuse\n|:1: no key before '='
syslog = yes # on\n|:1: 'syslog' takes yes or no, not 'yes # on'
CASES
for mode in 666 664 602 620; do
    settings "commands = allow\n"
    chmod "$mode" "$CONF"
    check_refused_settings "$CONF: others than root may write it (mode $mode)"
done
settings "commands = allow\n"
chown nobody "$CONF"
check_refused_settings "$CONF: not owned by root"
rm -f "$CONF"
mkdir "$CONF"
check_refused_settings "$CONF: not a regular file"
rmdir "$CONF"
ln -s /dev/null "$CONF"
check_refused_settings "$CONF: not a regular file"
rm -f "$CONF"
# A folder that others may write: the file could be moved away.
settings "commands = allow\n"
chmod 777 "$(dirname "$CONF")"
check_refused_settings "$(dirname "$CONF"): others than root may write it (mode 777)"
chmod 755 "$(dirname "$CONF")"
# A file the user cannot read: korvel-login run as nobody.
if command -v setpriv >/dev/null 2>&1; then
    settings "commands = allow\n"
    chmod 600 "$CONF"
    output=$(HOME=/ setpriv --reuid=nobody --regid=nogroup --clear-groups "$LOGIN" -c true 2>&1 </dev/null)
    status=$?
    [ $status = 1 ] && [ "$output" = "korvel-login: $CONF: cannot be read" ] ||
        fail "an unreadable file gave $status: $output"
fi

# A login in a terminal, with syslog on.
listen_to_syslog
mkdir -p "$WORK/home/office"
printf '%s\r\n' '^OFFICE MENU^1^14^3^0^7^1^15^11^14^1^' \
    '^Where am I^ECHO OFF^pwd >where.txt^MENU OFFICE.KAV^' \
    '^Slow work^ECHO OFF^sleep 5^touch slow.done^MENU OFFICE.KAV^' >"$WORK/home/office/OFFICE.KAV"
settings "# the office menu\nmenu = ~/office/OFFICE.KAV\nidle-logout = 3\nsyslog = yes\n"
start "HOME=$WORK/home $LOGIN; echo LOGIN-ENDED-\$?; sleep 60"
wait_for "OFFICE MENU"
keys F4
sleep 0.5
off_screen "Quick Setup" || fail "F4 opened Quick Setup under korvel-login"
keys a
wait_until "the selection did not run" test -e "$WORK/home/office/where.txt"
[ "$(cat "$WORK/home/office/where.txt")" = "$WORK/home/office" ] ||
    fail "the selection ran in $(cat "$WORK/home/office/where.txt")"
wait_for "(B) Slow work"
# Longer than the idle time, and not cut short.
keys b
wait_gone "OFFICE MENU"
sleep 4
off_screen "LOGIN-ENDED" || fail "the login ended while a selection ran"
wait_until "the slow selection did not finish" test -e "$WORK/home/office/slow.done"
wait_for "OFFICE MENU"
started=$(date +%s)
wait_for "LOGIN-ENDED-3"
idle=$(($(date +%s) - started))
[ $idle -ge 2 ] || fail "the idle logout came after $idle seconds, not 3"
on_screen "korvel: idle logout: no key for 3 seconds" || fail "no line about the idle logout"
user=$(id -un)
expected="86 korvel: launch user=$user selection=A text=\"Where am I\" menu=$WORK/home/office/OFFICE.KAV
86 korvel: launch user=$user selection=B text=\"Slow work\" menu=$WORK/home/office/OFFICE.KAV
86 korvel: idle logout user=$user seconds=3 menu=$WORK/home/office/OFFICE.KAV"
wait_until "syslog got: $(syslog_messages)" test "$(syslog_messages)" = "$expected"

# syslog = no: nothing is sent.
: >"$WORK/syslog"
settings "menu = office/OFFICE.KAV\nidle-logout = 1\nsyslog = no\n"
start "HOME=$WORK/home $LOGIN; echo LOGIN-ENDED-\$?; sleep 60"
wait_for "OFFICE MENU"
wait_for "LOGIN-ENDED-3"
[ -z "$(syslog_messages)" ] || fail "syslog = no sent: $(syslog_messages)"
echo "korvel-login passed"
