#!/bin/bash
# The Ansible example of examples/ansible run as an administrator runs it,
# with Debian's ansible-core, against this machine (-c local), as root, in
# a mount namespace of the test's own (the menu folders are an overlay
# there): it installs the package built from this tree, given by a path
# relative to the current folder, puts each role's menu file in place,
# writes login.conf and a drop-in per role and makes a user of each role,
# whose shell is korvel-login, who then gets the role's menu at login.
# Run again it changes nothing.  A broken menu file is refused by
# korvel --check and broken settings by korvel-login --check, and the good
# ones stay.  Skipped where it cannot run (not root, no dpkg or
# ansible-playbook).
SOCKET=korvel-ansible
. "$(dirname "$0")/private_mounts.sh" "$@"
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/package_lib.sh"
require_package_tools ansible-playbook
OPERATOR=kvop$$
HELPER=kvhelp$$
MENU_ROOT=/srv/korvel-ansible-test
finish() {
    tmux -L "$SOCKET" kill-server 2>/dev/null || true
    for user in $OPERATOR $HELPER; do
        id "$user" >/dev/null 2>&1 || continue
        for pid in $(pgrep -u "$user"); do kill -KILL "$pid" 2>/dev/null; done
        userdel -r "$user" 2>/dev/null || userdel "$user"
    done
    for group in menu-operators menu-support; do
        [ -e "$WORK/made-$group" ] && groupdel "$group" 2>/dev/null
    done
    purge_installed_package
    # The drop-ins the playbook wrote are no package's files.
    if [ $PACKAGE_INSTALLED_HERE = no ]; then
        rm -f /etc/korvel/login.d/operators.conf /etc/korvel/login.d/support.conf
        rmdir /etc/korvel/login.d /etc/korvel 2>/dev/null
    fi
    release_private_mounts
    cleanup
}
trap finish EXIT
claim_package
build_package
for user in $OPERATOR $HELPER; do
    id "$user" >/dev/null 2>&1 && skip "a user $user exists already"
done
# The groups the playbook makes go again, unless they were there before.
for group in menu-operators menu-support; do
    getent group "$group" >/dev/null || touch "$WORK/made-$group"
done
writable_folder "$MENU_ROOT"
rmdir "$MENU_ROOT"

cp -r "$SRC_DIR/examples/ansible" "$WORK/ansible"
printf '[korvel_servers]\nlocalhost ansible_python_interpreter=/usr/bin/python3\n' >"$WORK/inventory"
printf '%s\r\n' '^BROKEN MENU^1^14^3^0^7^1^15^11^14^3^' '' '^Never shown^@ECHO OFF^' >"$WORK/BROKEN.KAV"
export ANSIBLE_LOCAL_TEMP="$WORK/ansible-tmp" ANSIBLE_REMOTE_TEMP="$WORK/ansible-tmp"
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0
# Runs the playbook from the folder of the .deb, which it names by a
# relative path; its output is in $WORK/play.log.
play() {
    (cd "$(dirname "$DEB")" && ansible-playbook -i "$WORK/inventory" -c local "$WORK/ansible/korvel.yml" \
        -e "korvel_deb=$(basename "$DEB")" -e "korvel_deb_copy=$WORK/korvel.deb" -e "korvel_menu_root=$MENU_ROOT" -e "korvel_contain=$CONTAIN" \
        -e "{\"korvel_users\": {\"$OPERATOR\": \"operators\", \"$HELPER\": \"support\"}}" "$@") >"$WORK/play.log" 2>&1
}
CONTAIN=yes
recap() { grep -E '^localhost +:' "$WORK/play.log"; }

PACKAGE_INSTALLED_HERE=yes
play || { cat "$WORK/play.log"; fail "the playbook failed"; }
[ "$(package_state)" = "ii " ] || fail "the playbook did not install korvel: '$(package_state)'"
for role in operators support; do
    cmp -s "$WORK/ansible/files/$role.KAV" "$MENU_ROOT/$role/MAIN.KAV" || fail "the $role menu file was not put in place"
    [ "$(stat -c '%U %a' "$MENU_ROOT/$role" "$MENU_ROOT/$role/MAIN.KAV" | tr '\n' ' ')" = "root 755 root 644 " ] ||
        fail "the $role menu folder and file are $(stat -c '%U %a' "$MENU_ROOT/$role" "$MENU_ROOT/$role/MAIN.KAV" | tr '\n' ' ')"
done
[ "$(grep -v '^#' /etc/korvel/login.conf)" = "idle-logout = 900
commands = refuse
syslog = yes
contain = $CONTAIN" ] || fail "login.conf holds: $(cat /etc/korvel/login.conf)"
[ "$(grep -v '^#' /etc/korvel/login.d/support.conf)" = "[group menu-support]
menu = $MENU_ROOT/support/MAIN.KAV
idle-logout = 300" ] || fail "the support role's drop-in holds: $(cat /etc/korvel/login.d/support.conf)"
for user in $OPERATOR $HELPER; do
    [ "$(getent passwd "$user" | cut -d: -f7)" = /usr/bin/korvel-login ] ||
        fail "the shell of $user is '$(getent passwd "$user" | cut -d: -f7)'"
done
# Each user gets the role's settings, and they pass as a login takes them.
/usr/bin/korvel-login --check --user "$HELPER" >"$WORK/check.out" 2>&1 || fail "--check --user $HELPER: $(cat "$WORK/check.out")"
grep -qx "menu = $MENU_ROOT/support/MAIN.KAV" "$WORK/check.out" && grep -qx "idle-logout = 300" "$WORK/check.out" ||
    fail "$HELPER gets: $(cat "$WORK/check.out")"
/usr/bin/korvel-login --check --user "$OPERATOR" | grep -qx "menu = $MENU_ROOT/operators/MAIN.KAV" ||
    fail "$OPERATOR does not get the operators' menu"

play || { cat "$WORK/play.log"; fail "the second run failed"; }
recap | grep -q 'changed=0 ' || fail "the second run changed something: $(recap)"

# A broken menu file is checked on the server and refused; the good one stays.
play -e "{\"korvel_roles\": {\"operators\": {\"menu_src\": \"$WORK/BROKEN.KAV\"}}}" &&
    { cat "$WORK/play.log"; fail "the playbook installed a broken menu file"; }
grep -q 'failed to validate' "$WORK/play.log" || { cat "$WORK/play.log"; fail "the refusal does not say that validation failed"; }
grep -q ':2: error: empty line' "$WORK/play.log" || { cat "$WORK/play.log"; fail "the refusal does not give korvel --check's error"; }
cmp -s "$WORK/ansible/files/operators.KAV" "$MENU_ROOT/operators/MAIN.KAV" || fail "the good menu file was replaced"
# Settings that korvel-login cannot take are refused; login.conf stays.
cp /etc/korvel/login.conf "$WORK/login.conf.good"
play -e korvel_idle_logout=soon && { cat "$WORK/play.log"; fail "the playbook installed a broken login.conf"; }
grep -q "'idle-logout' takes a number of seconds, not 'soon'" "$WORK/play.log" ||
    { cat "$WORK/play.log"; fail "the refusal does not give korvel-login --check's problem"; }
cmp -s "$WORK/login.conf.good" /etc/korvel/login.conf || fail "the good login.conf was replaced"


# The users the playbook made log in to their role's menu, whose last
# selection ends the login.
for login in "$OPERATOR:OPERATOR MENU" "$HELPER:SUPPORT MENU"; do
    start_sized 80 24 "su - ${login%%:*}; echo LOGIN-ENDED; sleep 60"
    wait_for "${login#*:}"
    wait_for "(C) Log out"
    keys c
    wait_for "LOGIN-ENDED"
    tmux -L "$SOCKET" kill-server
done
echo "ansible passed"
