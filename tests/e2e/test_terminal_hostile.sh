#!/bin/bash
# Hostile terminal descriptions, compiled into the test's own folder and
# reached through TERMINFO as a user's own would be: a cursor address or
# colour string that pops more than it pushes or takes a string, sizes and
# colour counts beyond any terminal's, delays beyond reason.  None crashes
# korvel: a type whose cursor addressing is unusable is refused with a
# message and status 1, the terminal as it was; one whose colour strings
# are unusable shows the menu without colours; absurd numbers are cut.
SOCKET=korvel-term-hostile
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Hostile Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '^Games^ECHO GAMES^' \
    > "$WORK/TEST.KAV"

cat > "$WORK/hostile.ti" <<'TYPES'
korvel-huge|absurd sizes and colour counts,
	colors#2147483647, cols#2147483647, lines#2147483647, pairs#2147483647,
	use=xterm-256color,
korvel-popcup|a cursor address that pops more than it pushes,
	cup=\E[%d;%d;%d;%dH, use=korvel-huge,
korvel-stringcup|a cursor address that prints its numbers as strings,
	cup=\E[%p1%s;%p2%sH, use=korvel-huge,
korvel-farcup|a cursor address naming parameters it is not given,
	cup=\E[%p7%d;%p9%dH, use=korvel-huge,
korvel-popsetaf|colour strings that pop more than they push,
	setab=\E[4%d%dm, setaf=\E[3%d%d%dm, use=korvel-huge,
korvel-slow|delays beyond reason, with no flow control,
	xon@, clear=\E[H\E[2J$<99999999>, cup=\E[%i%p1%d;%p2%dH$<1.2.3>, sgr0=\E[m$<junk>,
	use=xterm-256color,
TYPES
tic -x -o "$WORK/terminfo" "$WORK/hostile.ti" 2>"$WORK/tic.log" || fail "tic could not compile: $(cat "$WORK/tic.log")"

# Refused: the cursor cannot be placed.
for term in korvel-popcup korvel-stringcup korvel-farcup; do
    RUN_ENV="TERMINFO=$WORK/terminfo TERM=$term" write_runner TEST.KAV
    start_runner
    status=$(exit_status)
    [ "$status" = 1 ] || fail "TERM=$term ended with $status"
    [ "$(tmux -L "$SOCKET" capture-pane -p -J | sed '/^$/d')" = \
      "korvel: the terminal type \"$term\" cannot place the cursor or clear the screen" ] ||
        fail "TERM=$term: the screen is not the refusal alone"
    modes_restored || fail "TERM=$term changed the terminal modes"
done

# Shown: unusable colour strings mean no colours; absurd sizes do not
# stand in for the terminal's own; the delays never reach the screen.
for term in korvel-huge korvel-popsetaf korvel-slow; do
    RUN_ENV="TERMINFO=$WORK/terminfo TERM=$term" write_runner TEST.KAV
    start_runner
    wait_for "(B) Games"
    [ "$(screen | sed -n 1p)" = "$top" ] || fail "TERM=$term: the frame is not on row 1"
    off_screen '$<' || fail "TERM=$term: a delay reached the screen"
    case $term in
        korvel-popsetaf) expect_style "(A) Editor" "39 49 reverse" ;;
        *) expect_style "(A) Editor" "30 47" ;;
    esac
    keys Down
    case $term in
        korvel-popsetaf) wait_for_style "(B) Games" "39 49 reverse" ;;
        *) wait_for_style "(B) Games" "30 47" ;;
    esac
    kill -TERM "$(korvel_pid)"
    [ "$(exit_status)" = 143 ] || fail "TERM=$term ended with $(cat "$WORK/status")"
    modes_restored || fail "TERM=$term: the terminal's modes were not given back"
done
echo "hostile terminal descriptions passed"
