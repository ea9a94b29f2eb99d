#!/bin/bash
# The terminal types korvel is tested on, each in a UTF-8 locale and in C:
# the menu, the highlight moved by Down and the help screen show the same
# text and frames as under xterm-256color in C.UTF-8, with line drawing
# through the terminal's alternate character set in C.  No delay of a
# description ($<5> and the like, which vt100, vt220 and linux have)
# reaches the screen, and the terminal's modes come back at the end.
SOCKET=korvel-term-table
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Type Table^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '~Edits files.~' \
    '^Games^ECHO GAMES^' '^Mail^ECHO MAIL^' > "$WORK/TEST.KAV"

types=(vt100 vt220 linux xterm screen-256color xterm-256color)
locales=(C.UTF-8 C)

# The screen with the clock's time blanked out.
steady_screen() { screen | sed -E "s/$CLOCK_PATTERN/hh:mm:ss XM/"; }
# In C the frames are the VT100 line-drawing letters, which tmux's
# capture shows as the letters themselves: single and double lines alike.
# The arrows are letters too where the type's line-drawing set (acsc) has
# them, else their ASCII stand-ins.
as_line_drawing() { # as_line_drawing TERM
    local arrows
    arrows=$(infocmp -1 "$1" | sed -n 's/^\tacsc=\(.*\),$/\1/p')
    if [[ $arrows == *',,'* || $arrows == *'\,\,'* ]]; then arrows='y/◄►↑↓/,+.-/'; else arrows='y/◄►↑↓/<>^v/'; fi
    sed 'y/╔╗╚╝═║╠╣┌┐└┘─│├┤/lkmjqxtulkmjqxtu/' | sed "$arrows"
}

# What one terminal type in one locale shows at three steps, in
# $WORK/$1.menu, .down and .help.
record() {
    local name=$1
    start_runner
    wait_for "(C) Mail"
    wait_for "F1=HELP"
    steady_screen > "$WORK/$name.menu"
    screen_with_colours > "$WORK/$name.colours"
    keys Down
    wait_for_style "(B) Games" "$2"
    steady_screen > "$WORK/$name.down"
    keys F1
    wait_for "HELP SCREEN"
    steady_screen > "$WORK/$name.help"
    kill -TERM "$(korvel_pid)"
    [ "$(exit_status)" = 143 ] || fail "$name: SIGTERM ended with $(cat "$WORK/status")"
    modes_restored || fail "$name: the terminal's modes were not given back"
}

RUN_ENV="TERM=xterm-256color LANG=C.UTF-8" write_runner TEST.KAV
record reference "30 47"

for term in "${types[@]}"; do
    for locale in "${locales[@]}"; do
        name="$term.$locale"
        RUN_ENV="TERM=$term LANG=$locale" write_runner TEST.KAV
        # The highlight: black on grey in colour, reverse on a terminal without colours.
        highlight="30 47"
        case $term in vt100 | vt220) highlight="39 49 reverse" ;; esac
        record "$name" "$highlight"
        for step in menu down help; do
            if [ "$locale" = C ]; then
                as_line_drawing "$term" < "$WORK/reference.$step" > "$WORK/expected.$step"
            else
                cp "$WORK/reference.$step" "$WORK/expected.$step"
            fi
            grep -qF '$<' "$WORK/$name.$step" && fail "$name: a delay reached the screen at the $step step"
            diff "$WORK/expected.$step" "$WORK/$name.$step" > "$WORK/$name.$step.diff" ||
                fail "$name: the $step screen differs from xterm-256color's: $(head -5 "$WORK/$name.$step.diff")"
        done
        # Line drawing in C goes through the alternate set (SO or ESC ( 0).
        if [ "$locale" = C ]; then
            head -1 "$WORK/$name.colours" | grep -q $'\(\x0e\|\e(0\)lqqq' ||
                fail "$name: the frame is not drawn in the alternate character set"
        fi
    done
done
echo "terminal type table passed"
