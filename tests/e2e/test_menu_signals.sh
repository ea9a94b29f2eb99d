#!/bin/bash
# Signals sent to `menu` from outside, while korvel shows the menu and
# while a selection's program runs: each signal whose default is to end a
# program ends the program too, removes the private folder, gives the
# terminal its modes back, and ends `menu` as that signal ends it.
# Ctrl+C and Ctrl+\ are the keyboard's: they never end the menu.  Ctrl+\
# in less ends the shell around it, and the menu comes back only once less
# has ended too, with the terminal's modes as they were (as after a
# selection that leaves them raw, which its later lines still have); a
# signal while PAUSE waits for a key ends it as it ends a program; a burst of Ctrl+C
# or Ctrl+\ at a selection that ends the menu leaves no private folder.
SOCKET=menusig
. "$(dirname "$0")/e2e_lib.sh"
export LANG=C.UTF-8

mkdir "$WORK/tmp"
seq 1 500 >"$WORK/LONG.TXT"
printf '%s\r\n' '^SIGNAL MENU^1^14^3^0^7^1^15^11^14^1^' \
    '^Wait^@ECHO OFF^echo $$ > program.pid; exec sleep 600^MENU MAIN.KAV^' \
    "^Read^@ECHO OFF^less $WORK/LONG.TXT^MENU MAIN.KAV^" \
    '^Leave^@ECHO OFF^sleep 0.2^ECHO left^' \
    '^Raw^@ECHO OFF^stty raw -echo^stty -a > stty.within^MENU MAIN.KAV^' \
    '^Pause^@ECHO OFF^PAUSE^MENU MAIN.KAV^' >"$WORK/MAIN.KAV"

# menu in the pane, its process id in menu.pid (exec keeps it), its end
# and the terminal's modes before and after recorded.  As started from an
# interactive shell (job control), menu leads its own process group, in the
# terminal's foreground, and the selections' programs are in that group.
# The runner itself outlasts the keyboard's signals that come after menu
# has ended (a caught signal is back to its default in what it starts).
cat >"$WORK/run.sh" <<RUNNER
set -m
trap : INT QUIT
cd "$WORK" || exit 1
ulimit -c 0
stty -g > stty.before
TMPDIR="$WORK/tmp" sh -c 'echo \$\$ > menu.pid; exec "\$0"' "$BIN_DIR/menu"
status=\$?
echo "\$status" > ended
echo "ENDED-WITH-\$status"
stty -g > stty.after
trap '' INT QUIT
exec sleep 600
RUNNER

start_menu() {
    rm -f "$WORK"/menu.pid "$WORK"/program.pid "$WORK"/stty.* "$WORK/ended"
    start "bash $WORK/run.sh"
    wait_for "SIGNAL MENU"
    wait_for "(A) Wait"
    [ -n "$(ls -A "$WORK/tmp")" ] || fail "menu made no private folder"
}

# The program menu runs now: korvel, or the selection's sleep.
running_program() {
    if [ -e "$WORK/program.pid" ]; then cat "$WORK/program.pid"; else pgrep -P "$(cat "$WORK/menu.pid")" -x korvel; fi
}

signal_number() { kill -l "$1"; }

check_end() {
    local signal=$1 program=$2 where=$3
    wait_for "ENDED-WITH-$((128 + $(signal_number "$signal")))"
    wait_written "$WORK/stty.after"
    cmp -s "$WORK/stty.before" "$WORK/stty.after" ||
        fail "$signal $where left the terminal's modes changed: $(cat "$WORK/stty.before") became $(cat "$WORK/stty.after")"
    wait_until "$signal $where left the program $program running" bash -c "! kill -0 $program 2>/dev/null"
    [ -z "$(ls -A "$WORK/tmp")" ] || fail "$signal $where left the private folder: $(ls "$WORK/tmp")"
}

for signal in HUP TERM USR1 USR2 ALRM PIPE VTALRM PROF XCPU XFSZ ABRT RTMIN+2; do
    # While korvel shows the menu.
    start_menu
    program=$(running_program)
    [ -n "$program" ] || fail "no korvel under menu"
    kill -s "$signal" "$(cat "$WORK/menu.pid")"
    check_end "$signal" "$program" "in the menu"
done

for signal in HUP USR1 ALRM RTMIN+2; do
    # While a selection's program runs.
    start_menu
    keys a
    wait_written "$WORK/program.pid"
    program=$(running_program)
    kill -s "$signal" "$(cat "$WORK/menu.pid")"
    check_end "$signal" "$program" "in a selection"
done

for signal in TERM HUP; do
    # While PAUSE waits for a key (in a process of menu's own).
    start_menu
    wait_for "(E) Pause"
    keys e
    wait_for "Press any key to continue . . ."
    program=$(pgrep -P "$(cat "$WORK/menu.pid")")
    [ -n "$program" ] || fail "nothing waits for PAUSE's key under menu"
    kill -s "$signal" "$(cat "$WORK/menu.pid")"
    check_end "$signal" "$program" "at PAUSE"
done

# A key at PAUSE goes on with the selection's lines: the menu comes back.
start_menu
wait_for "(E) Pause"
keys e
wait_for "Press any key to continue . . ."
keys x
wait_for "(A) Wait"
off_screen "Press any key" || fail "the menu did not come back after PAUSE"
kill -s TERM "$(cat "$WORK/menu.pid")"
wait_for "ENDED-WITH-143"

# The keyboard's signals stop the selection's program and the menu comes
# back; sent to menu alone while korvel runs, they do nothing.
start_menu
for key in C-c 'C-\'; do
    keys a
    wait_written "$WORK/program.pid"
    keys "$key"
    wait_until "$key did not end the selection's program" bash -c "! kill -0 $(cat "$WORK/program.pid") 2>/dev/null"
    rm -f "$WORK/program.pid"
    wait_for "(A) Wait"
done
for signal in INT QUIT; do
    kill -s "$signal" "$(cat "$WORK/menu.pid")"
done
sleep 0.3
on_screen "ENDED-WITH" && fail "a keyboard signal ended menu"
keys a
wait_written "$WORK/program.pid"
keys C-c
wait_for "(A) Wait"

# Ctrl+\ in less: the shell around it ends, less is ended before the menu
# comes back, and the terminal is in the menu's modes again: Down moves
# the bar instead of choosing a selection with its "B".
less_running() { pgrep -f "^less $WORK/LONG.TXT" >/dev/null; }
keys b
wait_until "less did not start" less_running
keys 'C-\'
wait_for "(A) Wait"
wait_until "less was left running under the menu" bash -c "! pgrep -f '^less $WORK/LONG.TXT' >/dev/null"
keys Down Down
sleep 0.3
on_screen "(C) Leave" || fail "the menu did not stay after Down"
off_screen "left" || fail "a key of less's chose a selection"

# Started from a shell with job control: Ctrl+Z in a selection's program
# stops menu with it and the shell takes the terminal back; fg continues
# both, and Ctrl+C then ends the program and the menu comes back.
rm -f "$WORK/program.pid"
start "cd '$WORK' && PS1='READY\$ ' TMPDIR='$WORK/tmp' bash --norc --noprofile -i"
wait_for "READY"
keys "$BIN_DIR/menu" Enter
wait_for "(A) Wait"
keys a
wait_written "$WORK/program.pid"
program=$(cat "$WORK/program.pid")
keys C-z
wait_for "Stopped"
[ "$(ps -o stat= -p "$program" | cut -c1)" = T ] || fail "Ctrl+Z did not stop the selection's program"
keys fg Enter
wait_until "fg did not continue the selection's program" bash -c "[ \"\$(ps -o stat= -p $program | cut -c1)\" != T ]"
keys C-c
wait_for "(A) Wait"
keys c
wait_for "READY"

# A selection that leaves the terminal raw: the menu starts again with the
# modes menu started with, so they are what the shell gets back at the end.
start_menu
keys d
wait_for "(D) Raw"
keys c
wait_for "ENDED-WITH-0"
wait_written "$WORK/stty.after"
cmp -s "$WORK/stty.before" "$WORK/stty.after" ||
    fail "a selection's stty raw outlived it: $(cat "$WORK/stty.before") became $(cat "$WORK/stty.after")"
tr -s ' ;' '\n' <"$WORK/stty.within" | grep -qx -- -echo ||
    fail "the line after stty raw -echo did not get those modes: $(cat "$WORK/stty.within")"

# A burst of the keyboard's signals at a selection that ends the menu.
# The end is read from the runner's file, not the screen: each Ctrl+C or
# Ctrl+\ makes the terminal throw away the output that the pane has not
# read yet, the runner's line among it.
for run in 1 2 3 4 5 6; do
    start_menu
    key=C-c
    [ $((run % 2)) = 0 ] && key='C-\'
    keys c
    for _ in $(seq 40); do [ -e "$WORK/ended" ] || keys "$key"; done
    wait_written "$WORK/ended"
    [ -z "$(ls -A "$WORK/tmp")" ] || fail "$key at a selection that ends the menu left $(ls "$WORK/tmp")"
done
echo "PASS"
