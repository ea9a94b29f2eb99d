#!/bin/bash
# The mouse in tmux: korvel asks the terminal for SGR reports, and the
# reports (sent into the pane as the terminal would send them) act: a click
# highlights a selection, a click on the highlighted one launches it (its
# password asked, the prompt taking no clicks), the key bar's labels act as
# their keys, the wheel moves the highlight, a click closes the help and
# explanation screens.  At 80 x 24 the rows count one higher.  Reporting is
# off again after a launch, a signal and during a stop; --no-mouse, passed
# on by the calling script menu, never switches it on and clicks do nothing.
SOCKET=korvel-mouse
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

field=$("$BIN_DIR/korvel" --password open) || fail "no password field"
printf '%s\r\n' '^Mouse Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '^Games^ECHO GAMES^' \
    "$field^Locked^ECHO LOCKED^" '~The locked one.' > "$WORK/TEST.KAV"

# Reports as the terminal sends them: column and row from 1.
click() { keys -l $'\e[<0;'"$1;$2"$'M\e[<0;'"$1;$2"'m'; }
right_click() { keys -l $'\e[<2;'"$1;$2"$'M\e[<2;'"$1;$2"'m'; }
wheel_down() { keys -l $'\e[<65;'"$1;$2"'M'; }
wheel_up() { keys -l $'\e[<64;'"$1;$2"'M'; }

# tmux's record of what the program asked: presses (1000) and the SGR form (1006).
reporting() { pane '#{mouse_standard_flag}#{mouse_sgr_flag}'; }
reporting_is() { [ "$(reporting)" = "$1" ]; }
expect_reporting() {
    wait_until "$2: mouse reporting is $(reporting), not $1" reporting_is "$1"
}

highlighted="30 47"  # S6 0 on S5 7
normal="97 44"       # S7 15 on S1 1

# 80 x 25: the selections stand on rows 11 to 13 from column 22, the key
# bar on row 24.
write_runner TEST.KAV
start_runner
wait_for "(C) Locked"
expect_reporting 11 "the menu"
expect_style "(A) Editor" "$highlighted"

click 25 12
wait_for_style "(B) Games" "$highlighted"
expect_style "(A) Editor" "$normal"
click 40 12  # beside the text: nothing
wheel_down 40 5
wait_for_style "(C) Locked" "$highlighted"
expect_style "(B) Games" "$normal"
wheel_up 40 5
wait_for_style "(B) Games" "$highlighted"

click 16 24  # F1=HELP
wait_for "HELP SCREEN"
click 40 10
wait_gone "HELP SCREEN"
right_click 30 24  # F2=EXPLAIN: a right press is no click on the menu
sleep 0.3
off_screen "Explanation for" || fail "a right click acted as a left one"
click 30 24
wait_for "Explanation for (B) Games"
right_click 40 10
wait_gone "Explanation for"
expect_style "(B) Games" "$highlighted"

click 23 13
wait_for_style "(C) Locked" "$highlighted"
click 30 13
wait_for "Enter Password:"
click 30 20
click 23 11
click 16 24
sleep 0.3
screen | sed -n 20p | grep -qF "Enter Password:  " || fail "a click at the prompt was typed"
off_screen "HELP SCREEN" || fail "a click at the prompt opened the help screen"
keys -l open
keys Enter
[ "$(exit_status)" = 0 ] || fail "the click's launch ended with $(cat "$WORK/status")"
printf 'ECHO LOCKED\r\n' | cmp -s - "$WORK/TEMP.BAT" || fail "TEMP.BAT is $(od -An -c "$WORK/TEMP.BAT")"
expect_reporting 00 "after the launch"
modes_restored || fail "the launch left the terminal modes changed"

# 80 x 24: the top border row is left out, so every row is one higher.
rm -f "$WORK/TEMP.BAT"
start_runner 80 24
wait_for "(C) Locked"
click 25 11
wait_for_style "(B) Games" "$highlighted"
click 45 23  # F3=CALENDAR
wait_for "Next Year"
keys Escape
wait_gone "Next Year"
click 25 11
[ "$(exit_status)" = 0 ] || fail "the launch at 80 x 24 ended with $(cat "$WORK/status")"
printf 'ECHO GAMES\r\n' | cmp -s - "$WORK/TEMP.BAT" || fail "80 x 24: TEMP.BAT is $(od -An -c "$WORK/TEMP.BAT")"
expect_reporting 00 "after the launch at 80 x 24"

# Under xterm's type, whose description names the start of a report as
# its mouse key, the reports act the same.
RUN_ENV="TERM=xterm-256color" write_runner TEST.KAV
start_runner
wait_for "(C) Locked"
expect_reporting 11 "TERM=xterm-256color"
click 25 12
wait_for_style "(B) Games" "$highlighted"
wheel_down 40 5
wait_for_style "(C) Locked" "$highlighted"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "TERM=xterm-256color: SIGTERM ended with $(cat "$WORK/status")"
expect_reporting 00 "TERM=xterm-256color, after SIGTERM"
write_runner TEST.KAV

# A signal ends the program with reporting off.
start_runner
wait_for "(C) Locked"
expect_reporting 11 "before SIGTERM"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM ended with $(cat "$WORK/status")"
expect_reporting 00 "after SIGTERM"
modes_restored || fail "SIGTERM left the terminal modes changed"

# A stop gives the shell a terminal without reporting; fg asks again.
start "cd $WORK && KORVEL=$BIN_DIR/korvel PS1='ready> ' exec bash --norc --noprofile -i"
wait_for "ready>"
rm -f "$WORK/korvel.pid"
keys -l "sh -c 'echo \$\$ > korvel.pid; exec \"\$0\" TEST.KAV' \"\$KORVEL\""
keys Enter
wait_written "$WORK/korvel.pid"
wait_for "(C) Locked"
expect_reporting 11 "before the stop"
kill -TSTP "$(korvel_pid)"
wait_for "Stopped"
expect_reporting 00 "while stopped"
keys -l fg
keys Enter
wait_for "(C) Locked"
expect_reporting 11 "after fg"
click 25 12
wait_for_style "(B) Games" "$highlighted"
kill -TERM "$(korvel_pid)"
wait_for "ready>"
expect_reporting 00 "at the prompt after the end"

# --no-mouse through the calling script: nothing asked, reports ignored.
start "cd $WORK && exec $BIN_DIR/menu --no-mouse TEST.KAV"
wait_for "(C) Locked"
sleep 0.3
[ "$(reporting)" = 00 ] || fail "--no-mouse asked for reports: $(reporting)"
click 23 13  # would highlight C, so that Down went round to A
keys Down
wait_for_style "(B) Games" "$highlighted"
expect_style "(A) Editor" "$normal"
click 16 24
sleep 0.3
off_screen "HELP SCREEN" || fail "--no-mouse: a click opened the help screen"
echo "mouse passed"
