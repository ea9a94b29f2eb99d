#!/bin/bash
# The Ansible example of examples/ansible run as an administrator runs it,
# with Debian's ansible-core, against this machine (-c local), as root: it
# installs the package built from this tree, puts a good menu file in place,
# writes login.conf and makes a user whose shell is korvel-login, who then
# gets that menu at login.  Run again it changes nothing.  A broken menu
# file is refused by korvel --check and the good one stays.  Skipped where
# it cannot run (not root, no dpkg or ansible-playbook).
SOCKET=korvel-ansible
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/package_lib.sh"
[ "$(id -u)" = 0 ] || skip "the playbook installs the package and makes a user on this machine, which needs root"
require_package_tools ansible-playbook
LOGIN_USER=kvansible$$
finish() {
    tmux -L "$SOCKET" kill-server 2>/dev/null || true
    if id "$LOGIN_USER" >/dev/null 2>&1; then
        for pid in $(pgrep -u "$LOGIN_USER"); do kill -KILL "$pid" 2>/dev/null; done
        userdel -r "$LOGIN_USER" 2>/dev/null || userdel "$LOGIN_USER"
    fi
    purge_installed_package
    cleanup
}
trap finish EXIT
claim_package
build_package
id "$LOGIN_USER" >/dev/null 2>&1 && skip "a user $LOGIN_USER exists already"

# The user must reach the menu folder below the work folder.
chmod 711 "$WORK"
MENU_DIR="$WORK/srv"
cp -r "$SRC_DIR/examples/ansible" "$WORK/ansible"
printf '[korvel_servers]\nlocalhost ansible_python_interpreter=/usr/bin/python3\n' >"$WORK/inventory"
printf '%s\r\n' '^BROKEN MENU^1^14^3^0^7^1^15^11^14^3^' '' '^Never shown^@ECHO OFF^' >"$WORK/BROKEN.KAV"
export ANSIBLE_LOCAL_TEMP="$WORK/ansible-tmp" ANSIBLE_REMOTE_TEMP="$WORK/ansible-tmp"
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0
# Runs the playbook with a menu file; its output is in $WORK/play.log.
play() {
    ansible-playbook -i "$WORK/inventory" -c local "$WORK/ansible/korvel.yml" \
        -e "korvel_deb=$DEB" -e "korvel_deb_copy=$WORK/korvel.deb" -e "korvel_user=$LOGIN_USER" \
        -e "korvel_menu_dir=$MENU_DIR" -e "korvel_menu_src=$1" >"$WORK/play.log" 2>&1
}
recap() { grep -E '^localhost +:' "$WORK/play.log"; }

PACKAGE_INSTALLED_HERE=yes
play "$WORK/ansible/files/MAIN.KAV" || { cat "$WORK/play.log"; fail "the playbook failed on the good menu file"; }
[ "$(package_state)" = "ii " ] || fail "the playbook did not install korvel: '$(package_state)'"
cmp -s "$WORK/ansible/files/MAIN.KAV" "$MENU_DIR/MAIN.KAV" || fail "the menu file was not put in place"
[ "$(stat -c '%U %a' "$MENU_DIR" "$MENU_DIR/MAIN.KAV" | tr '\n' ' ')" = "root 755 root 644 " ] ||
    fail "the menu folder and file are $(stat -c '%U %a' "$MENU_DIR" "$MENU_DIR/MAIN.KAV" | tr '\n' ' ')"
settings=$(grep -v '^#' /etc/korvel/login.conf)
[ "$settings" = "menu = $MENU_DIR/MAIN.KAV
idle-logout = 900
commands = refuse
syslog = yes" ] || fail "login.conf holds: $settings"
[ "$(getent passwd "$LOGIN_USER" | cut -d: -f7)" = /usr/bin/korvel-login ] ||
    fail "the user's shell is '$(getent passwd "$LOGIN_USER" | cut -d: -f7)'"

play "$WORK/ansible/files/MAIN.KAV" || { cat "$WORK/play.log"; fail "the second run failed"; }
recap | grep -q 'changed=0 ' || fail "the second run changed something: $(recap)"

# The broken file is checked on the server and refused; the good one stays.
play "$WORK/BROKEN.KAV" && { cat "$WORK/play.log"; fail "the playbook installed a broken menu file"; }
grep -q 'failed to validate' "$WORK/play.log" || { cat "$WORK/play.log"; fail "the refusal does not say that validation failed"; }
grep -q ':2: error: empty line' "$WORK/play.log" || { cat "$WORK/play.log"; fail "the refusal does not give korvel --check's error"; }
cmp -s "$WORK/ansible/files/MAIN.KAV" "$MENU_DIR/MAIN.KAV" || fail "the good menu file was replaced"

# The user the playbook made logs in to the menu it installed, and its
# last selection ends the login.
start_sized 80 24 "su - $LOGIN_USER; echo LOGIN-ENDED; sleep 60"
wait_for "STAFF MENU"
wait_for "(C) Log out"
keys c
wait_for "LOGIN-ENDED"
echo "ansible passed"
