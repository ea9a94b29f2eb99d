#!/bin/bash
# Stopping and continuing under a job-control shell: korvel started at an
# interactive bash prompt is stopped from outside (SIGSTOP, which it cannot
# catch, and SIGTSTP), the shell takes the terminal back and shows
# "Stopped", and `fg` continues it.  Then the raw modes are back (the same
# as before the stop, so Ctrl+C and Ctrl+Z stay keys), the whole screen is
# drawn again (the shell's text is gone), keys work, and after a launch the
# terminal's modes are what they were before korvel started.
SOCKET=korvel-term-stop
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Stop Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '^Games^ECHO GAMES^' \
    > "$WORK/TEST.KAV"

type_line() {
    keys -l "$1"
    keys Enter
}
terminal_modes() { stty -F "$(pane '#{pane_tty}')" -g; }
modes_are() { [ "$(terminal_modes)" = "$1" ]; }
modes_are_not() { [ "$(terminal_modes)" != "$1" ]; }
frame_on_row_1() { [ "$(screen | sed -n 1p)" = "$top" ]; }

for signal in STOP TSTP; do
    rm -f "$WORK"/stty.* "$WORK/status" "$WORK/korvel.pid" "$WORK/TEMP.BAT"
    start "cd $WORK && KORVEL=$BIN_DIR/korvel PS1='ready> ' exec bash --norc --noprofile -i"
    wait_for "ready>"
    type_line "stty -g > stty.before"
    type_line "sh -c 'echo \$\$ > korvel.pid; exec \"\$0\" TEST.KAV' \"\$KORVEL\""
    wait_written "$WORK/korvel.pid"
    wait_for "(B) Games"
    raw=$(terminal_modes)

    kill -s "$signal" "$(cat "$WORK/korvel.pid")"
    wait_for "Stopped"
    wait_until "SIG$signal: the shell did not take the terminal back" modes_are_not "$raw"

    type_line "fg"
    wait_until "SIG$signal: the raw modes did not come back after fg" modes_are "$raw"
    wait_gone "Stopped"
    wait_until "SIG$signal: the frame was not drawn again" frame_on_row_1
    wait_for "(A) Editor"
    wait_for "F1=HELP"

    # Ctrl+C and Ctrl+Z are keys again, not signals: the menu stays.
    keys C-c C-z
    keys B
    wait_file "$WORK/TEMP.BAT"
    wait_for "ready>"
    type_line "echo \$? > status; stty -g > stty.after"
    wait_written "$WORK/stty.after"
    [ "$(cat "$WORK/status")" = 0 ] || fail "SIG$signal: the launch after fg ended with $(cat "$WORK/status")"
    printf 'ECHO GAMES\r\n' | cmp -s - "$WORK/TEMP.BAT" || fail "SIG$signal: TEMP.BAT is $(od -An -c "$WORK/TEMP.BAT")"
    cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "SIG$signal: the terminal modes differ after the launch"
done
echo "terminal stop passed"
