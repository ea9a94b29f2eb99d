#!/bin/bash
# Quick Setup under a file-size limit (ulimit -f) smaller than the menu
# file: a menu whose Ctrl+Z is followed by more bytes, 5,904 in all, under
# a limit of 4,096 bytes.  The append fails as a full disk does (error 61,
# status 1) and the file is left exactly as it was, its mode included, with
# nothing beside it; without the limit the same append keeps the mode and
# everything after the Ctrl+Z.
SOCKET=qslimit
. "$(dirname "$0")/e2e_lib.sh"

printf '%s\r\n' '^LIMITED MENU^1^14^3^0^7^1^15^11^14^1^' '^Write notes^ECHO notes^' '^Show date^date^' \
    >"$WORK/MAIN.KAV"
text_bytes=$(stat -c %s "$WORK/MAIN.KAV")
printf '\032' >>"$WORK/MAIN.KAV"
head -c $((5904 - $(stat -c %s "$WORK/MAIN.KAV"))) /dev/zero | tr '\0' 'z' >>"$WORK/MAIN.KAV"
[ "$(stat -c %s "$WORK/MAIN.KAV")" = 5904 ] || fail "the menu file is not 5,904 bytes"
chmod 640 "$WORK/MAIN.KAV"
cp -p "$WORK/MAIN.KAV" "$WORK/main.orig"
set_dos_work

# F4 up to the confirmation, then yes: the program's folder, description,
# program and the first menu file offered.
add_selection() {
    keys F4
    wait_for "Enter drive\\path program will be run on:"
    clear_field 8
    type_field "C:\\$DOS_WORK\\TOOLS"
    keys Enter
    wait_for "Enter program description:"
    clear_field 11
    type_field "Coffee list"
    keys Enter
    wait_for "Enter run program:"
    clear_field 5
    type_field "coffee"
    keys Enter
    wait_for "MAIN    .KAV"
    keys Enter
    wait_for "Is this correct  [ Y/N ]"
    keys y
}

# bash's ulimit -f counts 1,024-byte blocks.
start "bash -c 'ulimit -f 4; exec \"\$0\" MAIN.KAV' '$BIN_DIR/korvel'; echo ENDED-WITH-\$? >'$WORK/status'; sleep 60"
wait_for "(B) Show date"
add_selection
wait_for "** ERROR ** number 61 in line number"
wait_written "$WORK/status"
[ "$(cat "$WORK/status")" = ENDED-WITH-1 ] || fail "the failed append ended with $(cat "$WORK/status")"
cmp -s "$WORK/MAIN.KAV" "$WORK/main.orig" ||
    fail "MAIN.KAV changed: $(stat -c %s "$WORK/MAIN.KAV") bytes"
[ "$(stat -c %a "$WORK/MAIN.KAV")" = 640 ] || fail "MAIN.KAV's mode is $(stat -c %a "$WORK/MAIN.KAV")"
left=$(cd "$WORK" && ls -A | grep -v -e '^MAIN\.KAV$' -e '^main\.orig$' -e '^status$' -e '^TOOLS$' || true)
[ -z "$left" ] || fail "the failed append left: $left"

# Without the limit the line goes in before the Ctrl+Z; the rest stays.
rm -f "$WORK/status"
start "'$BIN_DIR/korvel' MAIN.KAV; sleep 60"
wait_for "(B) Show date"
add_selection
wait_gone "Quick Setup Screen"
{
    head -c "$text_bytes" "$WORK/main.orig"
    printf '%s\r\n' "^Coffee list^ECHO OFF^C:^CD\\$DOS_WORK\\TOOLS ^coffee^C:^CD\\$DOS_WORK^MENU MAIN.KAV^"
    tail -c +$((text_bytes + 1)) "$WORK/main.orig"
} >"$WORK/main.expected"
eventually cmp -s "$WORK/MAIN.KAV" "$WORK/main.expected" ||
    fail "MAIN.KAV is $(od -An -c "$WORK/MAIN.KAV" | head -12)"
[ "$(stat -c %a "$WORK/MAIN.KAV")" = 640 ] || fail "the append changed the mode to $(stat -c %a "$WORK/MAIN.KAV")"
echo "quick setup file limit passed"
