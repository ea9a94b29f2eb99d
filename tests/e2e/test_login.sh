#!/bin/bash
# The login menu set up as an administrator would, through the installed
# package: the korvel package built from this tree and installed, a user
# account made for the test with korvel-login as its login shell,
# /etc/korvel/login.conf naming a root-owned menu with idle-logout = 6, and
# an ssh login to an sshd that the test starts on a loopback port with its
# own host key and the README's Match block, the client in tmux at 80 x 24.
# The test runs in a mount namespace of its own, in which it listens for
# syslog on a /dev/log of its own (private_mounts.sh); sshd runs there too,
# so that the sessions log to the test.
#
# Shown: ssh with a command, scp, sftp and port forwarding are refused,
# and logged with the command asked; ssh -T is told to use ssh -t; the menu
# appears, its start logged with the client's address and port; F4 only
# beeps under --no-setup; Ctrl+C, Ctrl+Z and Ctrl+\ do not get out; a
# selection runs in the read-only menu folder, with the login's own PATH and
# SHELL whatever the user's ~/.pam_environment says, and the menu comes
# back, and its launch is in syslog; the selections run contained (awk's
# system() cannot start a shell); once the connection is dropped no
# process of the user is left and the private TEMP.BAT folder is gone; a
# session left alone ends by itself after 6 s, logged too, with nothing of
# the user left.  An unknown terminal type and a menu folder that everyone
# may write end the login with korvel-login's line.  A second user who
# knows the account's password gets
# only the menu from su: not with su -s /bin/sh or su -m (korvel-login is
# not in /etc/shells), and not with programs of that user's own first on
# PATH.
SOCKET=login
. "$(dirname "$0")/private_mounts.sh" "$@"
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/package_lib.sh"
require_package_tools ssh ssh-keygen sftp scp pgrep /usr/sbin/sshd

# The pane's size; 80 x 24 is the size of most terminal windows.
ROWS=24
LOGIN_USER=kvlogin$$
MENU_DIR=/srv/korvel-login-test
PASSWORD="menu-$$-password"
SSHD_PID=
# What korvel-login and korvel say and end with.
REFUSAL="This account has only a menu: it runs no commands."
IDLE_STATUS=3

user_processes() { pgrep -u "$LOGIN_USER"; }
# The private folders of the user's menu, in /tmp.
private_folders() { find /tmp -maxdepth 1 -name 'korvel.*' -user "$LOGIN_USER"; }

finish() {
    tmux -L "$SOCKET" kill-server 2>/dev/null || true
    [ -n "$SSHD_PID" ] && kill "$SSHD_PID" 2>/dev/null
    # The user's processes, by their ids, before the account goes.
    if id "$LOGIN_USER" >/dev/null 2>&1; then
        for pid in $(user_processes); do kill -KILL "$pid" 2>/dev/null; done
        private_folders | xargs -r rm -rf
        userdel -r "$LOGIN_USER" 2>/dev/null || userdel "$LOGIN_USER"
    fi
    purge_installed_package
    release_private_mounts
    cleanup
}
trap finish EXIT
claim_package
build_package
id "$LOGIN_USER" >/dev/null 2>&1 && skip "a user $LOGIN_USER exists already"

# korvel's messages, as "PRIORITY korvel: TEXT" with the session id
# made ID; 86 is authpriv (10 x 8) at the level info (6), 85 at notice.
# wait_syslog waits for korvel's line TEXT of the login.
normal_ids() { sed -E 's/ session=[0-9a-f]{16}/ session=ID/'; }
syslog_has() { syslog_messages | normal_ids | grep -qxF "86 korvel: $1"; }
wait_syslog() {
    eventually syslog_has "$1" || fail "syslog never got \"$1\"; it got:
$(syslog_messages)"
}
listen_to_syslog

# The administrator's part: the package, login.conf, a root-owned menu
# folder the user can read (in this namespace only), and the account with
# korvel-login as its shell.  Containment has the tests of korvel-batch;
# this one is about the login.
install_package
chmod 711 "$WORK"
writable_folder "$MENU_DIR"
chmod 755 "$MENU_DIR"
printf '%s\r\n' \
    '^LOGIN TEST MENU^1^14^3^0^7^1^15^11^14^3^' \
    '^Who am I^ECHO OFF^id -un > "$HOME/RAN.TXT"^env > "$HOME/ENV.TXT"^ECHO Selection ran.^PAUSE^MENU MAIN.KAV^' \
    '^Wait^ECHO OFF^ECHO Waiting.^PAUSE^MENU MAIN.KAV^' \
    '^Escape^ECHO OFF^awk "BEGIN { system(\"id -un > $HOME/ESCAPED.TXT\") }"^ECHO Escape tried.^PAUSE^MENU MAIN.KAV^' \
    >"$MENU_DIR/MAIN.KAV"
chmod 644 "$MENU_DIR/MAIN.KAV"
cat >/etc/korvel/login.conf <<CONF
# The login test's menu.
menu = $MENU_DIR/MAIN.KAV
idle-logout = 6
commands = refuse
syslog = yes
CONF
useradd -m -s /usr/bin/korvel-login "$LOGIN_USER" || fail "useradd failed"
echo "$LOGIN_USER:$PASSWORD" | chpasswd || fail "chpasswd failed"
HOME_DIR=$(getent passwd "$LOGIN_USER" | cut -d: -f6)
/usr/bin/korvel-login --check --user "$LOGIN_USER" >/dev/null || fail "korvel-login --check refused the test's settings"

# The attacker's programs, named as the ones a login shell might start
# through PATH; each leaves a mark.  The user's ~/.pam_environment (read
# by sshd's pam_env) puts them first on PATH and names a shell.
mkdir -m 755 "$WORK/mine"
for program in stat sed dirname readlink menu korvel id env sh; do
    printf '#!/bin/sh\ntouch %s/mine/RAN\n' "$WORK" >"$WORK/mine/$program"
    chmod 755 "$WORK/mine/$program"
done
cat >"$HOME_DIR/.pam_environment" <<PAMENV
PATH DEFAULT=$WORK/mine:/usr/bin:/bin
SHELL DEFAULT=/bin/sh
LESSOPEN DEFAULT=|$WORK/mine/sh
LD_LIBRARY_PATH DEFAULT=$WORK/mine
PAMENV
chown "$LOGIN_USER:" "$HOME_DIR/.pam_environment"
[ -z "$(private_folders)" ] || fail "folders of an earlier user with the same id are in /tmp: $(private_folders)"

# The user's key, and an sshd of the test's own on a free loopback port,
# with the README's Match User block for the user.
mkdir -m 700 "$WORK/ssh" "$HOME_DIR/.ssh"
ssh-keygen -q -t ed25519 -N '' -f "$WORK/ssh/client" || fail "ssh-keygen failed"
ssh-keygen -q -t ed25519 -N '' -f "$WORK/ssh/host" || fail "ssh-keygen failed"
cp "$WORK/ssh/client.pub" "$HOME_DIR/.ssh/authorized_keys"
chown -R "$LOGIN_USER:" "$HOME_DIR/.ssh"
chmod 600 "$HOME_DIR/.ssh/authorized_keys"
mkdir -p /run/sshd
# The block's own criterion (a user, a group) is made this user.
match_block=$(sed -n '/^    Match \(User\|Group\) /,/^$/p' "$SRC_DIR/README.md" | sed 's/^    //; s/^Match .*/Match User '"$LOGIN_USER"'/')
echo "$match_block" | grep -q '^Match User ' || fail "the README gives no Match block for sshd"

start_sshd() {
    local port=$1
    cat >"$WORK/ssh/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $WORK/ssh/host
PidFile $WORK/ssh/sshd.pid
AuthorizedKeysFile .ssh/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin no
AllowUsers $LOGIN_USER
UsePAM yes
AcceptEnv LANG LC_*
Subsystem sftp /usr/lib/openssh/sftp-server
$match_block
CONFIG
    /usr/sbin/sshd -D -e -f "$WORK/ssh/sshd_config" 2>>"$WORK/ssh/log" &
    SSHD_PID=$!
    # Up once it answers on the port; gone when the port was taken.
    for _ in $(seq 50); do
        kill -0 "$SSHD_PID" 2>/dev/null || { SSHD_PID=; return 1; }
        grep -q "Server listening" "$WORK/ssh/log" && return 0
        sleep 0.1
    done
    return 1
}
PORT=$((20000 + $$ % 20000))
until start_sshd $PORT; do
    PORT=$((PORT + 1))
    [ $PORT -gt $((20000 + $$ % 20000 + 5)) ] && { cat "$WORK/ssh/log"; skip "sshd could not run here (its log is above)"; }
done
SSH_OPTIONS="-4 -F /dev/null -i $WORK/ssh/client -o BatchMode=yes -o StrictHostKeyChecking=no \
-o UserKnownHostsFile=$WORK/ssh/known_hosts -o LogLevel=ERROR"
SSH="ssh $SSH_OPTIONS -p $PORT -o SendEnv=LANG"

# A command, a copy either way and a forwarded port: each refused, the
# command with one line and status 1.
output=$($SSH "$LOGIN_USER@localhost" 'echo COMMAND-RAN > RAN.TXT; echo COMMAND-RAN' </dev/null 2>&1)
status=$?
[ $status = 1 ] && [ "$output" = "$REFUSAL" ] ||
    fail "a login with a command ended with $status and said: $(printf %q "$output")"
echo upload >"$WORK/upload.txt"
echo "put $WORK/upload.txt" | sftp $SSH_OPTIONS -P $PORT -b - "$LOGIN_USER@localhost" >"$WORK/sftp.log" 2>&1 &&
    fail "sftp was let in: $(cat "$WORK/sftp.log")"
scp -O $SSH_OPTIONS -P $PORT "$WORK/upload.txt" "$LOGIN_USER@localhost:" >"$WORK/scp.log" 2>&1 &&
    fail "scp was let in: $(cat "$WORK/scp.log")"
[ ! -e "$HOME_DIR/upload.txt" ] && [ ! -e "$HOME_DIR/RAN.TXT" ] || fail "a file reached the user's home folder"
# korvel-login's lines of a kind, the session id made ID.
login_line() { syslog_messages | grep -E " korvel: login $1" | normal_ids; }
wait_until "the refused command was not logged: $(syslog_messages)" test "$(login_line refused | head -1)" = \
    "85 korvel: login refused a command session=ID user=$LOGIN_USER command=\"echo COMMAND-RAN > RAN.TXT; echo COMMAND-RAN\""
login_line started | head -1 | grep -qE "^86 korvel: login started session=ID user=$LOGIN_USER tty=none client=127\.0\.0\.1 port=[0-9]+$" ||
    fail "the start was logged as: $(login_line started | head -1)"
# Without a terminal the menu cannot run, and the user is told what to do
# (after the system's message of the day).
output=$($SSH -T "$LOGIN_USER@localhost" </dev/null 2>&1 | tail -1; exit "${PIPESTATUS[0]}")
status=$?
[ $status = 1 ] && [ "$output" = "korvel-login: this account has only a menu, which needs a terminal: log in with ssh -t" ] ||
    fail "ssh -T ended with $status and said: $output"
timeout 20 $SSH -N -o ExitOnForwardFailure=yes -R 127.0.0.1:0:127.0.0.1:$PORT "$LOGIN_USER@localhost" \
    >"$WORK/forward.log" 2>&1 </dev/null
[ $? = 255 ] || fail "a remote port forwarding was not refused: $(cat "$WORK/forward.log")"

# A terminal login in a pane of 80 x ROWS; the pane says how it ended.
login() {
    start_sized 80 "$ROWS" "LANG=C.UTF-8 $SSH -t $LOGIN_USER@localhost; echo LOGIN-ENDED-\$?; sleep 60"
    wait_for "LOGIN TEST MENU"
    wait_for "(B) Wait"
}
wait_no_user_processes() {
    wait_until "processes of $LOGIN_USER were left: $(ps -o pid=,args= -u "$LOGIN_USER" | tr '\n' ';')" \
        sh -c "! pgrep -u $LOGIN_USER >/dev/null"
}

login
# The keys that end or stop a program at a shell are ordinary keys here.
keys C-c
keys C-z
keys 'C-\'
keys Down
sleep 0.5
off_screen "LOGIN-ENDED" || fail "a control key got out of the menu"
on_screen "LOGIN TEST MENU" || fail "the menu went away after the control keys"

# A selection runs, in the menu folder the user cannot write, with TEMP.BAT
# in a private folder of the user's; the menu comes back, and syslog has
# the launch.
keys a
wait_for "Selection ran."
[ "$(cat "$HOME_DIR/RAN.TXT")" = "$LOGIN_USER" ] || fail "the selection did not run as $LOGIN_USER"
# The login's environment, not the one ~/.pam_environment asked for.
wait_written "$HOME_DIR/ENV.TXT"
grep -qx "PATH=/usr/local/bin:/usr/bin:/bin" "$HOME_DIR/ENV.TXT" && grep -qx "SHELL=/bin/false" "$HOME_DIR/ENV.TXT" &&
    ! grep -qE "^(LESSOPEN|LD_LIBRARY_PATH)=" "$HOME_DIR/ENV.TXT" || fail "the selection's environment was: $(cat "$HOME_DIR/ENV.TXT")"
[ ! -e "$WORK/mine/RAN" ] || fail "a program of the user's PATH ran"
folder=$(private_folders)
[ -n "$folder" ] || fail "no private folder of $LOGIN_USER in /tmp"
[ "$(stat -c %a "$folder")" = 700 ] || fail "the private folder $folder has mode $(stat -c %a "$folder")"
[ ! -e "$MENU_DIR/TEMP.BAT" ] || fail "TEMP.BAT was written into the menu folder"
wait_syslog "launch session=ID user=$LOGIN_USER selection=A text=\"Who am I\" menu=$MENU_DIR/MAIN.KAV"
keys Enter
wait_for "LOGIN TEST MENU"
off_screen "write protect" || fail "the read-only menu folder gave the write-protect error"

# The selections run contained: awk's system() cannot start a shell, and
# awk itself goes on to its end.
keys c
wait_for "Escape tried."
[ ! -e "$HOME_DIR/ESCAPED.TXT" ] || fail "awk's system() started a shell in a contained login"
keys Enter
wait_for "LOGIN TEST MENU"

# The connection dropped at the menu: nothing of the user is left.
tmux -L "$SOCKET" kill-session
wait_no_user_processes
[ -z "$(private_folders)" ] || fail "the private folder was left: $(private_folders)"

# Dropped during a selection, by killing the client.
login
keys b
wait_for "Waiting."
client=$(pgrep -f -x "$SSH -t $LOGIN_USER@localhost" | head -1)
[ -n "$client" ] || fail "the ssh client was not found"
kill -KILL "$client"
wait_no_user_processes
[ -z "$(private_folders)" ] || fail "the private folder was left after a selection: $(private_folders)"

# F4 only beeps under --no-setup: the bell goes out and no Quick Setup
# screen comes.
login
tmux -L "$SOCKET" pipe-pane -o "cat > $WORK/output"
keys F4
wait_until "F4 did not ring the bell" grep -q $'\a' "$WORK/output"
sleep 0.5
off_screen "Quick Setup" || fail "F4 opened Quick Setup under --no-setup"
on_screen "LOGIN TEST MENU" || fail "the menu went away after F4"
tmux -L "$SOCKET" kill-session
wait_no_user_processes

# Left alone, the session ends by itself 6 s after the menu started, with
# the idle logout's status, and nothing of the user is left.
login
shown=$(date +%s)
ended_by_itself() { on_screen "LOGIN-ENDED-"; }
eventually ended_by_itself || fail "the session was still there $E2E_WAIT s after the menu showed"
on_screen "LOGIN-ENDED-$IDLE_STATUS" || fail "the idle session did not end with status $IDLE_STATUS"
[ $(($(date +%s) - shown)) -ge 5 ] || fail "the session ended $(($(date +%s) - shown)) s after the menu showed, before 6 s idle"
wait_no_user_processes
[ -z "$(private_folders)" ] || fail "the private folder was left after the idle logout: $(private_folders)"
wait_syslog "idle logout session=ID user=$LOGIN_USER seconds=6 menu=$MENU_DIR/MAIN.KAV"

# Through ssh too, the login ends before the menu with one line of
# korvel-login's: on an unknown terminal type, and on a menu folder that
# everyone may write.
refused_login() {
    start_sized 80 "$ROWS" "$1 $SSH -t $LOGIN_USER@localhost; echo LOGIN-ENDED-\$?; sleep 60"
    wait_for "LOGIN-ENDED-1"
    on_screen "korvel-login: $2" || fail "the login did not say: korvel-login: $2"
    off_screen "LOGIN TEST MENU" || fail "the menu started"
    tmux -L "$SOCKET" kill-session
}
refused_login "TERM=no-such-term" "unknown terminal type 'no-such-term'"
chmod 777 "$MENU_DIR"
refused_login "" "$MENU_DIR: everyone may write it (mode 777)"
chmod 755 "$MENU_DIR"
wait_no_user_processes

# A second user who knows the password: su -s /bin/sh and su -m give the
# menu, not a shell; so does su with that user's programs first on PATH.
su_login() {
    rm -f "$HOME_DIR/RAN.TXT" "$HOME_DIR/ENV.TXT"
    start_sized 80 "$ROWS" "$1 setpriv --reuid=nobody --regid=nogroup --clear-groups su $2 $LOGIN_USER; echo LOGIN-ENDED-\$?; sleep 60"
    wait_for "Password:"
    keys "$PASSWORD" Enter
    wait_for "LOGIN TEST MENU"
    keys a
    wait_for "Selection ran."
    [ "$(cat "$HOME_DIR/RAN.TXT")" = "$LOGIN_USER" ] || fail "su $2 ran the selection as $(cat "$HOME_DIR/RAN.TXT")"
    wait_written "$HOME_DIR/ENV.TXT"
    grep -qx "PATH=/usr/local/bin:/usr/bin:/bin" "$HOME_DIR/ENV.TXT" || fail "su $2 gave the selection: $(cat "$HOME_DIR/ENV.TXT")"
    [ ! -e "$WORK/mine/RAN" ] || fail "su $2 ran a program of the caller's PATH"
    tmux -L "$SOCKET" kill-session
    wait_no_user_processes
}
su_login "" "-s /bin/sh"
su_login "" "-m"
su_login "PATH=$WORK/mine:\$PATH" ""
echo "login passed"
