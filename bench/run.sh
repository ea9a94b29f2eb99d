#!/usr/bin/env bash
# Benchmarks of the menu program in a real (pseudo-)terminal, side by side
# with its peers `dialog --menu` and `whiptail --menu` showing an
# equivalent menu (the demo menu of examples/: for the peers its title and
# selections), and two floors:
#   floor_sh     a shell printing korvel's pre-rendered first screen (and
#                then only reading keys): the floor of a first paint;
#   floor_ideal  bench/floor_ideal.c: paints that screen in one write, wakes
#                once a second to write the clock's changed cells, answers
#                Down with the least bytes: the floor of everything else.
# Run on demand; never part of the tests.
#
#   bench/run.sh [-b BUILD_DIR] [-x KORVEL] [-n RUNS] [-k KEYS] [-i IDLE_S]
#                [-q QUIET_MS] [-p PASTE_KEYS] [-m COPIES] [-r "MB MB ..."]
#
#   -b  build folder; korvel is built there in Release when -x is not given
#       (default: $KORVEL_BENCH_BUILD or /tmp/korvel-bench-build)
#   -x  the korvel binary to measure instead of building one
#   -n  program starts per program (default 5); -k single Down keys per
#       start (default 4, at most 7); -i idle seconds (default 10); -q quiet
#       gap in ms (default 50); -p Down keys of the paste (default 50);
#       -m idle copies started at once (default 200); -r sizes in MB of the
#       generated menu files that korvel reads (default "1 10 100")
#
# Each program runs under a pseudo-terminal of 80 x 25 with
# TERM=xterm-256color and LC_ALL=C.UTF-8 (bench/ptybench.c does the
# measuring; it and floor_ideal are built here with cc).  The programs are
# measured one after another, each with fresh starts.  All bytes are those
# a program writes to its terminal; output that goes quiet for the gap (-q)
# ends a burst, and a burst's time is that of its last byte.
#
# What each row means (medians over the starts unless said):
#   paste               -p Down keys written at once, 250 ms into a second,
#                       until the output is quiet (a 300 ms gap): ms, the
#                       read system calls made meanwhile (/proc/PID/io
#                       syscr: reads of the terminal), and pastes that got
#                       no answer.
#   Down key            one Down typed 250 or 600 ms into a second (away
#                       from the clock's change), to the last byte of the
#                       answer: ms and bytes.  Down is sent as an xterm
#                       would: ESC O B while the program has set application
#                       cursor keys, else ESC [ B.
#   idle wakeups/s      voluntary + involuntary context switches per second
#                       over the idle time (/proc/PID/status).
#   idle syscalls/s     system calls per second over 5 idle seconds, traced
#                       with strace in a start of its own (strace wakes the
#                       program more, so it is kept apart from the rest).
#   idle CPU %          utime + stime over the idle time (10 ms ticks).
#   N idle copies CPU % -m copies started together, each in its pty, all
#                       idle: their CPU time together, as % of one core,
#                       over 10 s (from /proc/PID/schedstat, ns).
#   PSS KiB             Pss of /proc/PID/smaps_rollup at the end of a start,
#                       alone; "among N copies" the same, each, while the N
#                       copies run (shared pages divided among them).
#   idle output B/s     bytes written per second while idle.
#   first paint         from just before the start to the last byte of the
#                       first burst: ms and bytes; syscalls up to that byte
#                       from a start under strace -ttt.
#   read N MB           korvel started on a generated menu file of N MB of
#                       explanation lines: time to its first paint, the rate
#                       (N MB over that time) and its peak RSS (VmHWM).
# The goals of the last column are korvel's; nothing fails on them.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${KORVEL_BENCH_BUILD:-/tmp/korvel-bench-build}
korvel=""
runs=5 keys=4 idle=10 quiet=50 paste=50 many=200 sizes="1 10 100"
idle_short=5

while getopts "b:x:n:k:i:q:p:m:r:h" option; do
    case $option in
    b) build=$OPTARG ;;
    x) korvel=$OPTARG ;;
    n) runs=$OPTARG ;;
    k) keys=$OPTARG ;;
    i) idle=$OPTARG ;;
    q) quiet=$OPTARG ;;
    p) paste=$OPTARG ;;
    m) many=$OPTARG ;;
    r) sizes=$OPTARG ;;
    *) sed -n '2,26p' "$0"; exit 2 ;;
    esac
done

say() { printf '%s\n' "$*" >&2; }
# The demo menu's first column holds eight selections: at most seven Downs
# keep every key a move within it (the peers do not wrap at the bottom).
if [ "$keys" -gt 7 ]; then say "-k: at most 7 keys per start"; exit 2; fi

# --- the measuring programs ------------------------------------------------
mkdir -p "$build/bench"
meter=$build/bench/ptybench
floor_ideal=$build/bench/floor_ideal
for tool in ptybench floor_ideal; do
    if [ ! -x "$build/bench/$tool" ] || [ "$here/$tool.c" -nt "$build/bench/$tool" ]; then
        cc -std=c11 -O2 -Wall -Wextra -o "$build/bench/$tool" "$here/$tool.c" -lutil -lm
    fi
done

# --- korvel ----------------------------------------------------------------
if [ -z "$korvel" ]; then
    korvel=$build/bin/korvel
    say "building korvel (Release) in $build ..."
    if ! { cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$build/bench/build.log" 2>&1 &&
           cmake --build "$build" --target korvel --parallel >>"$build/bench/build.log" 2>&1; }; then
        say "korvel did not build (see $build/bench/build.log)"; exit 1
    fi
elif [ ! -x "$korvel" ]; then
    say "no program at $korvel"; exit 2
fi
korvel=$(cd "$(dirname "$korvel")" && pwd)/$(basename "$korvel")

# --- the peers and strace ----------------------------------------------------
dialog=$(command -v dialog || true)
whiptail=$(command -v whiptail || true)
strace=$(command -v strace || true)
missing=""
[ -n "$dialog" ] || missing="$missing dialog"
[ -n "$whiptail" ] || missing="$missing whiptail"
[ -n "$strace" ] || missing="$missing strace"
if [ -n "$missing" ]; then
    say "not installed:$missing; their columns or rows stay empty.  Install them with:"
    say "    sudo apt-get install$missing"
fi

# --- the menu, the screen, the programs --------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/korvel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The demo menu, and for the peers the same title and selections: field 1
# of each line holding a caret, the header's being the title (a password
# before the first caret is skipped).
cp "$repo"/examples/*.KAV "$work/"
title=""
items=()
labels=()
letters=(A B C D E F G H I J K L M N O P Q R S T U V W X Y Z)
entry=-1
while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in *^*) ;; *) continue ;; esac
    case $line in "~"*) text="" ;; *) text=${line#*^}; text=${text%%^*} ;; esac
    if [ $entry -lt 0 ]; then title=$text; else items+=("${letters[$entry]}" "$text"); labels+=("(${letters[$entry]}) $text"); fi
    entry=$((entry + 1))
done <"$work/MAIN.KAV"
count=$((${#items[@]} / 2))

measure() { "$meter" -C "$work" -q "$quiet" "$@"; }

# korvel's first screen, pre-rendered for the floors.
measure -n 1 -k 0 -i 0 -P "$work/screen.bin" -- "$korvel" MAIN.KAV >/dev/null
printf 'cat "$1"; exec cat >/dev/null\n' >"$work/floor_sh"

names=(korvel dialog whiptail floor_sh floor_ideal)
P_korvel=("$korvel" MAIN.KAV)
P_dialog=("$dialog" --title "$title" --menu "" 25 80 "$count" "${items[@]}")
P_whiptail=("$whiptail" --title "$title" --menu "" 25 80 "$count" "${items[@]}")
P_floor_sh=(/bin/sh "$work/floor_sh" "$work/screen.bin")
P_floor_ideal=("$floor_ideal" "$work/screen.bin" "${labels[@]}")
present() { # present NAME: whether the program is there to measure
    case $1 in dialog) [ -n "$dialog" ] ;; whiptail) [ -n "$whiptail" ] ;; *) true ;; esac
}

declare -A R=()  # R[name.key] = value
load() { # load NAME < key=value lines
    local line
    while IFS= read -r line; do R[$1.${line%%=*}]=${line#*=}; done
}

# Syscalls up to the end of the first paint, from a start under strace -ttt.
first_paint_calls() { # first_paint_calls NAME
    local -n program=P_$1
    local trace=$work/$1.paint.trace end
    end=$(measure -n 1 -k 0 -i 0 -- "$strace" -f -qq -ttt -o "$trace" -- "${program[@]}" |
          sed -n 's/^first_paint_end_epoch=//p')
    awk -v end="$end" '{ for (i = 1; i <= 2; ++i) if ($i ~ /^[0-9]+\.[0-9]+$/) { if ($i + 0 <= end + 0 && $0 !~ /resumed>/) n++; break } }
                       END { print n + 0 }' "$trace"
}

for name in "${names[@]}"; do
    present "$name" || continue
    declare -n program=P_$name
    say "measuring $name: $runs starts, $keys keys and a paste of $paste each, ${idle}s idle ..."
    load "$name" < <(measure -n "$runs" -k "$keys" -p "$paste" -i "$idle" -- "${program[@]}")
    if [ -n "$strace" ]; then
        say "  ... its system calls (strace): idle, and up to the first paint"
        load "$name" < <(measure -n 1 -k 0 -i "$idle_short" -S "$work/$name.idle.trace" -- "${program[@]}" |
                         grep '^idle_calls_per_s=')
        R[$name.paint_calls]=$(first_paint_calls "$name")
    fi
    say "  ... $many idle copies at once"
    load "$name" < <(measure -M "$many" -i "$idle" -- "${program[@]}")
    unset -n program
done

# Menu files of explanation lines, read by korvel.
for mb in $sizes; do
    file=$work/READ$mb.KAV
    {
        printf '^READ %s MB^1^14^3^0^7^1^15^11^14^1^\r\n^Only^ECHO only^\r\n' "$mb"
        yes '~An explanation line of a selection, about as long as the screen allows it.~'$'\r' |
            head -c $((mb * 1024 * 1024))
    } >"$file"
    say "measuring korvel reading $mb MB ..."
    load "read$mb" < <(measure -n 3 -k 0 -i 0 -- "$korvel" "READ$mb.KAV")
    R[read$mb.bytes]=$(stat -c %s "$file")
    rm -f "$file"
done

# --- the table -------------------------------------------------------------
val() { # val NAME KEY
    local v=${R[$1.$2]:-}
    case $v in "" | nan | -nan) printf -- '-' ;; *) printf '%s' "$v" ;; esac
}
row() { printf '%-34s %10s %10s %10s %10s %11s   %s\n' "$@"; }
line() { # line TITLE KEY GOAL [keys]: with "keys", floor_sh (which answers none) shows -
    local title=$1 key=$2 goal=$3 cells=() name
    for name in "${names[@]}"; do
        if ! present "$name"; then cells+=("n/a")
        elif [ "${4:-}" = keys ] && [ "$name" = floor_sh ]; then cells+=("-")
        else cells+=("$(val "$name" "$key")"); fi
    done
    row "$title" "${cells[@]}" "$goal"
}

echo
echo "korvel:   $korvel"
echo "dialog:   ${dialog:-not installed} $( [ -n "$dialog" ] && "$dialog" --version 2>/dev/null | head -1 || true)"
echo "whiptail: ${whiptail:-not installed}"
echo "strace:   ${strace:-not installed (no system call rows)}"
echo "terminal: pty 80x25, TERM=xterm-256color; $runs starts, $keys Down keys and a paste of $paste each, ${idle}s idle, quiet gap ${quiet} ms; medians"
echo
row "measure" "korvel" "dialog" "whiptail" "floor_sh" "floor_ideal" "goal (korvel)"
row "----------------------------------" "----------" "----------" "----------" "----------" "-----------" "-------------"
line "paste of $paste Downs, until quiet (ms)" paste_ms "<= 2x dialog's" keys
line "reads of the terminal for the paste" paste_reads "<= 10" keys
line "pastes unanswered" paste_unanswered "0" keys
line "one Down key, last byte (ms)" down_ms "-" keys
line "one Down key, bytes" down_bytes "<= 64" keys
line "Down keys unanswered" down_unanswered "0" keys
line "idle wakeups per second" idle_wakeups_per_s "<= 1.3"
line "idle system calls per second" idle_calls_per_s "<= 2"
line "idle CPU % (utime+stime)" idle_cpu_pct "-"
line "$many idle copies, CPU % of a core" many_sched_cpu_pct "<= 2"
line "$many idle copies, all painted" many_painted "$many"
line "PSS KiB, alone" pss_kb "<= dialog's"
line "PSS KiB each, among $many copies" many_pss_kb_each "<= 0.8x dialog's"
line "idle output bytes per second" idle_bytes_per_s "<= 18"
line "system calls up to the first paint" paint_calls "<= 150"
line "first paint time (ms)" first_paint_ms "<= 2.5x floor_ideal"
line "first paint bytes" first_paint_bytes "-"
line "peak RSS, VmHWM (KiB)" peak_rss_kb "-"
echo
printf '%-34s %12s %12s %14s   %s\n' "korvel reading a menu file" "load+paint ms" "MB/s" "peak RSS KiB" "goal"
for mb in $sizes; do
    ms=$(val "read$mb" first_paint_ms)
    rate=$(awk -v b="${R[read$mb.bytes]}" -v ms="$ms" 'BEGIN { if (ms + 0 > 0) printf "%.0f", b / 1048576 / (ms / 1000); else print "-" }')
    printf '%-34s %12s %12s %14s   %s\n' "  $mb MB of explanation lines" "$ms" "$rate" "$(val "read$mb" peak_rss_kb)" ">= 500 MB/s, RSS flat"
done
echo
for name in "${names[@]}"; do
    present "$name" || continue
    [ "$(val "$name" ended_early)" = 1 ] && echo "NOTE: $name ended by itself before it was stopped; its figures are partial."
done
echo "korvel answer to one Down ($(val korvel down_sent)):"
echo "  $(val korvel down_answer)"
echo "korvel idle output, one burst:"
echo "  $(val korvel idle_sample)"
true
