#!/bin/bash
# Quick Setup switched off with --no-setup, as on a login menu: neither
# the key bar nor the help screen offers F4; F4 rings the bell and nothing
# else happens (no form, the menu as it was, the menu file unchanged), and
# the menu goes on.  Without the option F4 opens the form.
SOCKET=korvel-no-setup
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^LOGIN MENU^1^14^3^0^7^1^15^11^14^1^' '^Write notes^ECHO notes^' '^Show date^ECHO date^' \
    >"$WORK/MAIN.KAV"
cp "$WORK/MAIN.KAV" "$WORK/main.orig"

bell_rang() { [ "$(pane '#{window_bell_flag}')" = 1 ]; }
# The screen without its second row, where the date and clock tick.
still_screen() { screen | sed 2d; }

write_runner --no-setup MAIN.KAV
start_runner
wait_for "(B) Show date"
wait_for "F3=CALENDAR"
off_screen "F4" || fail "the key bar offers F4 under --no-setup"
keys F1
wait_for "Esc = Clears this screen and returns to the menu."
off_screen "F4" || fail "the help screen offers F4 under --no-setup"
keys Escape
wait_gone "HELP SCREEN"
bell_rang && fail "the bell rang before F4"
still_screen >"$WORK/before"
keys F4
wait_until "F4 did not ring the bell" bell_rang
still_screen >"$WORK/after"
cmp -s "$WORK/before" "$WORK/after" || fail "F4 changed the menu: $(diff "$WORK/before" "$WORK/after")"
off_screen "Quick Setup" || fail "the Quick Setup form showed"
# B still launches its selection: no form had taken the key.
keys b
[ "$(exit_status)" = 0 ] || fail "the launch after F4 ended with $(cat "$WORK/status")"
printf 'ECHO date\r\n' | cmp -s - "$WORK/TEMP.BAT" || fail "TEMP.BAT is $(od -An -c "$WORK/TEMP.BAT")"
cmp -s "$WORK/MAIN.KAV" "$WORK/main.orig" || fail "MAIN.KAV changed"
modes_restored || fail "the terminal modes differ"

# Without the option the same F4 opens the form.
rm "$WORK/TEMP.BAT"
write_runner MAIN.KAV
start_runner
wait_for "(B) Show date"
on_screen "F4=QUICK SETUP" || fail "the key bar does not offer F4 with Quick Setup on"
keys F4
wait_for "Quick Setup Screen - press Esc to Quit"
keys Escape
wait_gone "Quick Setup Screen"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM ended with $(cat "$WORK/status")"
echo "no setup passed"
