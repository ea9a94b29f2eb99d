#!/bin/bash
# korvel started where its menu file does not exist: the message, a key,
# the exit screen, and a TEMP.BAT that only changes to the root folder.
SOCKET=korvel-missing
. "$(dirname "$0")/e2e_lib.sh"

start "$BIN_DIR/korvel; echo ENDED-WITH-\$?; sleep 60"
wait_for "File MAIN.KAV does not exist!"
wait_for "to create \"MAIN.KAV\" then retry."
keys x
wait_for "ENDED-WITH-0"
printf 'ECHO OFF\r\nCD\\\r\n' | cmp -s - "$WORK/TEMP.BAT" ||
    fail "TEMP.BAT is $(od -An -c "$WORK/TEMP.BAT")"

# A name without the KAV ending ends at once, shows nothing, writes nothing.
rm "$WORK/TEMP.BAT"
start "$BIN_DIR/korvel notes.txt; echo ENDED-WITH-\$?; sleep 60"
wait_for "ENDED-WITH-1"
[ ! -e "$WORK/TEMP.BAT" ] || fail "a wrong name wrote TEMP.BAT"
echo "missing menu passed"
