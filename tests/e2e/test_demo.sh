#!/bin/bash
# A person's walk through the demo menu by way of the calling script: the
# menu, help, an explanation, a selection that runs a command and comes
# back, and the selection that leaves.
SOCKET=korvel-demo
. "$(dirname "$0")/e2e_lib.sh"
cp "$SRC_DIR"/examples/*.KAV "$WORK/"

start "$BIN_DIR/menu MAIN.KAV; echo ENDED-WITH-\$?; sleep 60"
wait_for "KORVEL DEMO"
wait_for "(P) Leave the menu"
screen | grep -qE "$CLOCK_PATTERN" || fail "no clock on the menu"

# Row 2 holds the running clock; every other row must come back as it was.
menu_rows() { screen_with_colours | sed 2d; }
before=$(menu_rows)
keys F1
wait_for "HELP SCREEN"
wait_for "F3 = Displays Calendar"
keys Escape
wait_gone "HELP SCREEN"
[ "$(menu_rows)" = "$before" ] || fail "the menu did not come back unchanged after help"

keys F2
wait_for "Shows the date and time of this machine."
keys Enter
wait_gone "Shows the date and time of this machine."

keys h
wait_for "A line with the date was added to NOTES.TXT."
wait_for "Press any key to continue . . ."
[ -s "$WORK/NOTES.TXT" ] || fail "the selection's command did not run"
keys Enter
wait_for "KORVEL DEMO"

keys p
wait_for "Goodbye."
wait_for "ENDED-WITH-0"
echo "demo walk passed"
