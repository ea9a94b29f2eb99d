#!/usr/bin/env bash
# Benchmarks of the menu program in a real (pseudo-)terminal, side by side
# with its peers `dialog --menu` and `whiptail --menu` showing an
# equivalent menu (the demo menu of examples/: for the peers its title and
# selections), and two floors:
#   floor_ideal  bench/floor_ideal.c: paints korvel's pre-rendered first
#                screen in one write, wakes once a second to write the
#                clock's changed cells, answers Down with two cursor
#                addresses, two colour sequences and the two labels:
#                the C floor of everything;
#   floor_cat    cat printing that screen (and then copying its input):
#                the floor of a first paint by a program that does nothing
#                else.
# Run on demand; never part of the tests.
#
#   bench/run.sh [-b BUILD_DIR] [-x KORVEL] [-n ROUNDS] [-k KEYS] [-i IDLE_S]
#                [-q QUIET_MS] [-p PASTE_KEYS] [-m COPIES] [-r "MB MB ..."]
#
#   -b  build folder; korvel is built there in Release when -x is not given
#       (default: $KORVEL_BENCH_BUILD or /tmp/korvel-bench-build)
#   -x  the korvel binary to measure instead of building one
#   -n  rounds (default 5); -k single Down keys per start (default 4, at
#       most 7); -i idle seconds (default 10); -q quiet gap in ms (default
#       50); -p Down keys of the paste (default 50); -m idle copies started
#       at once (default 200); -r sizes in MB of the generated menu files
#       that korvel reads (default "1 10 100")
#
# Each program runs under a pseudo-terminal of its own, 80 x 25, with
# TERM=xterm-256color and LC_ALL=C.UTF-8 (bench/ptybench.c does the
# measuring; it and floor_ideal are built here with cc).  All bytes are
# those a program writes to its terminal; output that goes quiet for the
# gap (-q) ends a burst, and a burst's time is that of its last byte.
#
# How the programs are interleaved: each round starts every program once,
# one after another in a fresh random order (shuf), for its first paint,
# its Down keys and its paste; then starts every program again, all at
# once, each in its own terminal, and measures them idle side by side over
# the same -i seconds.  Each figure is the median over the rounds (over
# every key of every round for the Down figures) with [least-most]; a
# ratio is of medians of the same rounds.  The -m copies are started
# program by program, in a random order; the system calls come from one
# start of each program under strace, all side by side.  A korvel started
# at the beginning is left alone until its screen has blanked (3 minutes,
# meanwhile the rest runs) and then measured idle.
#
# What each row means:
#   first paint         from the program's execve (the clock is read by the
#                       child as the last thing before it calls execve) to
#                       the last byte of the first burst: ms and bytes; the
#                       page faults (minflt + majflt) the program had made
#                       when the first bytes reached the terminal; system
#                       calls up to the last byte, from a start under
#                       strace -f -ttt.
#   Down key            one Down typed 250 or 600 ms into a second (away
#                       from the clock's change), to the last byte of the
#                       answer: ms and bytes.  Down is sent as an xterm
#                       would: ESC O B while the program has set application
#                       cursor keys, else ESC [ B.
#   paste               -p Down keys written at once, 250 ms into a second,
#                       until the output is quiet (a 300 ms gap): ms, the
#                       read system calls made meanwhile (/proc/PID/io
#                       syscr: reads of the terminal), and pastes that got
#                       no answer.
#   idle wakeups/s      voluntary + involuntary context switches per second
#                       over the idle time (/proc/PID/status); "blanked":
#                       the same for the korvel whose screen has blanked.
#   idle CPU %          run time on a CPU over the idle time
#                       (/proc/PID/schedstat, ns), printed to 0.00001 %
#                       (0.1 us a second): an idle menu runs about 100 us
#                       a second, and three decimals would round the
#                       ratio to the floor by a tenth.
#   idle system calls/s system calls per second over 5 idle seconds, traced
#                       with strace in a start of its own.
#   idle output B/s     bytes written per second while idle.
#   N idle copies       -m copies started together, each in its pty, all
#                       idle: their CPU time together, as % of one core,
#                       over -i seconds (schedstat); Pss and Pss_Anon (heap,
#                       stack, anonymous memory) of /proc/PID/smaps_rollup,
#                       each, while the copies run (shared pages divided
#                       among them).
#   PSS KiB, alone      Pss at the end of each single start.
#   read N MB           korvel started on a generated menu file of N MB of
#                       explanation lines: time to its first paint, the rate
#                       (N MB over that time) and its peak RSS (VmHWM).
# The aims are korvel's; "holds" says whether korvel's median (its most,
# for what must never happen) meets it.  Nothing fails on them.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${KORVEL_BENCH_BUILD:-/tmp/korvel-bench-build}
korvel=""
rounds=5 keys=4 idle=10 quiet=50 paste=50 many=200 sizes="1 10 100"
idle_traced=5
# Blanking comes when the minute of the day is more than 2 past the start:
# at the latest 3 minutes after it.
blank_wait=182

while getopts "b:x:n:k:i:q:p:m:r:h" option; do
    case $option in
    b) build=$OPTARG ;;
    x) korvel=$OPTARG ;;
    n) rounds=$OPTARG ;;
    k) keys=$OPTARG ;;
    i) idle=$OPTARG ;;
    q) quiet=$OPTARG ;;
    p) paste=$OPTARG ;;
    m) many=$OPTARG ;;
    r) sizes=$OPTARG ;;
    *) sed -n '2,24p' "$0"; exit 2 ;;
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
background=()
trap 'for job in "${background[@]}"; do kill "$job" 2>/dev/null || true; done; rm -rf "$work"' EXIT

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

names=(korvel dialog whiptail floor_ideal floor_cat)
P_korvel=("$korvel" MAIN.KAV)
P_dialog=("$dialog" --title "$title" --menu "" 25 80 "$count" "${items[@]}")
P_whiptail=("$whiptail" --title "$title" --menu "" 25 80 "$count" "${items[@]}")
P_floor_ideal=("$floor_ideal" "$work/screen.bin" "${labels[@]}")
P_floor_cat=(cat "$work/screen.bin" -)
present() { # present NAME: whether the program is there to measure
    case $1 in dialog) [ -n "$dialog" ] ;; whiptail) [ -n "$whiptail" ] ;; *) true ;; esac
}
shuffled() { shuf -e -- "${names[@]}"; }

# The blanked korvel: left alone meanwhile, measured at the end.
say "a korvel left alone until its screen blanks, measured then (${blank_wait}s + ${idle}s, meanwhile the rest) ..."
measure -n 1 -k 0 -w "$blank_wait" -i "$idle" -- "$korvel" MAIN.KAV >"$work/blanked.values" &
blanked_job=$!
background+=("$blanked_job")

# Each start's KEY=VALUE lines go to $work/NAME.SOURCE.values.
for round in $(seq 1 "$rounds"); do
    say "round $round of $rounds: each program started in turn ($keys keys and a paste of $paste each), then all idle ${idle}s side by side"
    for name in $(shuffled); do
        present "$name" || continue
        declare -n program=P_$name
        measure -n 1 -k "$keys" -p "$paste" -i 0 -- "${program[@]}" >>"$work/$name.starts.values"
        unset -n program
    done
    jobs=()
    for name in $(shuffled); do
        present "$name" || continue
        declare -n program=P_$name
        measure -n 1 -k 0 -i "$idle" -- "${program[@]}" >"$work/$name.idle.$round" &
        jobs+=($!)
        unset -n program
    done
    wait "${jobs[@]}"
    for name in "${names[@]}"; do
        [ -f "$work/$name.idle.$round" ] && cat "$work/$name.idle.$round" >>"$work/$name.idle.values"
    done
done

# Syscalls up to the end of the first paint, from a start under strace -ttt.
first_paint_calls() { # first_paint_calls NAME
    local -n program=P_$1
    local trace=$work/$1.paint.trace end
    end=$(measure -n 1 -k 0 -i 0 -- "$strace" -f -qq -ttt -o "$trace" -- "${program[@]}" |
          sed -n 's/^first_paint_end_epoch=//p')
    awk -v end="$end" '{ for (i = 1; i <= 2; ++i) if ($i ~ /^[0-9]+\.[0-9]+$/) { if ($i + 0 <= end + 0 && $0 !~ /resumed>/) n++; break } }
                       END { print "paint_calls=" n + 0 }' "$trace"
}
if [ -n "$strace" ]; then
    say "system calls (strace): up to the first paint, and ${idle_traced}s idle, every program side by side ..."
    jobs=()
    for name in "${names[@]}"; do
        present "$name" || continue
        declare -n program=P_$name
        { measure -n 1 -k 0 -i "$idle_traced" -S "$work/$name.idle.trace" -- "${program[@]}" | grep '^idle_calls_per_s='
          first_paint_calls "$name"; } >"$work/$name.trace.values" &
        jobs+=($!)
        unset -n program
    done
    wait "${jobs[@]}"
fi

for name in $(shuffled); do
    present "$name" || continue
    declare -n program=P_$name
    say "$many copies of $name idle at once, ${idle}s ..."
    measure -M "$many" -i "$idle" -- "${program[@]}" >"$work/$name.many.values"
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
    say "korvel reading $mb MB ..."
    measure -n 3 -k 0 -i 0 -- "$korvel" "READ$mb.KAV" >"$work/read$mb.starts.values"
    echo "bytes=$(stat -c %s "$file")" >>"$work/read$mb.starts.values"
    rm -f "$file"
done

if kill -0 "$blanked_job" 2>/dev/null; then say "waiting for the blanked korvel ..."; fi
wait "$blanked_job"

# --- the figures -------------------------------------------------------------
declare -A R=()  # R[name.source.key] = "median least most", or absent
figures() { # figures NAME SOURCE: R from $work/NAME.SOURCE.values
    local file=$work/$1.$2.values key
    [ -f "$file" ] || return 0
    for key in $(sed -n 's/=.*//p' "$file" | sort -u); do
        R[$1.$2.$key]=$(sed -n "s/^$key=//p" "$file" | tr ',' '\n' | grep -E '^-?[0-9.]+$' | sort -g |
                        awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }')
    done
}
for name in "${names[@]}"; do
    for source in starts idle trace many; do figures "$name" "$source"; done
done
cp "$work/blanked.values" "$work/korvel.blanked.values"
figures korvel blanked
for mb in $sizes; do figures "read$mb" starts; done

part() { # part NAME SOURCE.KEY N: the Nth of median, least, most, or nothing
    local v=${R[$1.$2]:-}
    [ -n "$v" ] || return 0
    local values=($v)
    printf '%s' "${values[$3 - 1]}"
}
cell() { # cell NAME SOURCE.KEY FORMAT: "median [least-most]"
    local m lo hi
    m=$(part "$1" "$2" 1); lo=$(part "$1" "$2" 2); hi=$(part "$1" "$2" 3)
    if [ -z "$m" ]; then printf -- '-'; return; fi
    m=$(printf "$3" "$m"); lo=$(printf "$3" "$lo"); hi=$(printf "$3" "$hi")
    if [ "$lo" = "$hi" ]; then printf '%s' "$m"; else printf '%s [%s-%s]' "$m" "$lo" "$hi"; fi
}

row() { printf '%-38s %-22s %-22s %-22s %-22s %-22s %-28s %s\n' "$@"; }
# line TITLE SOURCE.KEY FORMAT AIM [CHECK...]: CHECK is "le N" (korvel's
# median at most N), "most N" (its most at most N), or "ratio F NAME"
# (its median at most F times NAME's); COLUMNS says which programs have
# the figure (all, korvel, "no floor_cat").
columns=all
line() {
    local title=$1 key=$2 format=$3 aim=$4 cells=() name verdict="" ratio
    shift 4
    for name in "${names[@]}"; do
        if ! present "$name"; then cells+=("n/a")
        elif [ "$columns" = korvel ] && [ "$name" != korvel ]; then cells+=("")
        elif [ "$columns" = keys ] && [ "$name" = floor_cat ]; then cells+=("-")
        else cells+=("$(cell "$name" "$key" "$format")"); fi
    done
    if [ $# -gt 0 ]; then
        local mine
        mine=$(part korvel "$key" 1)
        case $1 in
        le) verdict=$(awk -v a="$mine" -v b="$2" 'BEGIN { if (a == "") print "-"; else print (a + 0 <= b + 0 ? "yes" : "NO") }') ;;
        most) verdict=$(awk -v a="$(part korvel "$key" 3)" -v b="$2" 'BEGIN { if (a == "") print "-"; else print (a + 0 <= b + 0 ? "yes" : "NO") }') ;;
        ratio)
            ratio=$(awk -v a="$mine" -v b="$(part "$3" "$key" 1)" 'BEGIN { if (a == "" || b == "" || b + 0 == 0) print "-"; else printf "%.2f", a / b }')
            verdict=$(awk -v r="$ratio" -v f="$2" -v n="$3" 'BEGIN { if (r == "-") print "-"; else print r "x " n ": " (r + 0 <= f + 0 ? "yes" : "NO") }') ;;
        esac
    fi
    row "$title" "${cells[@]}" "$aim" "$verdict"
}

echo
echo "korvel:   $korvel"
echo "dialog:   ${dialog:-not installed} $( [ -n "$dialog" ] && "$dialog" --version 2>/dev/null | head -1 || true)"
echo "whiptail: ${whiptail:-not installed}"
echo "strace:   ${strace:-not installed (no system call rows)}"
echo "terminal: pty 80x25, TERM=xterm-256color; $rounds rounds in a fresh random order, $keys Down keys and a paste of $paste a start, ${idle}s idle side by side; quiet gap ${quiet} ms"
echo "figures:  median [least-most] over the rounds; ratios of medians from the same rounds"
echo
row "measure" "korvel" "dialog" "whiptail" "floor_ideal" "floor_cat" "aim (korvel)" "holds"
row "--------------------------------------" "----------" "----------" "----------" "-----------" "---------" "------------" "-----"
line "first paint from the exec (ms)" starts.first_paint_ms %.2f "<= 2x floor_ideal" ratio 2 floor_ideal
line "first paint bytes" starts.first_paint_bytes %.0f "-"
line "page faults up to the first paint" starts.first_paint_faults %.0f "<= 100" le 100
line "system calls up to the first paint" trace.paint_calls %.0f "<= 100" le 100
columns=keys
line "one Down key, last byte (ms)" starts.down_ms_all %.2f "-"
line "one Down key, bytes" starts.down_bytes %.0f "<= 64" le 64
line "Down keys unanswered" starts.down_unanswered %.0f "0" most 0
line "paste of $paste Downs, until quiet (ms)" starts.paste_ms %.1f "<= 2x dialog" ratio 2 dialog
line "reads of the terminal for the paste" starts.paste_reads %.0f "<= 10" le 10
line "pastes unanswered" starts.paste_unanswered %.0f "0" most 0
columns=all
line "idle wakeups per second, menu shown" idle.idle_wakeups_per_s %.1f "<= 1.3" le 1.3
line "idle CPU %, menu shown" idle.idle_sched_cpu_pct %.5f "<= 1.2x floor_ideal" ratio 1.2 floor_ideal
line "idle system calls per second" trace.idle_calls_per_s %.1f "<= 2" le 2
line "idle output bytes per second" idle.idle_bytes_per_s %.1f "<= 18" le 18
columns=korvel
line "blanked: wakeups per second" blanked.idle_wakeups_per_s %.1f "0" le 0
line "blanked: CPU %" blanked.idle_sched_cpu_pct %.5f "-"
line "blanked: output bytes per second" blanked.idle_bytes_per_s %.1f "0" le 0
columns=all
line "$many idle copies, CPU % of a core" many.many_sched_cpu_pct %.4f "<= 1.2x floor_ideal" ratio 1.2 floor_ideal
line "$many idle copies, all painted" many.many_painted %.0f "$many" le "$many"
line "PSS KiB, alone" starts.pss_kb %.0f "<= dialog" ratio 1 dialog
line "PSS KiB each, among $many copies" many.many_pss_kb_each %.0f "<= 0.5x dialog" ratio 0.5 dialog
line "  of it heap, stack, anonymous KiB" many.many_anon_kb_each %.0f "-"
line "peak RSS, VmHWM (KiB)" starts.peak_rss_kb %.0f "-"
echo
printf '%-34s %16s %12s %16s   %s\n' "korvel reading a menu file" "load+paint ms" "MB/s" "peak RSS KiB" "aim, for the largest"
least_rss="" rate=""
for mb in $sizes; do
    ms=$(part "read$mb" starts.first_paint_ms 1)
    rss=$(part "read$mb" starts.peak_rss_kb 1)
    [ -n "$least_rss" ] || least_rss=$rss
    rate=$(awk -v b="$(part "read$mb" starts.bytes 1)" -v ms="$ms" 'BEGIN { if (ms + 0 > 0) printf "%.0f", b / 1048576 / (ms / 1000); else print "-" }')
    printf '%-34s %16s %12s %16s\n' "  $mb MB of explanation lines" "$(cell "read$mb" starts.first_paint_ms %.1f)" "$rate" \
        "$(cell "read$mb" starts.peak_rss_kb %.0f)"
done
# Flat: the largest file's peak within a tenth of the smallest's.
awk -v rate="$rate" -v most="$rss" -v least="$least_rss" 'BEGIN {
    if (rate == "" || rate == "-") exit
    printf "%-34s %s\n", "  >= 500 MB/s", (rate + 0 >= 500 ? "yes" : "NO")
    printf "%-34s %s\n", "  peak RSS flat (within 10%)", (most + 0 <= 1.1 * least ? "yes" : "NO") }'
echo
for name in "${names[@]}"; do
    present "$name" || continue
    [ "$(part "$name" starts.ended_early 3)" = 1 ] && echo "NOTE: $name ended by itself before it was stopped; its figures are partial."
done
answer() { sed -n "s/^$2=//p" "$work/$1.starts.values" | head -1; }
echo "korvel answer to one Down ($(answer korvel down_sent)):"
echo "  $(answer korvel down_answer)"
echo "korvel idle output, one burst:"
echo "  $(sed -n 's/^idle_sample=//p' "$work/korvel.idle.values" | head -1)"
true
