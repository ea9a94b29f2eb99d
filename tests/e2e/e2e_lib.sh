# What the end-to-end tests share: the real programs in a tmux pane of
# 80 x 25, keys sent with send-keys, the screen read with capture-pane.
# Sourced by a test script after it sets SOCKET (a tmux socket name of its
# own); the process number is added to it, so that tests and runs of the
# suite side by side (ctest -j, two checkouts, a sanitizer build) never share
# a tmux server.  Each test gets a fresh folder in $WORK, removed on exit.
# Tests run side by side: a test that changes anything outside $WORK (the
# system, the build folder) is named in tests/CMakeLists.txt with what it
# shares, so that the tests sharing it run one at a time.

BIN_DIR=$(cd "$1" && pwd)
SRC_DIR=$(cd "$2" && pwd)
WORK=$(mktemp -d)
SOCKET="$SOCKET-$$"
export TERM=xterm-256color

cleanup() {
    tmux -L "$SOCKET" kill-server 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- screen ---" >&2
    screen >&2 || true
    exit 1
}

# The menu's clock as it shows it (an extended regular expression): the
# hours 0 to 12 as they stand with AM, 13 to 23 less 12 in two places (a
# blank before one digit) with PM: "00:15:00 AM", "12:30:00 AM",
# " 1:05:09 PM", "11:59:59 PM".
CLOCK_PATTERN='([01][0-9]| [1-9]):[0-5][0-9]:[0-5][0-9] [AP]M'

# For a test that reads today's date (the calendar, a date shown): near
# midnight it waits for the next day, so that the date it reads and the one
# the menu shows are the same.
away_from_midnight() {
    while [ "$(date +%H%M)" = 2359 ]; do sleep 1; done
}

# Ends a test that cannot run here, saying why; ctest counts status 77 as
# skipped, and scripts/test.sh shows the reason.
skip() {
    echo "SKIP: $*"
    exit 77
}

# How long a wait lasts before the test fails, in seconds.  What a test
# waits for usually comes at once; the deadline is for a machine busy with
# many tests side by side.
E2E_WAIT=${E2E_WAIT:-30}

# True once a condition (a command) holds, false when it has not held within
# E2E_WAIT seconds.
eventually() {
    local deadline=$((SECONDS + E2E_WAIT))
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.05
    done
}

# Waits for a condition (a command) to hold; the first argument says what
# went wrong when it never does.
wait_until() {
    local what=$1
    shift
    eventually "$@" || fail "$what"
}

# Starts a command in a new pane of COLUMNS x ROWS, in folder $WORK.  A
# server that was just killed may still hold the socket for a moment, so
# that starting a new one fails ("server exited unexpectedly"): then it is
# tried again.
start_sized() {
    tmux -L "$SOCKET" kill-server 2>/dev/null || true
    wait_until "tmux did not start" new_session "$@"
}
new_session() {
    local columns=$1 rows=$2
    shift 2
    tmux -L "$SOCKET" -f /dev/null new-session -d -x "$columns" -y "$rows" -c "$WORK" "$*" 2>/dev/null
}

# Starts a command in a new 80 x 25 pane.
start() { start_sized 80 25 "$@"; }

screen() { tmux -L "$SOCKET" capture-pane -p; }
screen_with_colours() { tmux -L "$SOCKET" capture-pane -p -e; }
keys() { tmux -L "$SOCKET" send-keys "$@"; }

on_screen() { screen | grep -qF -- "$1"; }
off_screen() { ! on_screen "$1"; }

wait_for() { wait_until "\"$1\" never appeared" on_screen "$1"; }
wait_gone() { wait_until "\"$1\" stayed on the screen" off_screen "$1"; }
wait_file() { wait_until "$1 was never made" test -e "$1"; }
# Waits for FILE to hold whole lines: a shell's redirection makes the file
# before the command writes into it, so a file of a status, a process number
# or the terminal's modes is read only once its last line has ended.
written() { [ -s "$1" ] && [ -z "$(tail -c 1 "$1")" ]; }
wait_written() { wait_until "$1 was never written" written "$1"; }

# Waits out the pause after the Nth wrong password of a run (2 seconds
# after the first, a second more for each further one), in which korvel
# throws keys away; with a margin for a busy machine.
wait_out_pause() { sleep $(($1 + 2)); }

# Four wrong master passwords lock the menu for good.  After each wrong
# one the prompt's row is cleared for the pause that follows, in which
# keys are thrown away: the next try waits for the prompt to come back.
lock_out() {
    for try in 1 2 3 4; do
        wait_for "Enter password:"
        keys -l "wrong$try"
        keys Enter
        [ $try = 4 ] || wait_gone "Enter password:"
    done
    wait_for "GOTCHA"
}

# Quick Setup's fields: DOS_WORK is the DOS form of the work folder (drive
# C: is the root, backslashes), short enough that a path typed under it
# fits the 68-character field; a field is cleared with Delete, and typed
# into all at once until it shows.
set_dos_work() {
    DOS_WORK=$(cd "$WORK" && pwd -P | sed 's|^/||; s|/|\\|g')
    [ ${#DOS_WORK} -le 50 ] || fail "the work folder $WORK is too long for the path field"
}
clear_field() { for _ in $(seq "$1"); do keys DC; done; }
type_field() {
    keys -l "$1"
    wait_for "$1"
}

# Adds a selection through Quick Setup, from the menu to its end: F4, the
# program's folder PATH, DESCRIPTION, the PROGRAM to run, the first menu
# file offered (MAIN.KAV) and yes.
quick_setup_add() {
    keys F4
    wait_for "Enter drive\\path program will be run on:"
    clear_field 8
    type_field "$1"
    keys Enter
    wait_for "Enter program description:"
    clear_field 11
    type_field "$2"
    keys Enter
    wait_for "Enter run program:"
    clear_field 5
    type_field "$3"
    keys Enter
    wait_for "MAIN    .KAV"
    keys Enter
    wait_for "Is this correct  [ Y/N ]"
    keys y
    wait_gone "Quick Setup Screen"
}
