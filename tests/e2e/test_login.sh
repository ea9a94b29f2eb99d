#!/bin/bash
# The README's login recipe set up as an administrator would, through a real
# login: a user account made for the test, its login shell korvel-login
# (with its default settings), its menu in a folder it cannot write, and an
# ssh login to an sshd that the test starts on a loopback port with its own
# host key and configuration, the client in tmux at 80 x 24.  Where sshd
# cannot run, the login is made with "su - USER" instead, and the output
# says so.
#
# Shown: the menu appears; F4 only beeps under --no-setup; Ctrl+C, Ctrl+Z
# and Ctrl+\ do not get out; a selection runs in the read-only menu folder
# and the menu comes back; once the connection is dropped no process of the
# user is left and the private TEMP.BAT folder is gone; a login with a
# command is refused and runs nothing.
SOCKET=login
. "$(dirname "$0")/e2e_lib.sh"

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: the login test makes a user account with useradd and needs root; it was not run"
    exit 0
fi

# The pane's size; 80 x 24 is the size of most terminal windows.
ROWS=${KORVEL_LOGIN_ROWS:-24}
LOGIN_USER=kvlogin$$
SSHD_PID=

user_processes() { pgrep -u "$LOGIN_USER"; }
# The private folders of the user's menu, in /tmp.
private_folders() { find /tmp -maxdepth 1 -name 'korvel.*' -user "$LOGIN_USER"; }

finish() {
    local status=$?
    tmux -L "$SOCKET" kill-server 2>/dev/null || true
    [ -n "$SSHD_PID" ] && kill "$SSHD_PID" 2>/dev/null
    # The user's processes, by their ids, before the account goes.
    if id "$LOGIN_USER" >/dev/null 2>&1; then
        for pid in $(user_processes); do kill -KILL "$pid" 2>/dev/null; done
        private_folders | xargs -r rm -rf
        userdel -r "$LOGIN_USER" 2>/dev/null || userdel "$LOGIN_USER"
    fi
    rm -rf "$WORK"
    exit $status
}
trap finish EXIT

# The administrator's part: the account with korvel-login as login shell
# (it finds menu beside itself), and a menu folder owned by root.
chmod 711 "$WORK"
useradd -m -s "$BIN_DIR/korvel-login" "$LOGIN_USER" || fail "useradd failed"
HOME_DIR=$(getent passwd "$LOGIN_USER" | cut -d: -f6)
[ -z "$(private_folders)" ] || fail "folders of an earlier user with the same id are in /tmp: $(private_folders)"
mkdir -m 755 "$HOME_DIR/menu"
printf '%s\r\n' \
    '^LOGIN TEST MENU^1^14^3^0^7^1^15^11^14^3^' \
    '^Who am I^ECHO OFF^id -un > "$HOME/RAN.TXT"^ECHO Selection ran.^read answer^MENU MAIN.KAV^' \
    '^Wait^ECHO OFF^ECHO Waiting.^read answer^MENU MAIN.KAV^' >"$HOME_DIR/menu/MAIN.KAV"
chown -R root:root "$HOME_DIR/menu"
chmod 644 "$HOME_DIR/menu/MAIN.KAV"

# The user's key, and an sshd of the test's own on a free loopback port.
mkdir -m 700 "$WORK/ssh" "$HOME_DIR/.ssh"
ssh-keygen -q -t ed25519 -N '' -f "$WORK/ssh/client" || fail "ssh-keygen failed"
ssh-keygen -q -t ed25519 -N '' -f "$WORK/ssh/host" || fail "ssh-keygen failed"
cp "$WORK/ssh/client.pub" "$HOME_DIR/.ssh/authorized_keys"
chown -R "$LOGIN_USER:" "$HOME_DIR/.ssh"
chmod 600 "$HOME_DIR/.ssh/authorized_keys"
mkdir -p /run/sshd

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

VIA=ssh
PORT=$((20000 + $$ % 20000))
until [ -x /usr/sbin/sshd ] && start_sshd $PORT; do
    PORT=$((PORT + 1))
    if [ $PORT -gt $((20000 + $$ % 20000 + 5)) ] || [ ! -x /usr/sbin/sshd ]; then VIA=su; break; fi
done
if [ $VIA = su ]; then
    echo "NOTE: sshd could not run here (see below); logging in with 'su - $LOGIN_USER' instead"
    cat "$WORK/ssh/log" 2>/dev/null
fi

SSH="ssh -4 -F /dev/null -i $WORK/ssh/client -p $PORT -o BatchMode=yes -o StrictHostKeyChecking=no \
-o UserKnownHostsFile=$WORK/ssh/known_hosts -o LogLevel=ERROR -o SendEnv=LANG"

# A login with a command is refused under the default "commands = refuse".
if [ $VIA = ssh ]; then
    output=$($SSH "$LOGIN_USER@localhost" 'echo COMMAND-RAN; id -un' </dev/null 2>&1)
else
    output=$(su - "$LOGIN_USER" -c 'echo COMMAND-RAN; id -un' </dev/null 2>&1)
fi
status=$?
[ $status = 1 ] && [ "$output" = "This account has only a menu: it runs no commands." ] ||
    fail "a login with a command gave status $status and: $(printf %q "$output")"

# A terminal login in a pane of 80 x ROWS.
login() {
    if [ $VIA = ssh ]; then
        start_sized 80 "$ROWS" "LANG=C.UTF-8 $SSH -t $LOGIN_USER@localhost; echo LOGIN-ENDED; sleep 60"
    else
        start_sized 80 "$ROWS" "su - $LOGIN_USER; echo LOGIN-ENDED; sleep 60"
    fi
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
# in a private folder of the user's; the menu comes back.
keys a
wait_for "Selection ran."
[ "$(cat "$HOME_DIR/RAN.TXT")" = "$LOGIN_USER" ] || fail "the selection did not run as $LOGIN_USER"
folder=$(private_folders)
[ -n "$folder" ] || fail "no private folder of $LOGIN_USER in /tmp"
[ "$(stat -c %a "$folder")" = 700 ] || fail "the private folder $folder has mode $(stat -c %a "$folder")"
[ ! -e "$HOME_DIR/menu/TEMP.BAT" ] || fail "TEMP.BAT was written into the menu folder"
keys Enter
wait_for "LOGIN TEST MENU"
off_screen "write protect" || fail "the read-only menu folder gave the write-protect error"

# The connection dropped at the menu: nothing of the user is left.
tmux -L "$SOCKET" kill-session
wait_no_user_processes
[ -z "$(private_folders)" ] || fail "the private folder was left: $(private_folders)"

# Dropped during a selection, by killing the client.
login
keys b
wait_for "Waiting."
if [ $VIA = ssh ]; then
    client=$(pgrep -f -x "$SSH -t $LOGIN_USER@localhost" | head -1)
    [ -n "$client" ] || fail "the ssh client was not found"
    kill -KILL "$client"
else
    tmux -L "$SOCKET" kill-session
fi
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
echo "login passed (via $VIA)"
