#!/bin/bash
# The calling script `menu` with the real program: selections whose
# commands run and come back to the menu (with the arguments and the
# directory they leave), CD written as at a Linux prompt, a CD that fails,
# UTF-8 text shown as it stands, a password before a launch, a selection
# that leaves, the options of the script and its companion, the ends where
# korvel fails, which never run an old TEMP.BAT, and a menu folder the user
# cannot write.
SOCKET=call
. "$(dirname "$0")/e2e_lib.sh"
trap 'chmod -R u+w "$WORK" 2>/dev/null; cleanup' EXIT

# Menu files are code page 437 text with CR LF line ends.
menu_file() {
    local file=$1 line
    shift
    : >"$file"
    for line in "$@"; do printf '%s\r\n' "$line" >>"$file"; done
}

HEADER_COLOURS='1^14^3^0^7^1^15^11^14^3^'
mkdir "$WORK/Games"
menu_file "$WORK/MAIN.KAV" \
    "^CALL TEST MENU^$HEADER_COLOURS" \
    "^Write a file^ECHO OFF^printf 'written\\n' > RESULT.TXT^ECHO Wrote the file.^read answer^MENU MAIN.KAV^touch AFTER.TXT^" \
    "^Games^ECHO OFF^CD games^MENU games.kav^" \
    "0tfdsfu1^Locked^ECHO OFF^echo launched >> LAUNCHED.TXT^ECHO Launched.^read answer^MENU MAIN.KAV^" \
    "^Leave^ECHO OFF^ECHO Left the menu^" \
    "^Linux CD^ECHO OFF^cd \"\$KV_GAMES\"^pwd > WHERE.TXT^cd ..^MENU MAIN.KAV^" \
    "^Wrong CD^ECHO OFF^cd ~/no-such-folder^touch WRONG.TXT^MENU MAIN.KAV^" \
    "^UTF-8 text^ECHO OFF^ECHO Café Menü ─ done^read answer^MENU MAIN.KAV^"
menu_file "$WORK/Games/GAMES.KAV" \
    "^GAMES MENU^$HEADER_COLOURS" \
    "^Back^ECHO OFF^CD ..^pwd > BACK.TXT^MENU^"

# What a person types first: the usage, begun the same way by all four
# programs, and the version.
"$BIN_DIR/menu" --help | grep -q '^Usage: menu \[OPTION\]\.\.\. \[MENUFILE\]$' || fail "menu --help shows no usage"
for program in korvel menu korvel-batch korvel-login; do
    first=$("$BIN_DIR/$program" --help | head -n 1)
    [[ $first == "Usage: $program "* ]] || fail "$program --help begins \"$first\""
done
[[ "$("$BIN_DIR/menu" --version)" =~ ^menu\ [0-9]+\.[0-9]+$ ]] || fail "menu --version: $("$BIN_DIR/menu" --version)"
[ "$("$BIN_DIR/korvel-batch" --version)" = "korvel-batch ${BASH_REMATCH[0]#menu }" ] || fail "the versions differ"
[ "$("$BIN_DIR/korvel-login" --version)" = "korvel-login ${BASH_REMATCH[0]#menu }" ] || fail "korvel-login's version differs"
"$BIN_DIR/menu" --bogus 2>/dev/null
[ $? = 2 ] || fail "an unknown option did not end menu with 2"

export LANG=C.UTF-8
start "KV_GAMES='$WORK/Games' $BIN_DIR/menu; echo ENDED-WITH-\$?; sleep 60"
wait_for "CALL TEST MENU"
wait_for "(D) Leave"

# E: CD with a variable in quotes goes there; F: a CD that fails runs
# nothing more but the MENU line, so the menu comes back.
keys e
wait_file "$WORK/Games/WHERE.TXT"
wait_for "CALL TEST MENU"
[ "$(cat "$WORK/Games/WHERE.TXT")" = "$WORK/Games" ] || fail "cd \"\$KV_GAMES\" went to $(cat "$WORK/Games/WHERE.TXT")"
keys f
wait_for "CALL TEST MENU"
wait_for "(F) Wrong CD"
[ ! -e "$WORK/WRONG.TXT" ] && [ ! -e "$HOME/WRONG.TXT" ] || fail "a line after a failed CD was run"
[ ! -e "$WORK/TEMP.BAT" ] || fail "TEMP.BAT was written into the menu's folder"

# G: the ECHO text of a UTF-8 menu file shows as written.
keys g
wait_for "Café Menü ─ done"
keys Enter
wait_for "CALL TEST MENU"

# A: the commands run, the line after MENU does not, the menu comes back.
keys a
wait_for "Wrote the file."
[ "$(cat "$WORK/RESULT.TXT")" = written ] || fail "RESULT.TXT was not written"
keys Enter
wait_for "CALL TEST MENU"
[ ! -e "$WORK/AFTER.TXT" ] || fail "a line after MENU was run"

# B: CD with a name in another case persists into the next start, which
# gets the MENU line's argument; the games menu's MENU without one opens
# MAIN.KAV again, in the directory CD .. went back to.
keys b
wait_for "GAMES MENU"
wait_for "(A) Back"
keys a
wait_for "CALL TEST MENU"
[ "$(cat "$WORK/BACK.TXT")" = "$WORK" ] || fail "CD .. ran in $(cat "$WORK/BACK.TXT")"

# C: a wrong password launches nothing; the right one launches once.
keys c
wait_for "Enter Password:"
keys w r o n g Enter
wait_gone "Enter Password:"
wait_out_pause 1
keys c
wait_for "Enter Password:"
keys s e c r e t Enter
wait_for "Launched."
[ "$(cat "$WORK/LAUNCHED.TXT")" = launched ] || fail "LAUNCHED.TXT is: $(cat "$WORK/LAUNCHED.TXT")"
keys Enter
wait_for "CALL TEST MENU"

# D: commands that do not come back end the script with status 0.
keys d
wait_for "Left the menu"
wait_for "ENDED-WITH-0"

# A wrong menu file name: korvel ends with 1, and so does the script,
# without running the TEMP.BAT that is there.
printf 'touch STALE.TXT\r\n' >"$WORK/TEMP.BAT"
start "$BIN_DIR/menu notes.txt; echo ENDED-WITH-\$?; sleep 60"
wait_for "ENDED-WITH-1"
[ ! -e "$WORK/STALE.TXT" ] || fail "a stale TEMP.BAT was run after a wrong name"

# A menu folder the user cannot write works: TEMP.BAT goes into the
# script's own folder, so the selection runs and the menu comes back, and a
# TEMP.BAT already in the menu folder is neither changed nor run.  Root
# writes anywhere; it is made to obey the folder's permissions by starting
# the script without the capability that overrides them.
mkdir "$WORK/locked"
menu_file "$WORK/locked/MAIN.KAV" \
    "^LOCKED FOLDER MENU^$HEADER_COLOURS" \
    "^Run^ECHO OFF^pwd > $WORK/RAN-IN.TXT^MENU MAIN.KAV^"
printf 'touch %s\r\n' "$WORK/STALE.TXT" >"$WORK/locked/TEMP.BAT"
chmod 555 "$WORK/locked"
obey_permissions=
if [ "$(id -u)" = 0 ]; then
    obey_permissions='setpriv --bounding-set=-dac_override,-dac_read_search --'
    if ! $obey_permissions sh -c "! touch '$WORK/locked/probe' 2>/dev/null"; then
        echo "SKIP: running as root, and setpriv cannot take away the override of file permissions;" \
            "the read-only folder case was not tested"
        echo "menu script passed (without the read-only folder case)"
        exit 0
    fi
fi
start "cd '$WORK/locked' && $obey_permissions $BIN_DIR/menu MAIN.KAV; echo ENDED-WITH-\$?; sleep 60"
wait_for "LOCKED FOLDER MENU"
keys a
wait_file "$WORK/RAN-IN.TXT"
wait_for "LOCKED FOLDER MENU"
off_screen "write protect" || fail "the read-only folder gave the write-protect error"
[ "$(cat "$WORK/RAN-IN.TXT")" = "$WORK/locked" ] || fail "the selection ran in $(cat "$WORK/RAN-IN.TXT")"
[ ! -e "$WORK/STALE.TXT" ] || fail "the old TEMP.BAT in the menu folder was run"
[ "$(cat "$WORK/locked/TEMP.BAT")" = "touch $WORK/STALE.TXT"$'\r' ] || fail "the old TEMP.BAT was changed"
echo "menu script passed"
