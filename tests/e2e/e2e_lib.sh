# Helpers for the end-to-end tests: the real programs in a tmux pane of
# 80 x 25, keys sent with send-keys, the screen read with capture-pane.
# Sourced by a test script after it sets SOCKET (a tmux socket name of its
# own).  Each test gets a fresh folder in $WORK, removed on exit.

BIN_DIR=$(cd "$1" && pwd)
SRC_DIR=$(cd "$2" && pwd)
WORK=$(mktemp -d)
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

# Starts a command in a new 80 x 25 pane, in folder $WORK.  A server that
# was just killed may still hold the socket for a moment, so that starting
# a new one fails ("server exited unexpectedly"): then it is tried again.
start() {
    tmux -L "$SOCKET" kill-server 2>/dev/null || true
    tries=0
    until tmux -L "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 -c "$WORK" "$*" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -gt 20 ] && fail "tmux did not start"
        sleep 0.1
    done
}

screen() { tmux -L "$SOCKET" capture-pane -p; }
screen_with_colours() { tmux -L "$SOCKET" capture-pane -p -e; }
keys() { tmux -L "$SOCKET" send-keys "$@"; }

# Waits up to 10 seconds for a text to be on the screen.
wait_for() {
    tries=0
    until screen | grep -qF -- "$1"; do
        tries=$((tries + 1))
        [ $tries -gt 100 ] && fail "\"$1\" never appeared"
        sleep 0.1
    done
}

# Waits up to 10 seconds for a text to leave the screen.
wait_gone() {
    tries=0
    while screen | grep -qF -- "$1"; do
        tries=$((tries + 1))
        [ $tries -gt 100 ] && fail "\"$1\" stayed on the screen"
        sleep 0.1
    done
}

# Waits up to 10 seconds for a file to exist.
wait_file() {
    tries=0
    until [ -e "$1" ]; do
        tries=$((tries + 1))
        [ $tries -gt 100 ] && fail "$1 was never made"
        sleep 0.1
    done
}
