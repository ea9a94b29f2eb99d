#!/bin/bash
# Off the Linux console no speaker sounds: the cursor clicks stay silent,
# a refused password rings the terminal's bell (once for its tones), and the clock keeps
# changing every second afterwards, with no key pressed.  tmux runs a hook
# on every bell of the pane, which appends a line to a file.
SOCKET=korvel-term-bell
. "$(dirname "$0")/e2e_lib.sh"

# Selection B asks for the password "secret" (stored shifted by one).
printf '%s\r\n' '^Bell Check^1^14^3^0^7^1^15^11^14^1^' '^Open^ECHO open^' '0tfdsfu1^Locked^ECHO locked^' \
    '^Third^ECHO third^' > "$WORK/MAIN.KAV"

bells() { if [ -e "$WORK/bells" ]; then wc -l < "$WORK/bells"; else echo 0; fi; }
clock() { screen | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}' | head -1; }
bells_more_than() { [ "$(bells)" -gt "$1" ]; }
clock_is_not() { local now; now=$(clock); [ -n "$now" ] && [ "$now" != "$1" ]; }

start "$BIN_DIR/korvel; echo ENDED; sleep 60"
tmux -L "$SOCKET" set-option -g bell-action any
tmux -L "$SOCKET" set-option -g monitor-bell on
tmux -L "$SOCKET" set-hook -g alert-bell "run-shell 'echo bell >> $WORK/bells'"
wait_for "(C) Third"

# Cursor moves click, silently.
keys Down Down Down Up
sleep 0.5
[ "$(bells)" = 0 ] || fail "the cursor clicks rang the bell $(bells) times"

# The prompt itself beeps as it opens; a wrong password then makes the
# prompt go and rings the bell once more, once for its two tones.
keys b
wait_for "Enter Password:"
wait_until "the prompt did not beep" bells_more_than 0
sleep 0.5
before=$(bells)
keys w r o n g Enter
wait_gone "Enter Password:"
wait_until "the refusal did not ring the bell" bells_more_than "$before"
sleep 1
[ "$(bells)" = $((before + 1)) ] || fail "the refusal rang the bell $(($(bells) - before)) times"

# The clock goes on by itself, a second at a time: each change seen (the
# screen is read ten times a second) shows the next second, none skipped.
second_of() { echo $((10#${1##*:})); }
shown=$(clock)
[ -n "$shown" ] || fail "no clock on the screen"
for _ in 1 2 3 4; do
    wait_until "the clock stood still at $shown" clock_is_not "$shown"
    next=$(clock)
    step=$(( ($(second_of "$next") - $(second_of "$shown") + 60) % 60 ))
    [ "$step" = 1 ] || fail "the clock went from $shown to $next"
    shown=$next
done
off_screen "ENDED" || fail "the menu ended"
echo "bell on refusal passed"
