#!/bin/bash
# Keys sent faster than the program reads them (a paste) are all taken, not
# only the 15 the keyboard buffer holds: a master password of 30 characters
# pasted in one go, then Enter, opens the menu.
SOCKET=korvel-term-typeahead
. "$(dirname "$0")/e2e_lib.sh"

password=abcdefghijklmnopqrstuvwxyz0123
# Stored with the shift 00: the digits 0 and 0 around the text as it is.
printf '%s\r\n' "0${password}0^Paste Check^1^14^3^0^7^1^15^11^14^1^" '^Editor^ECHO EDIT^' > "$WORK/MAIN.KAV"

start "$BIN_DIR/korvel; sleep 60"
wait_for "Enter password:"
keys -l "$password"
keys Enter
wait_for "Paste Check"
wait_for "(A) Editor"
echo "typed-ahead keys passed"
