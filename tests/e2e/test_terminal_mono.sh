#!/bin/bash
# NO_COLOR, or a terminal without colours, makes the PC a monochrome one:
# no colour reaches the terminal, and attributes show as normal, bright,
# underline (foreground 1), reverse (70h) and hidden (00h).
SOCKET=korvel-term-mono
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

# S1 background black, S2 clock grey, S3/S4 labels black on grey, S5/S6
# highlight black on grey, S7 selections blue, S8 frame bright white, S9
# title grey.
printf '%s\r\n' '^Mono Check^0^7^7^0^7^0^1^15^7^0^' '^Editor^ECHO EDIT^' '^Games^ECHO GAMES^' \
    > "$WORK/TEST.KAV"

# No colour code at all: only the defaults 39 and 49.
expect_no_colours() {
    local sgr=$'\e\\[([0-9;]*)m' rest codes code
    rest=$(screen_with_colours)
    while [[ $rest =~ $sgr ]]; do
        IFS=';' read -ra codes <<< "${BASH_REMATCH[1]}"
        for code in "${codes[@]}"; do
            case $code in 3[0-8] | 4[0-8] | 9[0-7] | 10[0-7]) fail "$1: colour code $code on the screen" ;; esac
        done
        rest=${rest#*"${BASH_REMATCH[0]}"}
    done
}

expect_monochrome_menu() {
    wait_for "(B) Games"
    expect_no_colours "$1"
    expect_style "┌─" "39 49 bold"              # bright: foreground 15
    expect_style "Mono Check" "39 49"           # normal: 7 on 0
    expect_style "(A) Editor" "39 49 reverse"   # reverse: 0 on 7
    expect_style "(B) Games" "39 49 underline"  # underline: foreground 1
    expect_style "F1=HELP" "39 49 reverse"
    keys Down
    wait_for_style "(B) Games" "39 49 reverse"
    expect_style "(A) Editor" "39 49 underline"
    kill -TERM "$(korvel_pid)"
    [ "$(exit_status)" = 143 ] || fail "$1: SIGTERM ended with $(cat "$WORK/status")"
}

RUN_ENV="NO_COLOR=1 TERM=xterm-256color" write_runner TEST.KAV
start_runner
expect_monochrome_menu "NO_COLOR"

# A terminal type without colours.
RUN_ENV="TERM=vt220" write_runner TEST.KAV
start_runner
expect_monochrome_menu "vt220"
echo "terminal monochrome passed"
