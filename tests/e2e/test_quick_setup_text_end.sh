#!/bin/bash
# Quick Setup on a menu file written in a Linux editor: UTF-8, its last
# line without a line end, and a Ctrl+Z after it.  The file gains exactly
# one line, before the Ctrl+Z, with the typed e acute as UTF-8; started
# through the calling script, the new selection runs what was typed.
SOCKET=qstext
. "$(dirname "$0")/e2e_lib.sh"
export LANG=C.UTF-8

printf '%s\r\n' '^QUICK SETUP ENDS^1^14^3^0^7^1^15^11^14^1^' '^Write notes^ECHO notes^' >"$WORK/MAIN.KAV"
printf '^Show date (heute gr\303\274n)^date^\032' >>"$WORK/MAIN.KAV"
cp "$WORK/MAIN.KAV" "$WORK/main.orig"

set_dos_work

start "$BIN_DIR/korvel MAIN.KAV; echo ENDED-WITH-\$?; sleep 60"
wait_for "QUICK SETUP ENDS"
wait_for "(A) Write notes"

quick_setup_add "C:\\$DOS_WORK\\TOOLS" "Coffee list" "printf Café>out.txt"
wait_for "(A) Write notes"

# One line more: the last line ended first, the new line, then the Ctrl+Z.
{
    head -c -1 "$WORK/main.orig"
    printf '\r\n%s\r\n\032' "^Coffee list^ECHO OFF^C:^CD\\$DOS_WORK\\TOOLS ^printf Café>out.txt^C:^CD\\$DOS_WORK^MENU MAIN.KAV^"
} >"$WORK/main.expected"
cmp -s "$WORK/MAIN.KAV" "$WORK/main.expected" ||
    fail "MAIN.KAV is $(od -An -c "$WORK/MAIN.KAV" | tail -6)"
iconv -f UTF-8 -t UTF-8 "$WORK/MAIN.KAV" >/dev/null || fail "MAIN.KAV is no longer UTF-8"
[ -d "$WORK/TOOLS" ] || fail "TOOLS was not made"

# Through the calling script the new third selection runs in TOOLS and
# comes back to the menu.
start "$BIN_DIR/menu MAIN.KAV; sleep 60"
wait_for "(C) Coffee list"
keys c
wait_file "$WORK/TOOLS/out.txt"
wait_for "QUICK SETUP ENDS"
[ "$(cat "$WORK/TOOLS/out.txt")" = "Café" ] || fail "out.txt holds $(od -An -c "$WORK/TOOLS/out.txt")"
echo "quick setup text end passed"
