#!/bin/bash
# The terminal host in a real terminal: the menu painted at 80 x 25 on the
# normal screen with its frame, title, clock and selections in their
# colours; the highlight moved by keys that the terminal description names
# and by sequences only the host's own decoder knows; function keys in
# their VT220 and Linux console forms; a lone Esc; Ins switching the
# Insert state; Ctrl+C, Ctrl+Z and
# Ctrl+\ taken as keys; bright colours on a 16-colour and an 8-colour
# terminal.
SOCKET=korvel-term-screen
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

# S1 background blue, S2 clock yellow, S3/S4 labels black on grey, S5/S6
# highlight black on grey, S7 selections white, S8 frame light cyan, S9
# title yellow, S10 double frame.
printf '%s\r\n' '^Terminal Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '~Edits files.~' \
    '^Games^ECHO GAMES^' '^Mail^ECHO MAIL^' > "$WORK/TEST.KAV"

# 16 colours: bright colours as the terminal's bright colours.
RUN_ENV="TERM=xterm-256color" write_runner TEST.KAV
start_runner
wait_for "Terminal Check"
wait_for "(C) Mail"
wait_for "F1=HELP"

bottom="╚$(printf '═%.0s' $(seq 78))╝"
[ "$(screen | sed -n 1p)" = "$top" ] || fail "row 1 is not the top of the frame"
divider=$(screen | sed -n 3p)
[ "${divider:0:1}${divider: -1}" = "╠╣" ] || fail "row 3 is not the divider"
[ "$(screen | sed -n 22p)" = "$bottom" ] || fail "row 22 is not the bottom of the frame"
[ "$(pane '#{alternate_on}')" = 0 ] || fail "the menu is on the alternate screen"
[ "$(pane '#{cursor_flag}')" = 0 ] || fail "the cursor shows over the menu"

# The clock runs.
clock=$(screen | sed -n 2p | grep -oE '[0-9]{1,2}:[0-9]{2}:[0-9]{2} [AP]M') || fail "no clock on row 2"
wait_gone "$clock"

expect_style "╔═" "96 44"
expect_style "Terminal Check" "93 44"
expect_style "(A) Editor" "30 47"
expect_style "(B) Games" "97 44"
expect_style "F1=HELP" "30 47"

# Down as the terminal description names it.
keys Down
wait_for_style "(B) Games" "30 47"
expect_style "(A) Editor" "97 44"
# Down and Shift+Up as plain CSI sequences, which the description lacks.
keys -l $'\e[B'
wait_for_style "(C) Mail" "30 47"
expect_style "(B) Games" "97 44"
keys -l $'\e[1;2A'
wait_for_style "(B) Games" "30 47"
keys Up
wait_for_style "(A) Editor" "30 47"

# F1 as ESC [ 1 1 ~; any key closes the help.
keys -l $'\e[11~'
wait_for "HELP SCREEN"
keys x
wait_gone "HELP SCREEN"
wait_for "(A) Editor"
# F3 as the Linux console sends it; a lone Esc closes the calendar.
keys -l $'\e[[C'
wait_for " Last Month "
keys Escape
wait_gone " Last Month "
wait_for "F3=CALENDAR"

# Ins toggles the Insert bit as the BIOS does: Quick Setup's path field
# overwrites, inserts after Ins (as the description names it), overwrites again
# after ESC [ 2 ~.
keys F4
wait_for 'C:\lotus'
keys Home X
wait_for '│X:\lotus '
keys Home IC Y
wait_for '│YX:\lotus '
keys -l $'\e[2~'
keys Z
wait_for '│YZ:\lotus '
keys Escape
wait_gone 'YZ:\lotus'
wait_for "(A) Editor"

# The terminal's signal keys reach the program as keys and end nothing: a
# signal would come as they are typed, before the Down after them is read,
# and the program still takes that Down.
keys C-c C-z 'C-\' Down
wait_for_style "(B) Games" "30 47"
kill -0 "$(korvel_pid)" 2>/dev/null || fail "a control key ended the program"
[ ! -e "$WORK/status" ] || fail "a control key ended the program"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM did not end with status 143"

# 8 colours: bright foregrounds as bold.
RUN_ENV="TERM=xterm" write_runner TEST.KAV
start_runner
wait_for "(C) Mail"
expect_style "╔═" "36 44 bold"
expect_style "Terminal Check" "33 44 bold"
expect_style "(A) Editor" "30 47"
expect_style "(B) Games" "37 44 bold"
keys Down
wait_for_style "(B) Games" "30 47"
expect_style "(A) Editor" "37 44 bold"
kill -TERM "$(korvel_pid)"
exit_status > /dev/null
echo "terminal screen passed"
