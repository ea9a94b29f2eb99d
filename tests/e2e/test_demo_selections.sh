#!/bin/bash
# The demo's selections on this machine: they show no prompt or ECHO line
# before their output, the calendar is this month's, made with the shell's
# own tools, and the games' random numbers never break the shell's
# arithmetic.
SOCKET=korvel-demo-selections
. "$(dirname "$0")/e2e_lib.sh"
# The calendar and the date it shows are read against today's.
away_from_midnight
cp "$SRC_DIR"/examples/*.KAV "$WORK/"

start "$BIN_DIR/menu MAIN.KAV; echo ENDED-WITH-\$?; sleep 60"
wait_for "KORVEL DEMO"

# Chooses a selection by its letter and waits for its commands to finish.
choose() {
    keys "$1"
    wait_for "Press any key to continue . . ."
}
back_to() {
    keys Enter
    wait_for "$1"
}
no_batch_lines_shown() {
    screen | grep -qE 'ECHO OFF|C:\\[^ ]*>' && fail "a batch line or prompt was shown"
    return 0
}

# The calendar: the month's name and year, a Monday-first week header,
# every day from 1 to the month's last in order, day 1 in its weekday's
# column, and nothing that says a program is missing.
choose b
no_batch_lines_shown
screen | grep -q "not found" && fail "the calendar needs a missing program"
month_line="$(date '+%B %Y')"
on_screen "$month_line" || fail "no '$month_line' heading"
on_screen "Mo Tu We Th Fr Sa Su" || fail "no week header"
first=$(date -d "$(date +%Y-%m-01)" +%u)
last=$(date -d "$(date +%Y-%m-01) +1 month -1 day" +%d)
days=$(screen | sed -n '/^Mo Tu We/,/Press any key/p' | sed '1d;$d' | tr -s ' \n' '\n\n' | grep -E '^[0-9]+$' | tr '\n' ' ')
[ "$days" = "$(seq -s ' ' 1 "$last") " ] || fail "days shown: '$days', expected 1 to $last"
first_row=$(screen | sed -n '/^Mo Tu We/{n;p;}')
[ "${first_row:$(( (first - 1) * 3 )):2}" = " 1" ] || fail "day 1 is not under weekday $first: '$first_row'"
back_to "KORVEL DEMO"

# The date selection shows only the command's output after the menu.
choose a
no_batch_lines_shown
on_screen "$(date +%Y)" || fail "the date was not shown"
back_to "KORVEL DEMO"

# The games: a coin toss a dozen times (any random byte must give Heads or
# Tails), then a guess.
keys k
wait_for "(B) Toss a coin"
for toss in $(seq 12); do
    keys b
    wait_for "Press any key to continue . . ."
    no_batch_lines_shown
    screen | grep -qE '^(Heads|Tails)$' || fail "toss $toss gave no Heads or Tails"
    screen | grep -qiE 'error|illegal|bad number' && fail "toss $toss broke the shell's arithmetic"
    back_to "(B) Toss a coin"
done
keys a
wait_for "A number from 0 to 9:"
keys 5 Enter
wait_for "Press any key to continue . . ."
screen | grep -qE 'Right!|No, it was [0-9]\.' || fail "the guess was not answered"
screen | grep -qiE 'error|illegal|bad number' && fail "the guess broke the shell's arithmetic"
back_to "(B) Toss a coin"
keys c
wait_for "KORVEL DEMO"
keys p
wait_for "ENDED-WITH-0"
echo "demo selections passed"
