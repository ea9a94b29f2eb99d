#!/bin/bash
# Keys are read as the terminal's description names them: a type whose
# cursor keys and F1 send sequences no common form knows (ESC [ 9 9 z,
# and a VT52's ESC B, which would otherwise be Alt+B) moves the highlight
# and opens the help with them; a lone Esc still is Esc.
SOCKET=korvel-term-keys
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Keys Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '^Games^ECHO GAMES^' \
    '^Mail^ECHO MAIL^' > "$WORK/TEST.KAV"

cat > "$WORK/keys.ti" <<'TYPES'
korvel-keys|a terminal with keys of its own,
	kcud1=\E[99z, kcuu1=\EB, kf1=\E[[[1, use=xterm-256color,
TYPES
tic -x -o "$WORK/terminfo" "$WORK/keys.ti" || fail "tic could not compile the test description"

RUN_ENV="TERMINFO=$WORK/terminfo TERM=korvel-keys" write_runner TEST.KAV
start_runner
wait_for "(C) Mail"
keys -l $'\e[99z'
wait_for_style "(B) Games" "30 47"
keys -l $'\e[99z'
wait_for_style "(C) Mail" "30 47"
keys -l $'\eB'
wait_for_style "(B) Games" "30 47"
keys -l $'\e[[[1'
wait_for "HELP SCREEN"
keys Escape
wait_gone "HELP SCREEN"
wait_for_style "(B) Games" "30 47"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM ended with $(cat "$WORK/status")"
echo "description keys passed"
