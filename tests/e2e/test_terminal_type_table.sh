#!/bin/bash
# The terminal types korvel is tested on, each in a UTF-8 locale and in C:
# the menu, the highlight moved by Down and the help screen show the same
# text and frames as under xterm-256color in C.UTF-8, with line drawing
# through the terminal's alternate character set in C.  No delay of a
# description ($<5> and the like, which vt100, vt220 and linux have)
# reaches the screen, and the terminal's modes come back at the end.  A
# description without a background colour shows the monochrome looks; a
# VT52, with neither colours nor attributes, gets its own sequences alone.
SOCKET=korvel-term-table
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Type Table^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '~Edits files.~' \
    '^Games^ECHO GAMES^' '^Mail^ECHO MAIL^' > "$WORK/TEST.KAV"

# Besides the system's types, xterm's without a background colour (setab),
# which shows as a monochrome display.
cat > "$WORK/types.ti" <<'TYPES'
korvel-nosetab|xterm without setab,
	setab@, setb@, use=xterm-256color,
TYPES
tic -x -o "$WORK/terminfo" "$WORK/types.ti" || fail "tic could not compile the test description"
export TERMINFO=$WORK/terminfo
types=(vt100 vt220 linux xterm screen-256color xterm-256color korvel-nosetab)
locales=(C.UTF-8 C)

# The screen with the clock's time blanked out.
steady_screen() { screen | sed -E "s/$CLOCK_PATTERN/hh:mm:ss XM/"; }
# In C the frames are drawn through the type's alternate character set,
# which tmux's capture (and vt52_screen) shows as the VT100 line-drawing
# letters themselves: single and double lines alike.  A frame or arrow
# character whose letter the type's set (acsc) lacks is its ASCII
# stand-in.
as_line_drawing() { # as_line_drawing TERM
    local acsc from=╔╗╚╝═║╠╣┌┐└┘─│├┤◄►↑↓ letters='lkmjqxtulkmjqxtu,+-.'
    local standins='++++-|++++++-|++<>^v'
    local to='' i j letter found
    acsc=$(tput -T "$1" acsc 2>/dev/null)
    for ((i = 0; i < ${#from}; ++i)); do
        letter=${letters:i:1} found=${standins:i:1}
        for ((j = 0; j + 1 < ${#acsc}; j += 2)); do
            [ "${acsc:j:1}" = "$letter" ] && found=$letter
        done
        to+=$found
    done
    sed "y/$from/$to/"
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
        RUN_ENV="TERMINFO=$TERMINFO TERM=$term LANG=$locale" write_runner TEST.KAV
        # The highlight: black on grey in colour, reverse on a terminal without colours.
        highlight="30 47"
        case $term in vt100 | vt220 | korvel-nosetab) highlight="39 49 reverse" ;; esac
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
# A VT52 has no colours, no attributes and none of the ANSI sequences; tmux
# understands none of its own, so its output is recorded (script) and its
# screen made from that: the same menu and help screen, and not one
# sequence outside the VT52's.
vt52_acsc=$(tput -T vt52 acsc)
vt52_screen() { "$BIN_DIR/vt52_screen" "$WORK/vt52.log" 25 80 "$vt52_acsc" 2>"$WORK/vt52.err"; }
vt52_shows() { vt52_screen | grep -qF -- "$1"; }
vt52_wait_for() { eventually vt52_shows "$1" || fail "vt52: \"$1\" never appeared: $(cat "$WORK/vt52.err")"; }
vt52_steady_screen() { vt52_screen | sed -E "s/$CLOCK_PATTERN/hh:mm:ss XM/"; }
for locale in "${locales[@]}"; do
    name="vt52.$locale"
    cat > "$WORK/inner52.sh" <<INNER
cd "$WORK" || exit 1
stty -g > stty.before
TERM=vt52 LANG=$locale sh -c 'echo \$\$ > korvel.pid; exec "\$0" TEST.KAV' "$BIN_DIR/korvel"
echo \$? > status
stty -g > stty.after
INNER
    rm -f "$WORK/status" "$WORK/stty.before" "$WORK/stty.after" "$WORK/korvel.pid" "$WORK/vt52.log"
    start "script -qfc 'bash $WORK/inner52.sh' $WORK/vt52.log; sleep 600"
    wait_written "$WORK/korvel.pid"
    vt52_wait_for "(C) Mail"
    vt52_wait_for "F1=HELP"
    vt52_steady_screen > "$WORK/$name.menu"
    keys F1
    vt52_wait_for "HELP SCREEN"
    vt52_steady_screen > "$WORK/$name.help"
    kill -TERM "$(korvel_pid)"
    [ "$(exit_status)" = 143 ] || fail "$name: SIGTERM ended with $(cat "$WORK/status")"
    modes_restored || fail "$name: the terminal's modes were not given back"
    vt52_screen > /dev/null || fail "$name: $(cat "$WORK/vt52.err")"
    for step in menu help; do
        if [ "$locale" = C ]; then
            as_line_drawing vt52 < "$WORK/reference.$step" > "$WORK/expected.$step"
        else
            cp "$WORK/reference.$step" "$WORK/expected.$step"
        fi
        diff "$WORK/expected.$step" "$WORK/$name.$step" > "$WORK/$name.$step.diff" ||
            fail "$name: the $step screen differs from xterm-256color's: $(head -5 "$WORK/$name.$step.diff")"
    done
    if [ "$locale" = C ]; then
        grep -qa $'\eF' "$WORK/vt52.log" || fail "$name: the frame is not drawn in the graphics set"
    fi
done
echo "terminal type table passed"
