#!/bin/sh
# The way back to the menu: a key that chooses a selection whose command is
# `true` (and then MENU), to the last byte of the menu painted again, in a
# pseudo-terminal of 80 x 25 (TERM=xterm-256color, LC_ALL=C.UTF-8).  Beside
# it, the same way through a shell loop around `dialog --menu` (the key is
# Enter on the highlighted item, the loop runs `true` and starts dialog
# again), when dialog is installed.  Run on demand; never part of the tests.
#
#   bench/way_back.sh [-b BUILD_DIR] [-m MENU] [-c OTHER_MENU] [-n RUNS] [-q QUIET_MS]
#
#   -b  the build folder whose bin/ holds menu, korvel and korvel-batch
#       (default: build/ of this tree)
#   -m  the calling program to measure instead of BUILD_DIR/bin/menu
#   -c  another calling program measured in the same runs, interleaved (an
#       earlier one, for a before and after; it finds its own korvel and
#       korvel-batch beside itself)
#   -n  ways back per program, interleaved: one of each in turn, in a fresh
#       random order each round (default 9)
#   -q  the quiet gap that ends the repaint, ms (default 50)
#
# Each way back is typed 250 ms into a second of the clock, away from the
# menu's change of the clock; its time runs from writing the key to the
# last byte before the output goes quiet for the gap.  Printed: the median,
# the least and the most, in ms, per program, and whether menu's median is
# at most the dialog loop's (the aim).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build"
menu= other= runs=9 quiet=50
while getopts "b:m:c:n:q:h" option; do
    case $option in
    b) build=$OPTARG ;;
    m) menu=$OPTARG ;;
    c) other=$OPTARG ;;
    n) runs=$OPTARG ;;
    q) quiet=$OPTARG ;;
    *) sed -n '2,25p' "$0"; exit 2 ;;
    esac
done
[ -n "$menu" ] || menu="$build/bin/menu"
[ -x "$menu" ] || { echo "way_back: no $menu (build first, or give -b or -m)" >&2; exit 1; }
dialog=$(command -v dialog || true)
[ -n "$dialog" ] || echo "way_back: dialog is not installed (sudo apt-get install dialog); its column stays empty" >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\r\n' '^WAY BACK^1^14^3^0^7^1^15^11^14^1^' '^Again^@ECHO OFF^true^MENU MAIN.KAV^' >"$work/MAIN.KAV"
cat >"$work/dialog_loop.sh" <<LOOP
while :; do
    "$dialog" --title "WAY BACK" --menu "" 25 80 2 A Again B Leave 2>"$work/choice" || exit
    true
done
LOOP

python3 - "$work" "$runs" "$quiet" "$menu" "$dialog" "$other" <<'PYTHON'
import fcntl, os, pty, random, select, signal, statistics, struct, sys, termios, time

work, runs, quiet_ms, menu, dialog, other = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), *sys.argv[4:7]
quiet = quiet_ms / 1000

def start(argv):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.environ.update(TERM="xterm-256color", LC_ALL="C.UTF-8")
        os.execvp(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd

def drain(fd, gap):
    """Reads until the output has been quiet for gap seconds; the time of the last byte."""
    last = None
    while True:
        ready, _, _ = select.select([fd], [], [], gap)
        if not ready:
            return last
        try:
            data = os.read(fd, 65536)
        except OSError:
            return last
        if not data:
            return last
        last = time.monotonic()

def at_quarter_second():
    now = time.time()
    wait = (0.25 - (now % 1.0)) % 1.0
    time.sleep(wait)

programs = [("menu", [menu, "MAIN.KAV"], b"a")]
if other:
    programs.append(("other menu", [other, "MAIN.KAV"], b"a"))
if dialog:
    programs.append(("dialog loop", ["sh", os.path.join(work, "dialog_loop.sh")], b"\r"))
started = {name: start(argv) for name, argv, _ in programs}
for name, (pid, fd) in started.items():
    drain(fd, 0.5)  # the first paint
times = {name: [] for name, _, _ in programs}
for _ in range(runs):
    for name, _, key in random.sample(programs, len(programs)):
        pid, fd = started[name]
        drain(fd, quiet)
        at_quarter_second()
        sent = time.monotonic()
        os.write(fd, key)
        last = drain(fd, quiet)
        if last is not None:
            times[name].append((last - sent) * 1000)
for name, (pid, fd) in started.items():
    os.kill(pid, signal.SIGHUP)
    os.waitpid(pid, 0)
print("%-12s %9s %9s %9s %5s" % ("program", "median ms", "least ms", "most ms", "runs"))
for name, values in times.items():
    if values:
        print("%-12s %9.2f %9.2f %9.2f %5d" % (name, statistics.median(values), min(values), max(values), len(values)))
    else:
        print("%-12s %9s" % (name, "no answer"))
if times["menu"] and dialog and times["dialog loop"]:
    ours, theirs = statistics.median(times["menu"]), statistics.median(times["dialog loop"])
    print("aim: menu's median at most the dialog loop's: %s (%.2f against %.2f ms)"
          % ("holds" if ours <= theirs else "missed", ours, theirs))
PYTHON
