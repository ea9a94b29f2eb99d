# What the end-to-end tests of the terminal host share, on top of
# e2e_lib.sh: a runner that records the terminal's modes, the program's
# process and its exit status around one run, and readers of the pane's
# colours and cursor.  Sourced after e2e_lib.sh.

export LANG=C.UTF-8
unset NO_COLOR

# Writes $WORK/run.sh, which records the terminal modes in stty.before,
# runs korvel with the given arguments (its process id in korvel.pid, as
# exec keeps it), then records the exit status in status and the modes in
# stty.after, and stays, so that the screen can still be read.
# The environment variables in RUN_ENV (NAME=value ...) reach korvel; a
# text in RUN_MARKER is printed before it starts; shell commands in
# RUN_SETUP (a ulimit, say) run in korvel's own process just before it.
write_runner() {
    local args
    printf -v args ' %q' "$@"
    cat > "$WORK/run.sh" <<RUNNER
cd "$WORK" || exit 1
ulimit -c 0
stty -g > stty.before
${RUN_MARKER:+echo $(printf %q "$RUN_MARKER")}
env ${RUN_ENV:-} sh -c 'echo \$\$ > korvel.pid; ${RUN_SETUP:+$RUN_SETUP; }exec "\$0" "\$@"' "$BIN_DIR/korvel"$args
echo \$? > status
stty -g > stty.after
exec sleep 600
RUNNER
}

# Starts the runner in a pane of the given size (80 x 25 unless given).
start_runner() {
    rm -f "$WORK/status" "$WORK/stty.before" "$WORK/stty.after" "$WORK/korvel.pid"
    start_sized "${1:-80}" "${2:-25}" "bash $WORK/run.sh"
    wait_written "$WORK/korvel.pid"
}

korvel_pid() { cat "$WORK/korvel.pid"; }

# Bytes korvel has read so far from any file, the terminal's keys among them.
bytes_read() { sed -n 's/^rchar: //p' "/proc/$(korvel_pid)/io"; }
read_since() { [ $(($(bytes_read) - $1)) -ge "$2" ]; }

# Sends keys (as keys does) and waits until korvel has read COUNT bytes more,
# so that a check that the keys changed nothing is not made before they were
# even read.
keys_read() {
    local count=$1 before
    shift
    before=$(bytes_read)
    keys "$@"
    wait_until "korvel did not read the keys $*" read_since "$before" "$count"
}

# Waits for korvel to end and prints its exit status.
exit_status() {
    wait_written "$WORK/status"
    wait_written "$WORK/stty.after"
    cat "$WORK/status"
}

modes_restored() { cmp -s "$WORK/stty.before" "$WORK/stty.after"; }

# A tmux format of the pane: #{cursor_x}, #{cursor_flag}, #{alternate_on} ...
pane() { tmux -L "$SOCKET" display -p "$1"; }

# Makes the window COLUMNS x ROWS.
resize() { tmux -L "$SOCKET" resize-window -x "$1" -y "$2"; }
# The page's top border row.
top="╔$(printf '═%.0s' $(seq 78))╗"

# The look of the cell where TEXT first shows: "fg bg"
# (SGR colour codes, 39 and 49 for the defaults) followed by the words
# bold, underline, blink and reverse that are in force there.
style_at() {
    local capture prefix codes code fg=39 bg=49 bold= underline= blink= reverse=
    capture=$(screen_with_colours)
    [[ $capture == *"$1"* ]] || { echo "absent"; return; }
    # The capture states only changes of look, carried over from line to line.
    prefix=${capture%%"$1"*}
    local sgr=$'\e\\[([0-9;]*)m(.*)'
    while [[ $prefix =~ $sgr ]]; do
        IFS=';' read -ra codes <<< "${BASH_REMATCH[1]:-0}"
        for code in "${codes[@]}"; do
            case $code in
                0 | '') fg=39 bg=49 bold= underline= blink= reverse= ;;
                1) bold=" bold" ;;
                4) underline=" underline" ;;
                5) blink=" blink" ;;
                7) reverse=" reverse" ;;
                22) bold= ;;
                24) underline= ;;
                25) blink= ;;
                27) reverse= ;;
                3[0-9] | 9[0-7]) fg=$code ;;
                4[0-9] | 10[0-7]) bg=$code ;;
            esac
        done
        prefix=${BASH_REMATCH[2]}
    done
    echo "$fg $bg$bold$underline$blink$reverse"
}

# Fails unless TEXT is shown in the look LOOK (as style_at gives it).
expect_style() {
    local got
    got=$(style_at "$1")
    [ "$got" = "$2" ] || fail "\"$1\" shows as \"$got\", not \"$2\""
}

style_is() { [ "$(style_at "$1")" = "$2" ]; }

# Waits for TEXT to show in the look LOOK.
wait_for_style() {
    eventually style_is "$1" "$2" || fail "\"$1\" never showed as \"$2\" (it is \"$(style_at "$1")\")"
}
