#!/usr/bin/env bash
# Benchmarks of the menu program in a real (pseudo-)terminal, side by side
# with `dialog --menu` showing an equivalent menu: the demo menu of
# examples/, and for dialog the same title and selections.  Run on demand; never part of the tests.
#
#   bench/run.sh [-b BUILD_DIR] [-x KORVEL] [-n RUNS] [-k KEYS] [-i IDLE_S] [-q QUIET_MS]
#
#   -b  build folder; korvel is built there in Release when -x is not given
#       (default: $KORVEL_BENCH_BUILD or /tmp/korvel-bench-build)
#   -x  the korvel binary to measure instead of building one
#   -n  program starts per program (default 5); -k Down keys per start
#       (default 4, at most 7); -i idle seconds (default 10); -q quiet gap
#       in ms (default 50)
#
# Each program runs under a pseudo-terminal of 80 x 25 with
# TERM=xterm-256color and LC_ALL=C.UTF-8 (bench/ptybench.c does the
# measuring; it is built here with cc).  All bytes are those the program
# writes to its terminal.  Output that goes quiet for the gap (-q) ends a
# burst; a burst's time is that of its last byte.
#
# What each number means:
#   first paint ms     from just before the program is started to the last
#                      byte of its first burst (the first full screen);
#                      started 50 ms into a wall-clock second so that no
#                      clock change falls into it.  Median of the starts.
#   first paint bytes  bytes of that burst.  Median.
#   Down ms (last)     from typing Down to the last byte of the answer,
#                      i.e. until the output is quiet again.  Median over
#                      all keys of all starts; keys are typed 250 ms and
#                      600 ms into a second, away from clock updates.
#   Down ms (first)    the same to the first byte of the answer.
#   Down bytes         bytes of the answer.  Median.
#                      Down is sent as an xterm would: ESC O B while the
#                      program has set application cursor keys (ESC [ ? 1 h,
#                      which curses does when keypad mode is on), else
#                      ESC [ B.  korvel is measured a second time with
#                      ESC [ B always (dialog takes that as Esc and ends).
#   idle CPU %         (utime + stime) of /proc/PID/stat over the idle
#                      seconds, in clock ticks (10 ms each at 100 Hz, so
#                      0.1 % resolution over 10 s); the schedstat row is the
#                      same from /proc/PID/schedstat's run time in ns.
#   idle bytes/s       bytes written to the terminal per second while idle
#                      (korvel's clock changes once a second: expected).
#   idle wakeups/s     voluntary + involuntary context switches per second
#                      (/proc/PID/status): how often the program wakes.
#   peak RSS KiB       VmHWM of /proc/PID/status at the end of a start,
#                      after the keys and the idle time.  Median.
# Targets (for korvel) are printed beside the figures; nothing fails on them.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${KORVEL_BENCH_BUILD:-/tmp/korvel-bench-build}
korvel=""
runs=5 keys=4 idle=10 quiet=50

while getopts "b:x:n:k:i:q:h" option; do
    case $option in
    b) build=$OPTARG ;;
    x) korvel=$OPTARG ;;
    n) runs=$OPTARG ;;
    k) keys=$OPTARG ;;
    i) idle=$OPTARG ;;
    q) quiet=$OPTARG ;;
    *) sed -n '2,14p' "$0"; exit 2 ;;
    esac
done

say() { printf '%s\n' "$*" >&2; }
# The demo menu's first column holds eight selections: at most seven Downs
# keep every key a move within it (dialog does not wrap at the bottom).
if [ "$keys" -gt 7 ]; then say "-k: at most 7 keys per start"; exit 2; fi

# --- the measuring program -----------------------------------------------
mkdir -p "$build/bench"
meter=$build/bench/ptybench
if [ ! -x "$meter" ] || [ "$here/ptybench.c" -nt "$meter" ]; then
    cc -std=c11 -O2 -Wall -Wextra -o "$meter" "$here/ptybench.c" -lutil -lm
fi

# --- korvel ----------------------------------------------------------------
if [ -z "$korvel" ]; then
    korvel=$build/bin/korvel
    say "building korvel (Release) in $build ..."
    if ! { cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$build/bench/build.log" 2>&1 &&
           cmake --build "$build" --target korvel --parallel >>"$build/bench/build.log" 2>&1; }; then
        say "korvel did not build (see $build/bench/build.log); measuring dialog only"
        korvel=""
    fi
elif [ ! -x "$korvel" ]; then
    say "no program at $korvel"; exit 2
fi

# --- dialog ----------------------------------------------------------------
dialog=$(command -v dialog || true)
if [ -z "$dialog" ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    say "installing dialog ..."
    { apt-get install -y dialog || { apt-get update && apt-get install -y dialog; }; } >"$build/bench/apt.log" 2>&1 || true
    dialog=$(command -v dialog || true)
fi
if [ -z "$dialog" ]; then
    say "dialog is missing; install it with: sudo apt-get install dialog   (measuring korvel only)"
fi

# --- the menu --------------------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/korvel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The demo menu, and for dialog the same title and selections: field 1
# of each line holding a caret, the header's being the title (a password
# before the first caret is skipped).
cp "$repo"/examples/*.KAV "$work/"
title=""
dialog_items=()
letters=(A B C D E F G H I J K L M N O P Q R S T U V W X Y Z)
entry=-1
while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in *^*) ;; *) continue ;; esac
    case $line in "~"*) text="" ;; *) text=${line#*^}; text=${text%%^*} ;; esac
    if [ $entry -lt 0 ]; then title=$text; else dialog_items+=("${letters[$entry]}" "$text"); fi
    entry=$((entry + 1))
done <"$work/MAIN.KAV"

# --- measuring -------------------------------------------------------------
declare -A K=() C=() D=()
load() { # load ARRAY_NAME < key=value lines
    local -n into=$1
    local line
    while IFS= read -r line; do into[${line%%=*}]=${line#*=}; done
}
measure() { "$meter" -C "$work" -n "$runs" -k "$keys" -q "$quiet" "$@"; }

if [ -n "$korvel" ]; then
    say "measuring korvel ($runs starts, $keys keys each, ${idle}s idle) ..."
    load K < <(measure -i "$idle" -s auto -- "$korvel" MAIN.KAV)
    say "measuring korvel with Down as ESC [ B ..."
    load C < <(measure -i 0 -s csi -- "$korvel" MAIN.KAV)
fi
if [ -n "$dialog" ]; then
    say "measuring dialog ..."
    load D < <(measure -i "$idle" -s auto -- "$dialog" --title "$title" --menu "" 25 80 $((${#dialog_items[@]} / 2)) "${dialog_items[@]}")
fi

# --- the table -------------------------------------------------------------
val() { # val ARRAY KEY
    local -n from=$1
    local v=${from[$2]:-}
    case $v in "" | nan) printf -- '-' ;; *) printf '%s' "$v" ;; esac
}
row() { printf '%-34s %14s %14s   %s\n' "$@"; }

echo
echo "korvel: ${korvel:-not built}"
echo "dialog: ${dialog:-not installed} $( [ -n "$dialog" ] && "$dialog" --version 2>/dev/null | head -1 || true)"
echo "terminal: pty 80x25, TERM=xterm-256color; $runs starts, $keys Down keys each, ${idle}s idle, quiet gap ${quiet} ms; medians"
echo
row "measure" "korvel" "dialog" "target (korvel)"
row "----------------------------------" "--------------" "--------------" "---------------"
row "first paint time (ms)" "$(val K first_paint_ms)" "$(val D first_paint_ms)" "<= dialog's"
row "first paint bytes" "$(val K first_paint_bytes)" "$(val D first_paint_bytes)" "-"
row "Down sent as" "$(val K down_sent | cut -d' ' -f1-3)" "$(val D down_sent | cut -d' ' -f1-3)" "(what an xterm sends)"
row "Down answer time, last byte (ms)" "$(val K down_ms)" "$(val D down_ms)" "<= 1 ms"
row "Down answer time, first byte (ms)" "$(val K down_first_ms)" "$(val D down_first_ms)" "-"
row "Down answer bytes" "$(val K down_bytes)" "$(val D down_bytes)" "<= 100 bytes"
row "Down keys unanswered" "$(val K down_unanswered)" "$(val D down_unanswered)" "0"
row "Down as ESC [ B: last byte (ms)" "$(val C down_ms)" "n/a (Esc)" "<= 1 ms"
row "Down as ESC [ B: bytes" "$(val C down_bytes)" "n/a (Esc)" "<= 100 bytes"
row "idle CPU % (utime+stime)" "$(val K idle_cpu_pct)" "$(val D idle_cpu_pct)" "< 0.5 %"
row "idle CPU % (schedstat)" "$(val K idle_sched_cpu_pct)" "$(val D idle_sched_cpu_pct)" "< 0.5 %"
row "idle bytes per second" "$(val K idle_bytes_per_s)" "$(val D idle_bytes_per_s)" "<= 32 (the clock)"
row "idle wakeups per second" "$(val K idle_wakeups_per_s)" "$(val D idle_wakeups_per_s)" "-"
row "peak RSS, VmHWM (KiB)" "$(val K peak_rss_kb)" "$(val D peak_rss_kb)" "<= 4096"
row "exit status after SIGTERM" "$(val K exit_status)" "$(val D exit_status)" "-"
echo
for name in K C D; do
    declare -n r=$name
    [ "${r[ended_early]:-0}" = 1 ] && echo "NOTE: ${r[program]} ended by itself before it was stopped (exit status ${r[exit_status]}); its figures are partial."
    unset -n r
done
[ -n "$korvel" ] && {
    echo "korvel Down times (ms): $(val K down_ms_all)"
    echo "korvel answer to the first Down ($(val K down_sent)):"
    echo "  $(val K down_answer)"
    echo "korvel answer to the first Down (ESC [ B):"
    echo "  $(val C down_answer)"
    echo "korvel idle output, one burst:"
    echo "  $(val K idle_sample)"
}
[ -n "$dialog" ] && {
    echo "dialog answer to the first Down ($(val D down_sent)):"
    echo "  $(val D down_answer)"
}
true
