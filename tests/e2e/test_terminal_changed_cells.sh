#!/bin/bash
# What the terminal host draws of a change is the change and nothing else,
# cell by cell: after moves of the highlight the pane, characters and
# colours, is the one a whole new drawing gives.  The cells that changed
# are drawn cheapest first (the new highlight before the old one, when the
# drawing stands at the old one in the highlight's colours), and output
# reaches the terminal as written: a line down is a newline with no
# carriage return put before it.
SOCKET=korvel-term-changed
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

cp "$SRC_DIR"/examples/*.KAV "$WORK/"
RUN_ENV="TERM=xterm-256color" write_runner MAIN.KAV
start_runner
wait_for "(A) Today's date and time"
tmux -L "$SOCKET" pipe-pane -O "cat > $WORK/output.bin"
highlight="34 47"
plain="97 44"
wait_for_style "(A) Today's date and time" "$highlight"

# The clock's digits (and the colour codes, alike in both) masked: the
# time moves on between two captures.
pane_cells() { screen_with_colours | sed '2s/[0-9]/#/g'; }
clock_text() { screen | sed -n 2p | grep -oE "$CLOCK_PATTERN"; }
clock_moved_from() { [ "$(clock_text)" != "$1" ]; }
clears() { grep -ao $'\e\\[2J' "$WORK/output.bin" | wc -l; }
clears_at_least() { [ "$(clears)" -ge "$1" ]; }
move() { # move KEY LABEL: the highlight moved onto LABEL
    keys "$1"
    wait_for_style "$2" "$highlight"
}

# Two Downs right after the clock moved (so that no clock stands between
# them): the second finds the drawing at the end of (B) in the
# highlight's colours and draws (C) first, a line down, without a colour
# change, and then (B) again in its own colours.  On a busy
# machine the clock may still come between: then it is tried again.
new_first=$'\n\e[6G(C) Files in this folder\e[10;6H\e[97;44m(B) Calendar of this month'
# The output and the bytes looked for, each newline made a ~ for grep.
written_has() { tr '\n' '~' < "$WORK/output.bin" | grep -qaF -- "$(printf '%s' "$1" | tr '\n' '~')"; }
found=""
for _ in 1 2 3 4 5; do
    clock=$(clock_text)
    wait_until "the clock stood still" clock_moved_from "$clock"
    move Down "(B) Calendar of this month"
    move Down "(C) Files in this folder"
    if written_has "$new_first"; then found=1; break; fi
    move Up "(B) Calendar of this month"
    move Up "(A) Today's date and time"
done
[ -n "$found" ] || fail "Down never drew the new highlight first: $(od -c "$WORK/output.bin" | tail -12)"
expect_style "(B) Calendar of this month" "$plain"
move Up "(B) Calendar of this month"
move Up "(A) Today's date and time"

# Moves over both columns, back and forth, and round past the first.
move Down "(B) Calendar of this month"
move Down "(C) Files in this folder"
move Right "(I) Read the notes"
move Down "(J) A shell prompt"
move Down "(K) The games menu"
move Left "(C) Files in this folder"
move Up "(B) Calendar of this month"
move Up "(A) Today's date and time"
move Up "(P) Leave the menu"
move Down "(A) Today's date and time"
move Down "(B) Calendar of this month"
move Down "(C) Files in this folder"

grep -qa $'\n' "$WORK/output.bin" || fail "no line down was written"
! grep -qa $'\r' "$WORK/output.bin" || fail "a carriage return reached the terminal: the line's output processing is on"

# The pane as the changes left it, and as the whole page drawn again
# (a resize draws it whole, twice) shows it.
drawn=$(pane_cells)
before=$(clears)
resize 80 26
wait_until "80 x 26 was not drawn" clears_at_least $((before + 1))
resize 80 25
wait_until "80 x 25 was not drawn again" clears_at_least $((before + 2))
wait_for_style "(C) Files in this folder" "$highlight"
whole=$(pane_cells)
[ "$drawn" = "$whole" ] || fail "the changed cells differ from the page drawn whole:
$(diff <(echo "$drawn") <(echo "$whole") | cat -v)"

kill -TERM "$(korvel_pid)"
[ "$(exit_status)" = 143 ] || fail "SIGTERM did not end with status 143"
modes_restored || fail "the terminal's modes were not given back"
echo "terminal changed cells passed"
