#!/bin/bash
# A stop that was ignored when korvel started stays ignored: started from
# a job-control shell with SIGTSTP ignored (as a shell without job control
# leaves it), `kill -TSTP` neither stops korvel nor gives the terminal
# back; keys still work and a launch ends it as usual.
SOCKET=korvel-term-stop-ignored
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Stop Ignored^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '^Games^ECHO GAMES^' \
    > "$WORK/TEST.KAV"

type_line() {
    keys -l "$1"
    keys Enter
}
terminal_modes() { stty -F "$(pane '#{pane_tty}')" -g; }
# The process state letter of /proc/PID/stat: T when stopped.
process_state() { sed 's/^.*) //' "/proc/$1/stat" | cut -c1; }

start "cd $WORK && KORVEL=$BIN_DIR/korvel PS1='ready> ' exec bash --norc --noprofile -i"
wait_for "ready>"
type_line "sh -c 'trap \"\" TSTP; echo \$\$ > korvel.pid; exec \"\$0\" TEST.KAV' \"\$KORVEL\""
wait_written "$WORK/korvel.pid"
wait_for "(B) Games"
pid=$(cat "$WORK/korvel.pid")
raw=$(terminal_modes)

kill -s TSTP "$pid"
# F1 is answered only by a korvel that still runs: the help screen shows
# after the signal was delivered.
keys F1
wait_gone "(B) Games"
[ "$(process_state "$pid")" != T ] || fail "SIGTSTP stopped korvel although it was ignored"
off_screen "Stopped" || fail "the shell reports korvel as stopped"
[ "$(terminal_modes)" = "$raw" ] || fail "the terminal's modes changed at the ignored SIGTSTP"

keys Escape
wait_for "(B) Games"
keys B
wait_file "$WORK/TEMP.BAT"
wait_for "ready>"
printf 'ECHO GAMES\r\n' | cmp -s - "$WORK/TEMP.BAT" || fail "TEMP.BAT is $(od -An -c "$WORK/TEMP.BAT")"
echo "terminal stop ignored passed"
