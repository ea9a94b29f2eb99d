#!/bin/bash
# Quick Setup in a real terminal: F4 and Esc leave the menu file alone; F4,
# the three fields filled in, a menu file picked from the list and Y append
# one selection line (CR LF) to it and make the program's folder; the menu
# comes back and still launches.
SOCKET=qs
. "$(dirname "$0")/e2e_lib.sh"
export LANG=C.UTF-8

# The menu files, code page 437 with CR LF: the third selection's text has
# an e acute (82h), which must come through the append unchanged.
printf '%s\r\n' '^QS TEST MENU^1^14^3^0^7^1^15^11^14^1^' \
    '^Write notes^ECHO OFF^ECHO notes^' \
    '^Show date^ECHO OFF^date^' >"$WORK/MAIN.KAV"
printf '^Caf\202 list^ECHO caf\202^\r\n' >>"$WORK/MAIN.KAV"
printf '%s\r\n' '^ALPHA^1^14^3^0^7^1^15^11^14^1^' >"$WORK/ALPHA.KAV"
cp "$WORK/MAIN.KAV" "$WORK/main.orig"
cp "$WORK/ALPHA.KAV" "$WORK/alpha.orig"

# The typed path (the work folder, a drive and \PROGS\EDIT) must fit the
# 68-character field.
set_dos_work

start "$BIN_DIR/korvel MAIN.KAV; echo ENDED-WITH-\$?; sleep 60"
wait_for "QS TEST MENU"
wait_for "(B) Show date"

# F4, then Esc in the first field: nothing written, the menu back.
keys F4
wait_for "Quick Setup Screen - press Esc to Quit"
wait_for "Present drive\\path is   C:\\$DOS_WORK"
wait_for "Enter drive\\path program will be run on:"
wait_for "C:\\lotus"
keys Escape
wait_gone "Quick Setup Screen"
wait_for "(A) Write notes"
cmp -s "$WORK/MAIN.KAV" "$WORK/main.orig" || fail "Esc changed MAIN.KAV"

# F4 again, every field filled in.
keys F4
wait_for "Enter drive\\path program will be run on:"
clear_field 8
type_field "C:\\$DOS_WORK\\PROGS\\EDIT"
keys Enter
wait_for "Enter program description:"
clear_field 11
type_field "Text editor"
keys Enter
wait_for "Enter run program:"
clear_field 5
type_field "vi notes.txt"
keys Enter

# The list of menu files, sorted: ALPHA, then MAIN.
wait_for "MENU FILES"
wait_for "ALPHA   .KAV"
wait_for "MAIN    .KAV"
wait_for "Select the \`menu file', to which the above information"
keys Down
keys Enter
wait_for "Menu to add to:"
wait_for "Is this correct  [ Y/N ]"
screen | grep -qF "MENU FILES" && fail "the list stayed on the screen"
keys y

wait_gone "Quick Setup Screen"
wait_for "QS TEST MENU"
wait_for "(C) Caf"
[ -d "$WORK/PROGS/EDIT" ] || fail "PROGS\\EDIT was not made"
{
    cat "$WORK/main.orig"
    printf '%s\r\n' "^Text editor^ECHO OFF^C:^CD\\$DOS_WORK\\PROGS\\EDIT ^vi notes.txt^C:^CD\\$DOS_WORK^MENU MAIN.KAV^"
} >"$WORK/main.expected"
cmp -s "$WORK/MAIN.KAV" "$WORK/main.expected" ||
    fail "MAIN.KAV is $(od -An -c "$WORK/MAIN.KAV" | tail -4)"
cmp -s "$WORK/ALPHA.KAV" "$WORK/alpha.orig" || fail "ALPHA.KAV changed"

# The menu in memory is as loaded (no fourth selection) and still launches.
screen | grep -qF "(D)" && fail "the new selection showed before a reload"
keys b
wait_for "ENDED-WITH-0"
grep -q "date" "$WORK/TEMP.BAT" || fail "TEMP.BAT is $(od -An -c "$WORK/TEMP.BAT")"

# Started again, the menu shows the new selection.
start "$BIN_DIR/korvel MAIN.KAV; sleep 60"
wait_for "(D) Text editor"
echo "quick setup passed"
