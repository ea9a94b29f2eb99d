#!/bin/bash
# korvel-login as an administrator sets it up, with its settings in place
# in a mount namespace of the test's own (an overlay on the settings'
# folder, so the machine's own is never touched) and a /dev/log that the
# test listens on:
# - starts with -c (ssh with a command, scp, sftp) are refused with one
#   line and status 1 unless "commands = allow", run nothing, and are
#   logged with the command asked; an allowed command gets the login's
#   environment, built from nothing, whatever the caller set;
# - a settings file it cannot take (a line, its owner or mode, a link, a
#   folder that others may write, a drop-in of login.d) ends the login with
#   a message naming the file and line, without a menu or a shell, and a
#   syslog line; --check tells every problem and is silent on sound ones;
# - sections and drop-ins: --check --user shows what a user gets;
# - a menu file in a folder that others may write, or that a user owns,
#   is refused with one line naming the path and who may write it, and a
#   syslog line, even while that user swaps a root-owned folder in and out
#   (RENAME_EXCHANGE); a missing menu folder gives korvel-login's line only;
# - no terminal, an unknown terminal type and a kernel without Landlock
#   (under contain = yes) end the login with a message saying what to do;
# - a login shows the menu of the file "menu" names, in its folder, with
#   Quick Setup off, the environment built from nothing; a selection runs
#   and the menu comes back; the idle logout ends the login with status 3;
#   every line of the login carries its session id.
SOCKET=korvel-login
. "$(dirname "$0")/private_mounts.sh" "$@"
. "$(dirname "$0")/e2e_lib.sh"
trap 'release_private_mounts; cleanup' EXIT
export LANG=C.UTF-8

LOGIN="$BIN_DIR/korvel-login"
CONF=$("$LOGIN" --help | sed -n 's|^\(/.*/login\.conf\) and .*|\1|p')
[ -n "$CONF" ] || fail "korvel-login --help names no settings file"
CONF_DIR=$(dirname "$CONF")
writable_folder "$CONF_DIR"
rm -rf "$CONF" "$CONF_DIR/login.d" "$CONF_DIR/MAIN.KAV"
chmod 755 "$CONF_DIR"
REFUSAL="This account has only a menu: it runs no commands."
USER_NAME=$(id -un)

# Writes a settings file (login.conf unless named), root's and mode 644.
settings() {
    local file=${2:-$CONF}
    rm -rf "$file"
    printf '%b' "$1" >"$file"
    chown root:root "$file"
    chmod 644 "$file"
}

# Runs korvel-login without a terminal; its status, standard output and
# error in $WORK/status, out and err.
run_login() {
    "$LOGIN" "$@" </dev/null >"$WORK/out" 2>"$WORK/err"
    echo $? >"$WORK/status"
}
expect_refusal() {
    run_login -c "$1"
    [ "$(cat "$WORK/status")" = 1 ] || fail "-c '$1' ended with $(cat "$WORK/status")"
    [ "$(cat "$WORK/err")" = "$REFUSAL" ] || fail "-c '$1' said: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "-c '$1' printed: $(cat "$WORK/out")"
}

# korvel-login's own lines received, the session id made ID and the
# terminal TTY; sessions() lists the ids in order.
normal_ids() { sed -E 's/ session=[0-9a-f]{16}/ session=ID/; s| tty=/dev/pts/[0-9]+| tty=TTY|'; }
login_lines() { syslog_messages | grep -E '^[0-9]+ korvel: login ' | normal_ids; }
sessions() { syslog_messages | grep -oE ' session=[0-9a-f]{16}' | uniq; }
expect_lines() {
    wait_until "syslog got:
$(login_lines)
not:
$1" test "$(login_lines)" = "$1"
}
started="86 korvel: login started session=ID user=$USER_NAME tty=none"
listen_to_syslog

# Without the file, and with every key commented as installed, the
# defaults hold: commands are refused, ssh's, scp's and sftp's alike, and
# each refusal is logged with what was asked (ssh's under a ForceCommand).
for commands in "touch $WORK/RAN" "scp -t /tmp" "/usr/lib/openssh/sftp-server"; do
    expect_refusal "$commands"
done
settings "$(cat "$SRC_DIR/caller/login.conf")"
SSH_ORIGINAL_COMMAND="rm -rf ~" expect_refusal "touch $WORK/RAN"
[ ! -e "$WORK/RAN" ] || fail "a refused command ran"
expect_lines "$started
85 korvel: login refused a command session=ID user=$USER_NAME command=\"touch $WORK/RAN\"
$started
85 korvel: login refused a command session=ID user=$USER_NAME command=\"scp -t /tmp\"
$started
85 korvel: login refused a command session=ID user=$USER_NAME command=/usr/lib/openssh/sftp-server
$started
85 korvel: login refused a command session=ID user=$USER_NAME command=\"rm -rf ~\""
[ "$(sessions | sort -u | wc -l)" = 4 ] || fail "the four logins did not get four session ids: $(sessions)"

# An allowed command runs with the login's environment alone: what the
# caller (or PAM) set does not get through.
settings "commands = allow\n"
PATH="$WORK/mine:$PATH" SHELL=/bin/sh HOME=/tmp LD_LIBRARY_PATH="$WORK/mine" ENV="$WORK/rc" BASH_ENV="$WORK/rc" \
    IFS=/ LESSOPEN="|$WORK/mine/x %s" KORVEL_SESSION=0123456789abcdef TZ=UTC SSH_CONNECTION="10.1.2.3 50022 10.1.2.4 22" \
    run_login -c 'echo $((40 + 2)); env | LC_ALL=C sort'
home=$(getent passwd "$USER_NAME" | cut -d: -f6)
[ "$(cat "$WORK/status")" = 0 ] && [ "$(head -1 "$WORK/out")" = 42 ] ||
    fail "commands = allow gave $(cat "$WORK/status"): $(cat "$WORK/out") $(cat "$WORK/err")"
environment=$(tail -n +2 "$WORK/out" | grep -v '^PWD=' | sed -E 's/^KORVEL_SESSION=[0-9a-f]{16}$/KORVEL_SESSION=ID/')
[ "$environment" = "HOME=$home
KORVEL_SESSION=ID
LANG=C.UTF-8
LOGNAME=$USER_NAME
PATH=/usr/local/bin:/usr/bin:/bin
SHELL=$LOGIN
SSH_CONNECTION=10.1.2.3 50022 10.1.2.4 22
TERM=xterm-256color
TZ=UTC
USER=$USER_NAME" ] || fail "the command's environment was:
$environment"
forget_syslog
SSH_CONNECTION="10.1.2.3 50022 10.1.2.4 22" run_login -c true
expect_lines "86 korvel: login started session=ID user=$USER_NAME tty=none client=10.1.2.3 port=50022"
# The longest idle time korvel takes is taken here too.
settings "commands = allow\nidle-logout = 999999999\n"
run_login -c 'echo $((40 + 2))'
[ "$(cat "$WORK/status")" = 0 ] && [ "$(cat "$WORK/out")" = 42 ] ||
    fail "idle-logout = 999999999 gave $(cat "$WORK/status"): $(cat "$WORK/out") $(cat "$WORK/err")"

# Settings it cannot take: the message names the file and line, neither a
# command nor the menu starts, and the reason is logged; --check tells it
# the same way.
check_refused_settings() {
    local message=$1 start
    for start in "-c true" ""; do
        forget_syslog
        # shellcheck disable=SC2086
        run_login $start
        [ "$(cat "$WORK/status")" = 1 ] || fail "'$start' under bad settings ended with $(cat "$WORK/status")"
        [ "$(cat "$WORK/err")" = "korvel-login: $message" ] ||
            fail "'$start' under bad settings said: $(cat "$WORK/err") (not: korvel-login: $message)"
        detail=$(printf '%s' "$message" | sed 's/["\\]/\\&/g')
        expect_lines "85 korvel: login ended before the menu session=ID user=$USER_NAME reason=settings detail=\"$detail\""
    done
    "$LOGIN" --check >"$WORK/check.out" 2>"$WORK/check.err"
    [ $? = 1 ] && [ ! -s "$WORK/check.out" ] && [ "$(cat "$WORK/check.err")" = "$message" ] ||
        fail "--check on bad settings said: $(cat "$WORK/check.out" "$WORK/check.err") (not: $message)"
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
[group staff\n|:1: a section is '[group NAME]' or '[user NAME]', not '[group staff'
contain = maybe\n|:1: 'contain' takes yes or no, not 'maybe'
CASES
for mode in 666 664 602 620; do
    settings "commands = allow\n"
    chmod "$mode" "$CONF"
    case $mode in 666|602) who=everyone ;; *) who="group root" ;; esac
    check_refused_settings "$CONF: $who may write it (mode $mode), not root alone"
done
settings "commands = allow\n"
chown nobody "$CONF"
check_refused_settings "$CONF: user nobody may write it (mode 644), not root alone"
rm -f "$CONF"
mkdir "$CONF"
check_refused_settings "$CONF: not a regular file"
rmdir "$CONF"
# A link, even to a file of root's, is not followed.
settings "commands = allow\n" "$WORK/other.conf"
ln -s "$WORK/other.conf" "$CONF"
check_refused_settings "$CONF: a symbolic link, which is not followed"
rm -f "$CONF"
# A folder that others may write: the file could be swapped.
settings "commands = allow\n"
chmod 777 "$CONF_DIR"
check_refused_settings "$CONF_DIR: everyone may write it (mode 777), not root alone"
chmod 755 "$CONF_DIR"
chown nobody "$CONF_DIR"
check_refused_settings "$CONF_DIR: user nobody may write it (mode 755), not root alone"
chown root "$CONF_DIR"
# A drop-in is read as login.conf is, after it.
mkdir -m 755 "$CONF_DIR/login.d"
settings "commands = allow\n"
settings "# the web role\n\nidle = 5\n" "$CONF_DIR/login.d/20-web.conf"
check_refused_settings "$CONF_DIR/login.d/20-web.conf:3: unknown key 'idle'"
settings "syslog = no\n" "$CONF_DIR/login.d/20-web.conf"
chmod 666 "$CONF_DIR/login.d/20-web.conf"
check_refused_settings "$CONF_DIR/login.d/20-web.conf: everyone may write it (mode 666), not root alone"
rm -f "$CONF_DIR/login.d/20-web.conf"
chmod 775 "$CONF_DIR/login.d"
check_refused_settings "$CONF_DIR/login.d: group root may write it (mode 775), not root alone"
chmod 755 "$CONF_DIR/login.d"
# A file the user cannot read: korvel-login run as nobody.
settings "commands = allow\n"
chmod 600 "$CONF"
output=$(setpriv --reuid=nobody --regid=nogroup --clear-groups "$LOGIN" -c true 2>&1 </dev/null)
status=$?
[ $status = 1 ] && [ "$output" = "korvel-login: $CONF: cannot be read" ] ||
    fail "an unreadable file gave $status: $output"

# --check tells every problem of every file, each with its line; sound
# settings give nothing and 0; FILE is checked in login.conf's place.
settings "idle = 5\nsyslog = yes\nsyslog = no\n"
settings "[user]\n" "$CONF_DIR/login.d/10-ops.conf"
"$LOGIN" --check 2>"$WORK/check.err"
[ $? = 1 ] && [ "$(cat "$WORK/check.err")" = "$CONF:1: unknown key 'idle'
$CONF:3: 'syslog' is set a second time
$CONF_DIR/login.d/10-ops.conf:1: a section is '[group NAME]' or '[user NAME]', not '[user]'" ] ||
    fail "--check told: $(cat "$WORK/check.err")"
rm -f "$CONF_DIR/login.d/10-ops.conf"
settings "menu = $CONF_DIR/office/OFFICE.KAV\n" "$WORK/candidate.conf"
output=$("$LOGIN" --check "$WORK/candidate.conf" 2>&1) && [ -z "$output" ] ||
    fail "--check on a sound FILE said: $output"
"$LOGIN" --check --bogus >"$WORK/usage.out" 2>&1
[ $? = 2 ] && grep -q '^Usage: korvel-login' "$WORK/usage.out" || fail "an unknown option gave: $(cat "$WORK/usage.out")"
for option in -c --check --user --help --version; do
    "$LOGIN" --help | grep -q -- "^ *$option " || fail "--help does not list $option"
done

# Sections and drop-ins: a user's section beats a group's, which beats the
# defaults; drop-ins are read after login.conf, in name order.
mkdir -m 755 "$CONF_DIR/office"
printf '%s\r\n' '^OFFICE MENU^1^14^3^0^7^1^15^11^14^1^' \
    '^Where am I^ECHO OFF^pwd >where.txt^env >env.txt^MENU OFFICE.KAV^' \
    '^Slow work^ECHO OFF^sleep 5^touch slow.done^MENU OFFICE.KAV^' >"$CONF_DIR/office/OFFICE.KAV"
chmod 644 "$CONF_DIR/office/OFFICE.KAV"
settings "menu = $CONF_DIR/office/OFFICE.KAV\nidle-logout = 900\n[group nogroup]\nidle-logout = 60\ncontain = no\n"
settings "[group nogroup]\nidle-logout = 30\n[user nobody]\nallow-exec = /usr/bin/groff /usr/bin/less\n" \
    "$CONF_DIR/login.d/50-kiosk.conf"
settings "[group root]\nselection-idle-logout = 600\n" "$CONF_DIR/login.d/60-root.conf"
"$LOGIN" --check --user nobody >"$WORK/check.out" 2>"$WORK/check.err"
status=$?
[ "$(cat "$WORK/check.out")" = "menu = $CONF_DIR/office/OFFICE.KAV
idle-logout = 30
selection-idle-logout = 0
commands = refuse
syslog = yes
contain = no
allow-exec = /usr/bin/groff /usr/bin/less" ] || fail "--check --user nobody showed: $(cat "$WORK/check.out")"
[ $status = 0 ] && [ ! -s "$WORK/check.err" ] || fail "--check --user nobody said ($status): $(cat "$WORK/check.err")"
"$LOGIN" --check --user root | grep -qx "selection-idle-logout = 600" || fail "root's group section was not taken"
"$LOGIN" --check --user no-such-user-here >/dev/null 2>"$WORK/check.err"
[ $? = 1 ] && [ "$(cat "$WORK/check.err")" = "korvel-login: no user 'no-such-user-here'" ] ||
    fail "an unknown user gave: $(cat "$WORK/check.err")"
# The user's menu is checked as a login takes it: the path, then korvel.
printf '%s\r\n' '^BROKEN^1^14^3^0^7^1^15^11^14^1^' '' >"$CONF_DIR/office/BROKEN.KAV"
settings "menu = $CONF_DIR/office/BROKEN.KAV\n"
"$LOGIN" --check --user root >/dev/null 2>"$WORK/check.err"
[ $? = 1 ] && [ "$(cat "$WORK/check.err")" = "$CONF_DIR/office/BROKEN.KAV:2: error: empty line" ] ||
    fail "a broken menu gave: $(cat "$WORK/check.err")"
rm -f "$CONF_DIR/login.d"/*.conf

# The menu file and every folder above it: refused as the settings are,
# with one line naming the path and who may write it, and a syslog line.
# A login in a terminal (script gives it one) that passes the path would
# start the menu, which timeout ends.
menu_login() {
    forget_syslog
    timeout 10 script -qec "$LOGIN" /dev/null >"$WORK/out" 2>&1 </dev/null
    echo $? >"$WORK/status"
    tr -d '\r' <"$WORK/out" >"$WORK/err"
}
expect_menu_refused() {
    local reason=$1 message=$2
    menu_login
    [ "$(cat "$WORK/status")" = 1 ] || fail "a login with $message ended with $(cat "$WORK/status"): $(cat "$WORK/err")"
    [ "$(cat "$WORK/err")" = "korvel-login: $message" ] || fail "a login said: $(cat "$WORK/err") (not: korvel-login: $message)"
    expect_lines "86 korvel: login started session=ID user=$USER_NAME tty=TTY
85 korvel: login ended before the menu session=ID user=$USER_NAME reason=$reason detail=\"$message\""
}
mkdir -p "$CONF_DIR/open/menu"
cp "$CONF_DIR/office/OFFICE.KAV" "$CONF_DIR/open/menu/MAIN.KAV"
settings "menu = $CONF_DIR/open/menu/MAIN.KAV\ncontain = no\n"
chmod 777 "$CONF_DIR/open"
expect_menu_refused menu-path "$CONF_DIR/open: everyone may write it (mode 777), not root alone"
chmod 755 "$CONF_DIR/open"
chown nobody "$CONF_DIR/open/menu"
expect_menu_refused menu-path "$CONF_DIR/open/menu: user nobody may write it (mode 755), not root alone"
chown root "$CONF_DIR/open/menu"
chown nobody "$CONF_DIR/open/menu/MAIN.KAV"
expect_menu_refused menu-path "$CONF_DIR/open/menu/MAIN.KAV: user nobody may write it (mode 644), not root alone"
settings "menu = $CONF_DIR/none/MAIN.KAV\ncontain = no\n"
expect_menu_refused menu-path "$CONF_DIR/none: no such folder"
settings "menu = $CONF_DIR/office/NONE.KAV\ncontain = no\n"
expect_menu_refused menu-file "$CONF_DIR/office/NONE.KAV: no such file"

# The user swaps a root-owned menu folder with one of the user's own in a
# folder the user may write, as fast as the kernel lets it: no login ever
# gets past that folder.
race="$CONF_DIR/race"
mkdir -m 755 "$race" "$race/good" "$race/bad"
cp "$CONF_DIR/office/OFFICE.KAV" "$race/good/MAIN.KAV"
printf '%s\r\n' '^THE USER MENU^1^14^3^0^7^1^15^11^14^1^' '^Shell^/bin/sh^' >"$race/bad/MAIN.KAV"
chown -R nobody "$race" "$race/bad"
chown -R root "$race/good"
settings "menu = $race/good/MAIN.KAV\ncontain = no\n"
setpriv --reuid=nobody --regid=nogroup --clear-groups "$BIN_DIR/swap_folders" "$race/good" "$race/bad" 8 \
    >"$WORK/swaps" 2>&1 &
swapper=$!
tries=0
while kill -0 $swapper 2>/dev/null; do
    menu_login
    [ "$(cat "$WORK/status")" = 1 ] &&
        [ "$(cat "$WORK/err")" = "korvel-login: $race: user nobody may write it (mode 755), not root alone" ] ||
        fail "a login during the swaps ended with $(cat "$WORK/status"): $(cat "$WORK/err")"
    tries=$((tries + 1))
done
wait $swapper || fail "the swaps failed: $(cat "$WORK/swaps")"
[ "$tries" -ge 20 ] && [ "$(cat "$WORK/swaps")" -ge 1000 ] ||
    fail "only $tries logins against $(cat "$WORK/swaps") swaps"

# No terminal (ssh -T), an unknown terminal type, no Landlock.
settings "menu = $CONF_DIR/office/OFFICE.KAV\n"
forget_syslog
run_login
[ "$(cat "$WORK/status")" = 1 ] &&
    [ "$(cat "$WORK/err")" = "korvel-login: this account has only a menu, which needs a terminal: log in with ssh -t" ] ||
    fail "a login without a terminal said ($(cat "$WORK/status")): $(cat "$WORK/err")"
expect_lines "$started
85 korvel: login ended before the menu session=ID user=$USER_NAME reason=no-terminal"
unknown="unknown terminal type 'no-such-term': 'infocmp no-such-term' shows whether this machine knows it; installing the package ncurses-term adds many types, or log in with TERM=xterm-256color"
TERM=no-such-term menu_login
[ "$(cat "$WORK/status")" = 1 ] && [ "$(cat "$WORK/err")" = "korvel-login: $unknown" ] ||
    fail "an unknown terminal type gave ($(cat "$WORK/status")): $(cat "$WORK/err")"
expect_lines "86 korvel: login started session=ID user=$USER_NAME tty=TTY
85 korvel: login ended before the menu session=ID user=$USER_NAME reason=terminal-type detail=no-such-term"
nolandlock="this kernel offers no Landlock, so the menu's programs cannot be contained: the login is refused (contain = no in login.conf would run them uncontained)"
forget_syslog
timeout 10 script -qec "$BIN_DIR/without_landlock $LOGIN" /dev/null </dev/null | tr -d '\r' >"$WORK/err"
[ "${PIPESTATUS[0]}" = 1 ] && [ "$(cat "$WORK/err")" = "korvel-login: $nolandlock" ] ||
    fail "a contained login without Landlock said: $(cat "$WORK/err")"
expect_lines "86 korvel: login started session=ID user=$USER_NAME tty=TTY
85 korvel: login ended before the menu session=ID user=$USER_NAME reason=no-landlock"

# A login in a terminal, started with an environment of the attacker's
# choosing, with syslog on; its selections run contained, the default.
settings "# the office menu\nmenu = $CONF_DIR/office/OFFICE.KAV\nidle-logout = 3\nsyslog = yes\n"
forget_syslog
start "PATH=$WORK/mine:\$PATH SHELL=/bin/sh LD_LIBRARY_PATH=$WORK/mine BASH_ENV=$WORK/rc LESSOPEN='|x %s' $LOGIN; echo LOGIN-ENDED-\$?; sleep 60"
wait_for "OFFICE MENU"
keys F4
sleep 0.5
off_screen "Quick Setup" || fail "F4 opened Quick Setup under korvel-login"
keys a
wait_until "the selection did not run" test -s "$CONF_DIR/office/env.txt"
[ "$(cat "$CONF_DIR/office/where.txt")" = "$CONF_DIR/office" ] ||
    fail "the selection ran in $(cat "$CONF_DIR/office/where.txt")"
# (A contained selection gets a SHELL that starts nothing unnamed.)
grep -qx "PATH=/usr/local/bin:/usr/bin:/bin" "$CONF_DIR/office/env.txt" &&
    grep -qx "SHELL=/bin/false" "$CONF_DIR/office/env.txt" &&
    ! grep -qE '^(LD_LIBRARY_PATH|BASH_ENV|LESSOPEN)=' "$CONF_DIR/office/env.txt" ||
    fail "the selection's environment was: $(cat "$CONF_DIR/office/env.txt")"
session=$(sed -n 's/^KORVEL_SESSION=//p' "$CONF_DIR/office/env.txt")
wait_for "(B) Slow work"
shown_at=$(date +%s)
wait_for "LOGIN-ENDED-3"
idle=$(($(date +%s) - shown_at))
[ $idle -ge 2 ] || fail "the idle logout came after $idle seconds, not 3"
on_screen "korvel: idle logout: no key for 3 seconds" || fail "no line about the idle logout"
# korvel-login's and korvel's lines of the login (the menu's own lines
# are the menu's tests'), each with the login's one session id.
expected="86 korvel: login started session=ID user=$USER_NAME tty=TTY
86 korvel: launch session=ID user=$USER_NAME selection=A text=\"Where am I\" menu=$CONF_DIR/office/OFFICE.KAV
86 korvel: idle logout session=ID user=$USER_NAME seconds=3 menu=$CONF_DIR/office/OFFICE.KAV"
shown() { syslog_messages | grep -E '^[0-9]+ korvel: (login |launch |idle logout )' | normal_ids; }
wait_until "syslog got: $(shown)" test "$(shown)" = "$expected"
[ "$(sessions)" = " session=$session" ] || fail "the login's lines carry the sessions $(sessions), not $session:
$(syslog_messages)"

# syslog = no: nothing is sent.
forget_syslog
settings "menu = $CONF_DIR/office/OFFICE.KAV\nidle-logout = 1\nsyslog = no\n"
start "$LOGIN; echo LOGIN-ENDED-\$?; sleep 60"
wait_for "OFFICE MENU"
wait_for "LOGIN-ENDED-3"
[ -z "$(syslog_messages)" ] || fail "syslog = no sent: $(syslog_messages)"
echo "korvel-login passed"
