#!/bin/bash
# A selection whose text is empty shows a blank row, yet its letter still
# chooses it: the calling script runs its commands.  Enter on that blank
# row only beeps, and the menu stays.
SOCKET=notext
. "$(dirname "$0")/e2e_lib.sh"

printf '%s\r\n' '^NO TEXT CHECK^1^14^3^0^7^1^15^11^14^1^' '^Write notes^echo notes>notes.txt^' \
    '^^echo chosen>chosen.txt^' '^Show date^date^' >"$WORK/MAIN.KAV"

start "$BIN_DIR/menu MAIN.KAV; echo ENDED-WITH-\$?; sleep 60"
wait_for "NO TEXT CHECK"
wait_for "(C) Show date"
on_screen "(B)" && fail "selection B shows a text"

# Up from A reaches C, Up again the blank row of B.  Enter there only
# beeps: F1 after it still opens the help screen, and nothing ran.
keys Up Up Enter F1
wait_for "Make your selection by:"
on_screen "ENDED-WITH" && fail "Enter on the blank row ended the menu"
[ -e "$WORK/chosen.txt" ] && fail "Enter on the blank row chose B"
keys Escape
wait_for "(C) Show date"

keys b
wait_file "$WORK/chosen.txt"
wait_for "ENDED-WITH-0"
[ "$(cat "$WORK/chosen.txt")" = "chosen" ] || fail "chosen.txt holds $(cat "$WORK/chosen.txt")"
[ -e "$WORK/notes.txt" ] && fail "A ran too"
echo "letter without text passed"
