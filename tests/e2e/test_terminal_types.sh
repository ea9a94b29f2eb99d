#!/bin/bash
# Terminal types the page cannot be shown on are refused at start, before
# anything is sent to the terminal: one without cursor addressing (dumb),
# one without clear screen, and a type with no description at all (its
# line names the mends: infocmp, ncurses-term, TERM=xterm-256color).  Each
# ends with status 1 and one line on stderr naming TERM; the screen holds
# only that line below what was there, and the modes are as before.
SOCKET=korvel-term-types
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Types Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' > "$WORK/TEST.KAV"

# Descriptions of a colour terminal with one capability cancelled.
cat > "$WORK/types.ti" <<'TYPES'
korvel-nocup|a terminal that cannot place the cursor,
	cup@, use=xterm-256color,
korvel-noclear|a terminal that cannot clear its screen,
	clear@, use=xterm-256color,
TYPES
tic -x -o "$WORK/terminfo" "$WORK/types.ti" || fail "tic could not compile the test descriptions"

marker="typed before the menu"
cases=(
    "dumb:the terminal type \"dumb\" cannot place the cursor or clear the screen"
    "korvel-nocup:the terminal type \"korvel-nocup\" cannot place the cursor or clear the screen"
    "korvel-noclear:the terminal type \"korvel-noclear\" cannot place the cursor or clear the screen"
    "no-such-terminal:cannot use the terminal type \"no-such-terminal\": no description of it was found (\`infocmp no-such-terminal\` shows what the system has); install ncurses-term for more types, or run with TERM=xterm-256color"
)
for case in "${cases[@]}"; do
    term=${case%%:*} message="korvel: ${case#*:}"
    RUN_MARKER=$marker RUN_ENV="TERMINFO=$WORK/terminfo TERM=$term" write_runner TEST.KAV
    start_runner
    [ "$(exit_status)" = 1 ] || fail "TERM=$term ended with $(cat "$WORK/status")"
    expected=$(printf '%s\n%s' "$marker" "$message")
    # A long message wraps: joined, the screen is the two lines alone.
    [ "$(tmux -L "$SOCKET" capture-pane -p -J | sed '/^$/d')" = "$expected" ] ||
        fail "TERM=$term: the screen is not the marker and the message"
    [ "$(pane '#{cursor_x},#{cursor_y}')" = "0,$(screen | sed '/^$/d' | wc -l)" ] ||
        fail "TERM=$term: the cursor is not at the start of the line below the message"
    modes_restored || fail "TERM=$term changed the terminal modes"
    [ ! -e "$WORK/TEMP.BAT" ] || fail "TERM=$term wrote TEMP.BAT"
done

# The same description with both capabilities shows the menu.
RUN_ENV="TERMINFO=$WORK/terminfo TERM=xterm-256color" write_runner TEST.KAV
start_runner
wait_for "(A) Editor"
kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "the usable terminal ended with $(cat "$WORK/status")"
echo "terminal types passed"
