#!/bin/bash
# korvel --idle-logout in a real terminal: keys keep the menu up past the
# idle time; left alone it ends with status 3, the terminal's modes
# restored, no TEMP.BAT, and a line saying why.  Through menu, the status
# ends the script instead of starting the menu again.
SOCKET=korvel-idle
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^IDLE MENU^1^14^3^0^7^1^15^11^14^1^' '^Come back^ECHO OFF^MENU MAIN.KAV^' \
    '^Show date^ECHO OFF^date^' >"$WORK/MAIN.KAV"

# Keys every second keep it up for twice the limit.
write_runner --idle-logout 2 MAIN.KAV
start_runner
wait_for "(B) Show date"
for _ in 1 2 3 4; do
    sleep 1
    keys Down
done
[ -e "$WORK/status" ] && fail "the menu ended while keys came"
started=$(date +%s)
[ "$(exit_status)" = 3 ] || fail "the idle logout ended with $(cat "$WORK/status")"
idle=$(($(date +%s) - started))
[ $idle -le 4 ] || fail "the idle logout took $idle seconds"
modes_restored || fail "the terminal modes differ after the idle logout"
[ "$(pane '#{alternate_on}')" = 0 ] || fail "the alternate screen stayed on"
[ ! -e "$WORK/TEMP.BAT" ] || fail "the idle logout wrote TEMP.BAT"
wait_for "korvel: idle logout: no key for 2 seconds"
off_screen "IDLE MENU" || fail "the menu stayed on the screen"

# Through menu: a selection that comes back, then the idle logout ends the
# script with the same status.
start "cd $WORK && $BIN_DIR/menu --idle-logout 2 MAIN.KAV; echo MENU-ENDED-\$?; sleep 60"
wait_for "(A) Come back"
keys a
wait_for "IDLE MENU"
wait_for "MENU-ENDED-3"
[ ! -e "$WORK/TEMP.BAT" ] || fail "TEMP.BAT was written into the menu folder"
echo "idle logout passed"
