#!/bin/bash
# Quick Setup started through `menu` in folders whose names hold the
# shell's operators, quotes, "$" and blanks: the selection it adds runs its
# program, comes back to exactly that folder and runs nothing of the name
# (no INJ file appears anywhere, the menu of that folder comes back). A
# folder whose name holds a line end is refused with a message and its
# menu file stays as it was.
SOCKET=qsnames
. "$(dirname "$0")/e2e_lib.sh"
export LANG=C.UTF-8
set_dos_work
mkdir "$WORK/PROG"

no_injection() {
    local found
    found=$(find "$WORK" "$HOME" -maxdepth 3 -name INJ 2>/dev/null)
    [ -z "$found" ] || fail "a folder's name ran as a command: $found"
}

# Starts menu in the folder $1 (a name under $WORK) on its own MAIN.KAV,
# whose title is $2 and whose one selection loads the menu file again.
start_menu_in() {
    local folder=$WORK/$1
    mkdir "$folder"
    printf '%s\r\n' "^$2^1^14^3^0^7^1^15^11^14^1^" '^Reload^ECHO OFF^MENU MAIN.KAV^' >"$folder/MAIN.KAV"
    cp "$folder/MAIN.KAV" "$WORK/main.orig"
    export KV_FOLDER=$folder
    start "cd \"\$KV_FOLDER\" && $BIN_DIR/menu; echo ENDED-WITH-\$?; sleep 60"
    wait_for "$2"
    wait_for "(A) Reload"
}

n=0
for name in 'w;touch INJ;x' 'w$(touch INJ)x' 'w`touch INJ`x' "Ann's games" 'two  words' '$HOME' 'a&&b'; do
    n=$((n + 1))
    title="FOLDER NUMBER $n"
    rm -f "$WORK/PROG/RAN"
    start_menu_in "$name" "$title"
    # Quick Setup: the program's folder PROG, "touch RAN" run there.
    quick_setup_add "C:\\$DOS_WORK\\PROG" "Added here" "touch RAN"
    cmp -s "$WORK/$name/MAIN.KAV" "$WORK/main.orig" && fail "nothing was added in $name"
    # A loads MAIN.KAV again, which now holds the new selection; B runs it.
    keys a
    wait_for "(B) Added here"
    keys b
    wait_file "$WORK/PROG/RAN"
    wait_for "$title"
    wait_for "(B) Added here"
    on_screen "does not exist" && fail "the menu did not come back in $name"
    on_screen "ENDED-WITH" && fail "menu ended in $name"
    no_injection
done

# A line end in the folder's name: F4 refuses, any key brings the menu
# back, and the menu file is as it was.
start_menu_in $'two\nlines' "FOLDER WITH A LINE END"
keys F4
wait_for "The name of this folder holds a line end, a Ctrl+Z or a caret ^,"
wait_for "Press any key."
on_screen "Enter drive\\path program will be run on:" && fail "Quick Setup asked for a path in spite of the name"
keys y
wait_gone "Quick Setup Screen"
wait_for "(A) Reload"
cmp -s "$WORK/"$'two\nlines'"/MAIN.KAV" "$WORK/main.orig" || fail "the menu file of the refused folder changed"
no_injection
echo "PASS"
