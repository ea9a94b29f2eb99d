#!/bin/bash
# Off the Linux console no speaker sounds: the cursor clicks stay silent,
# a refused password rings the terminal's bell (once for its tones), and the clock keeps
# changing every second afterwards, with no key pressed.  tmux runs a hook
# on every bell of the pane, which appends a line to a file.
SOCKET=korvel-term-bell
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

# Selection B asks for the password "secret" (stored shifted by one).
printf '%s\r\n' '^Bell Check^1^14^3^0^7^1^15^11^14^1^' '^Open^ECHO open^' '0tfdsfu1^Locked^ECHO locked^' \
    '^Third^ECHO third^' > "$WORK/MAIN.KAV"

bells() { if [ -e "$WORK/bells" ]; then wc -l < "$WORK/bells"; else echo 0; fi; }
clock() { screen | grep -oE "$CLOCK_PATTERN" | head -1; }
bells_more_than() { [ "$(bells)" -gt "$1" ]; }
HIGHLIGHT="34 47"

start "$BIN_DIR/korvel; echo ENDED; sleep 60"
tmux -L "$SOCKET" set-option -g bell-action any
tmux -L "$SOCKET" set-option -g monitor-bell on
tmux -L "$SOCKET" set-hook -g alert-bell "run-shell 'echo bell >> $WORK/bells'"
wait_for "(C) Third"

# Cursor moves click, silently.  tmux runs the hook a moment after the
# bell, so the count is taken again at the end, when every bell has long
# been written down.
keys Down Down Down Up
wait_for_style "(C) Third" "$HIGHLIGHT"
[ "$(bells)" = 0 ] || fail "the cursor clicks rang the bell $(bells) times"

# The prompt itself beeps once as it opens; a wrong password then makes the
# prompt go and rings the bell once more, once for its two tones.
keys b
wait_for "Enter Password:"
wait_until "the prompt did not beep" bells_more_than 0
keys w r o n g Enter
wait_gone "Enter Password:"
wait_until "the refusal did not ring the bell" bells_more_than 1
# The clock stands still in the pause after the refusal, as at the prompt.
wait_out_pause 1

# The clock goes on by itself, a second at a time: each change seen shows
# the next second, none skipped.  A change counts only where the readings
# on either side of it were less than half a second apart (on a busy
# machine a reading of the screen can take longer, and a second may pass
# unseen); four changes must count.
second_of() { local seconds=${1##*:}; echo $((10#${seconds% *})); }
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
shown=$(clock)
[ -n "$shown" ] || fail "no clock on the screen"
read_at=$(now_ms)
counted=0
deadline=$((SECONDS + E2E_WAIT))
while [ $counted -lt 4 ]; do
    [ $SECONDS -lt $deadline ] || fail "the clock stood still at $shown, or changed unseen"
    sleep 0.05
    next=$(clock)
    now=$(now_ms)
    [ -n "$next" ] || fail "the clock left the screen"
    if [ "$next" != "$shown" ] && [ $((now - read_at)) -lt 500 ]; then
        step=$(( ($(second_of "$next") - $(second_of "$shown") + 60) % 60 ))
        [ "$step" = 1 ] || fail "the clock went from $shown to $next"
        counted=$((counted + 1))
    fi
    shown=$next read_at=$now
done
off_screen "ENDED" || fail "the menu ended"
[ "$(bells)" = 2 ] || fail "the bell rang $(bells) times, not once for the prompt and once for the refusal"
echo "bell on refusal passed"
