#!/bin/bash
# The master lock in a real terminal: four wrong tries lock the menu for
# good ("GOTCHA"), no key gets out of it, Ctrl+C and Ctrl+\ included, and a
# signal from outside still ends it with the terminal's modes restored.
SOCKET=korvel-master-lock
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

# The master password "gate", stored with the shift 00.
printf '%s\r\n' '0gate0^Locked Menu^1^14^3^0^7^1^15^11^14^1^' '^Editor^ECHO EDIT^' > "$WORK/MAIN.KAV"

write_runner MAIN.KAV
start_runner
lock_out
keys_read 4 -l gate
keys_read 4 Enter C-c 'C-\' Escape
# Nothing is to change on the screen, so there is nothing to wait for: a
# moment for what the keys would do once read (Escape takes the Esc delay).
sleep 0.3
screen | grep -qF "Locked Menu" && fail "a key got past the lockout"
screen | grep -qF "GOTCHA" || fail "the lockout left the screen"
[ -e "$WORK/status" ] && fail "the program ended from the keyboard with $(cat "$WORK/status")"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM ended with $(cat "$WORK/status")"
modes_restored || fail "the terminal modes differ after the lockout"
[ ! -e "$WORK/TEMP.BAT" ] || fail "the lockout wrote TEMP.BAT"

# The right password at the first try opens the menu.
start_runner
wait_for "Enter password:"
keys -l gate
keys Enter
wait_for "(A) Editor"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM on the menu ended with $(cat "$WORK/status")"
echo "master lock passed"
