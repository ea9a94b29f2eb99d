#!/bin/bash
# Every selection of the demo that runs a program works on a minimal
# Debian: with PATH holding only the programs of the packages of priority
# "required" (the ones every Debian system has), no selection finds a
# program missing.  Skipped where dpkg cannot say which those are.
SOCKET=korvel-demo-minimal
. "$(dirname "$0")/e2e_lib.sh"
command -v dpkg-query >/dev/null 2>&1 || skip "no dpkg-query to say which packages a minimal Debian has"
cp "$SRC_DIR"/examples/*.KAV "$WORK/"

MINIMAL="$WORK/minimal-bin"
mkdir -p "$MINIMAL"
for package in $(dpkg-query -W -f '${Package} ${Priority}\n' | awk '$2 == "required" { print $1 }'); do
    dpkg -L "$package" 2>/dev/null | grep -E '^(/usr)?/s?bin/[^/]+$' | while read -r program; do
        [ -x "$program" ] && [ ! -e "$MINIMAL/${program##*/}" ] && ln -s "$program" "$MINIMAL/${program##*/}"
    done
done
[ -e "$MINIMAL/ls" ] && [ -e "$MINIMAL/sh" ] || fail "no coreutils or dash among the required packages"

start "env PATH=$MINIMAL $BIN_DIR/menu MAIN.KAV; echo ENDED-WITH-\$?; sleep 60"
wait_for "KORVEL DEMO"

# Runs one selection to its end and back to the menu, failing when the
# shell could not find a program.
run_selection() {
    local letter=$1 name=$2
    keys "$letter"
    [ "$letter" = l ] && { wait_for "Enter Password:"; keys -l korvel; keys Enter; }
    wait_for "Press any key to continue . . ."
    screen | grep -qE 'not found|No such file' && fail "($letter) $name needs what a minimal Debian lacks"
    keys Enter
    wait_for "KORVEL DEMO"
}
for selection in "a:date" "b:calendar" "c:files" "d:disk space" "e:who" "f:memory" "g:uptime" \
    "h:note" "i:notes" "l:system log" "m:environment" "n:processes" "o:kernel"; do
    run_selection "${selection%%:*}" "${selection#*:}"
done
# The process list shows this very menu's shell among the processes.
keys n
wait_for "Press any key to continue . . ."
screen | grep -qE '^ *[0-9]+  [a-z]' || fail "the process list shows no process"
keys Enter
wait_for "KORVEL DEMO"
keys p
wait_for "ENDED-WITH-0"
echo "minimal demo passed"
