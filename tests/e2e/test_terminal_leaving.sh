#!/bin/bash
# Leaving the terminal: after any signal that ends the program, a crash
# signal, a launch or a malformed menu file the terminal's modes are as
# before, what the program showed last stays on the screen and the cursor
# shows below it; a signal ends with 128 + its number.  A launch leaves the
# screen empty in the terminal's own colours.  A wrong file name ends before
# anything is shown and leaves the terminal untouched.
SOCKET=korvel-term-leaving
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Leaving Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '^Games^ECHO GAMES^' \
    > "$WORK/TEST.KAV"

expect_menu_left_visible() {
    screen | grep -qF "(A) Editor" || fail "$1: the menu is gone"
    screen | grep -qF "F1=HELP" || fail "$1: the key labels are gone"
    [ "$(pane '#{cursor_flag}')" = 1 ] || fail "$1: the cursor is hidden"
    modes_restored || fail "$1: the terminal modes differ: $(cat "$WORK/stty.before") / $(cat "$WORK/stty.after")"
}

# Starts the menu in an 80 x 25 terminal and ends it with the signal: it
# ends as that signal (128 + its number), the menu left visible.
end_by_signal() {
    start_runner
    wait_for "(B) Games"
    kill -s "$1" "$(korvel_pid)"
    expected=$((128 + $(kill -l "$1")))
    [ "$(exit_status)" = "$expected" ] || fail "SIG$1 ended with $(cat "$WORK/status"), not $expected"
    expect_menu_left_visible "SIG$1"
}

# Signals from outside, in an 80 x 25 terminal: the page scrolls up one
# row to leave the cursor below it.  Every signal whose default action ends
# the process: the usual ones, timers, limits, a broken pipe, and the
# real-time signals at both ends of their range.
write_runner TEST.KAV
for signal in TERM HUP INT QUIT USR1 USR2 ALRM PIPE VTALRM PROF XCPU IO PWR STKFLT RTMIN RTMIN+1 RTMAX; do
    end_by_signal "$signal"
    screen | sed -n 1p | grep -qF "Leaving Check" || fail "SIG$signal: the page did not move up one row"
    [ "$(pane '#{cursor_x},#{cursor_y}')" = "0,24" ] || fail "SIG$signal: the cursor is not below the page"
done

# A crash signal ends as that signal, after the terminal is given back
# (the shell then reports it below the page).
for signal in SEGV BUS FPE ILL ABRT TRAP SYS; do
    end_by_signal "$signal"
done

# In a taller terminal the cursor goes to the row below the page.
start_runner 100 30
wait_for "(B) Games"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM in a tall terminal ended with $(cat "$WORK/status")"
expect_menu_left_visible "tall terminal"
screen | sed -n 1p | grep -qF "╔═" || fail "tall terminal: the page moved"
[ "$(pane '#{cursor_x},#{cursor_y}')" = "0,25" ] || fail "tall terminal: the cursor is not on the row below the page"

# A launch clears the screen: the cursor is left at the top.
start_runner
wait_for "(B) Games"
keys Enter
[ "$(exit_status)" = 0 ] || fail "the launch ended with $(cat "$WORK/status")"
printf 'ECHO EDIT\r\n' | cmp -s - "$WORK/TEMP.BAT" || fail "TEMP.BAT is $(od -An -c "$WORK/TEMP.BAT")"
[ -z "$(screen | tr -d ' \n')" ] || fail "the launch left text on the screen"
[ "$(pane '#{cursor_flag} #{cursor_x},#{cursor_y}')" = "1 0,0" ] || fail "the cursor is not at the top after a launch"
# The PC's white on black at the end is the terminal's own colours: no
# cell is left black (40) where the terminal's background is another.
[[ $(screen_with_colours) != *$'\e['* ]] || fail "the launch left cells in colours: $(screen_with_colours | od -c | head -3)"
modes_restored || fail "the launch left the terminal modes changed"

# A malformed menu file: the message stays, although the program ends
# without waiting for a key.
printf '%s\r\n' '^Broken^1^14^7^0^7^0^15^11^14^1^' 'no delimiter here' > "$WORK/BROKEN.KAV"
write_runner BROKEN.KAV
start_runner
[ "$(exit_status)" = 1 ] || fail "the malformed file ended with $(cat "$WORK/status")"
wait_for "** ERROR ** Problem reading"
[ "$(pane '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden after the malformed file"
modes_restored || fail "the malformed file left the terminal modes changed"

# A wrong file name: nothing shown, nothing cleared, only its diagnostic
# line on stderr below what was there.
RUN_MARKER="typed before the menu" write_runner NOTES.TXT
start_runner
[ "$(exit_status)" = 1 ] || fail "a wrong name ended with $(cat "$WORK/status")"
[ "$(screen | sed '/^$/d')" = "typed before the menu
NOTES.TXT: error: does not end in KAV" ] || fail "a wrong name changed the screen"
[ "$(pane '#{cursor_x},#{cursor_y}')" = "0,2" ] || fail "a wrong name moved the cursor"
modes_restored || fail "a wrong name changed the terminal modes"
echo "terminal leaving passed"
