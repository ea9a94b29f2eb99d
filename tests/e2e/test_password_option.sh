#!/bin/bash
# Making password fields with --password as a person does: from the
# command line, and typed at a prompt without echo (the safe form); the
# fields go into a menu file, and the passwords then open the menu and
# its selection, typed in a UTF-8 terminal.
SOCKET=korvel-password
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"
KORVEL=$BIN_DIR/korvel

# From the command line: a printable ASCII field of digit, text, digit.
master=$("$KORVEL" --password 's3cret!') || fail "--password s3cret! failed"
[[ $master =~ ^[0-9][\ -~]{7}[0-9]$ ]] || fail "the field '$master' is not digit, 7 printable characters, digit"
[[ $master == *[\^~]* ]] && fail "the field '$master' holds a caret or tilde"

# Texts no shift stores, or that no prompt takes: a message, status 1,
# nothing on stdout.
for text in $'\t\u0398\u03b1\u2514\u00e1' $'ab\r' $'caf\xe9' $'\u4e2d'; do
    "$KORVEL" --password "$text" >"$WORK/out" 2>"$WORK/err"
    status=$?
    [ $status = 1 ] || fail "--password $(printf %q "$text") ended with $status"
    [ ! -s "$WORK/out" ] || fail "--password $(printf %q "$text") printed $(cat "$WORK/out")"
    grep -q '^korvel: ' "$WORK/err" || fail "--password $(printf %q "$text") gave no message"
done

# From a prompt: "Password:" on the terminal, what is typed not shown,
# the terminal's modes as they were afterwards.  The pane's shell outlives
# a Ctrl+C, which reaches korvel with its default action.
read_field() {
    rm -f "$WORK/field" "$WORK/status" "$WORK/stty.after"
    # The modes after are recorded before the status, which the test waits for.
    start "trap : INT; cd '$WORK' && stty -g >stty.before && '$KORVEL' --password >field; s=\$?; stty -g >stty.after; echo \$s >status; sleep 60"
    wait_for "Password:"
}
read_field
keys -l "café1"
keys Enter
wait_written "$WORK/status"
off_screen "caf" || fail "the typed password was echoed"
[ "$(cat "$WORK/status")" = 0 ] || fail "--password from the prompt ended with $(cat "$WORK/status")"
modes_restored || fail "the prompt left the terminal's modes changed"
selection=$(cat "$WORK/field")
[ "${#selection}" -ge 7 ] || fail "the prompt's field is '$selection'"

# Ctrl+C at the prompt ends it with the echo back on.
read_field
keys -l "half"
keys C-c
wait_written "$WORK/status"
[ "$(cat "$WORK/status")" = 130 ] || fail "Ctrl+C at the prompt ended with $(cat "$WORK/status")"
modes_restored || fail "Ctrl+C at the prompt left the echo off"
[ ! -s "$WORK/field" ] || fail "Ctrl+C at the prompt printed a field"

# Every ending signal from outside gives the echo back too, as the menu's
# leaving does: USR1 among them, which has no handler of its own.
for signal in USR1 TERM ALRM; do
    read_field
    pkill -"$signal" -x korvel -P "$(tmux -L "$SOCKET" display -p '#{pane_pid}')" ||
        fail "no korvel to send SIG$signal"
    wait_written "$WORK/status"
    expected=$((128 + $(kill -l "$signal")))
    [ "$(cat "$WORK/status")" = "$expected" ] || fail "SIG$signal at the prompt ended with $(cat "$WORK/status")"
    modes_restored || fail "SIG$signal at the prompt left the echo off"
done

# A stop gives the echo back to the shell, and the continue takes it away
# again: what is typed after fg is still not shown.
rm -f "$WORK/field" "$WORK/status" "$WORK/stty.after"
start "cd '$WORK' && PS1='$ ' exec bash --norc --noprofile -i"
wait_for "$"
# In parentheses, so that the stop holds up the whole line, not only korvel.
keys -l "stty -g >stty.before; ('$KORVEL' --password >field; s=\$?; stty -g >stty.after; echo \$s >status)"
keys Enter
wait_for "Password:"
keys C-z
wait_for "Stopped"
keys -l "echo shown-while-stopped"
keys Enter
wait_for "shown-while-stopped"
keys -l "fg"
keys Enter
wait_for "--password"
keys -l "hidden9"
keys Enter
wait_written "$WORK/status"
[ "$(cat "$WORK/status")" = 0 ] || fail "--password after a stop ended with $(cat "$WORK/status")"
off_screen "hidden9" || fail "the password typed after the continue was echoed"
modes_restored || fail "the prompt left the terminal's modes changed after a stop"
[ -s "$WORK/field" ] || fail "no field after the stop"

# From a pipe: no prompt, the line without its end.
[ "$(printf 's3cret!\n' | "$KORVEL" --password 2>"$WORK/err")" = "$master" ] || fail "the piped field differs"
[ ! -s "$WORK/err" ] || fail "the piped form wrote to stderr: $(cat "$WORK/err")"

# Bounded input: an endless input without a line end is refused after a
# bounded read (under a memory limit far below what reading it whole would
# take), as is a line one character longer than a menu line can hold with
# its header; the longest one makes a field that a menu file still reads.
longest=64510
too_long() {
    local what=$1 status
    shift
    "$@" >"$WORK/out" 2>"$WORK/err"
    status=$?
    [ $status = 1 ] || fail "$what ended with $status"
    [ ! -s "$WORK/out" ] || fail "$what printed a field of $(wc -c <"$WORK/out") bytes"
    grep -q "^korvel: the password is longer than $longest characters" "$WORK/err" ||
        fail "$what gave no message: $(head -c 200 "$WORK/err")"
}
# The sanitizers' build reserves far more address space than the limit:
# there the time limit alone tells that the read stopped.
memory_limit="ulimit -v 200000;"
[ -n "${ASAN_OPTIONS:-}" ] && memory_limit=
too_long "--password </dev/zero" bash -c "$memory_limit exec timeout 20 '$KORVEL' --password </dev/zero"
head -c $((longest + 1)) /dev/zero | tr '\0' a >"$WORK/long"
too_long "a piped line of $((longest + 1))" "$KORVEL" --password <"$WORK/long"
too_long "--password with $((longest + 1)) characters" "$KORVEL" --password "$(cat "$WORK/long")"
head -c $longest /dev/zero | tr '\0' a >"$WORK/long"
field=$("$KORVEL" --password <"$WORK/long" 2>/dev/null) || fail "the longest password was refused"
[ ${#field} = $((longest + 2)) ] || fail "the longest password's field has ${#field} characters"
printf '%s^LONG^1^14^3^0^7^1^15^11^14^1^\r\n^Open^ECHO OPEN^\r\n' "$field" >"$WORK/LONG.KAV"
"$KORVEL" --check "$WORK/LONG.KAV" 2>"$WORK/err" || fail "the longest field does not fit a menu file: $(cat "$WORK/err")"

# A line that ends in CR LF, as one typed on another system's terminal or
# kept in its file: the CR is no part of the password, so the field is
# that of the same text ending in LF alone, short or as long as can be in
# three-byte characters (the vertical box line, code 179, 3 bytes in UTF-8).
crlf_field=$(printf 's3cret!\r\n' | "$KORVEL" --password 2>/dev/null) || fail "a short line ending in CR LF was refused"
[ "$crlf_field" = "$master" ] || fail "the field of s3cret! ending in CR LF is '$crlf_field', not '$master'"
head -c $longest /dev/zero | tr '\0' a | sed 's/a/\xe2\x94\x82/g' >"$WORK/wide"
[ "$(wc -c <"$WORK/wide")" = $((3 * longest)) ] || fail "the line of box lines has $(wc -c <"$WORK/wide") bytes"
lf_field=$({ cat "$WORK/wide"; printf '\n'; } | LC_ALL=C.UTF-8 "$KORVEL" --password 2>/dev/null) ||
    fail "the longest password in three-byte characters was refused"
crlf_field=$({ cat "$WORK/wide"; printf '\r\n'; } | LC_ALL=C.UTF-8 "$KORVEL" --password 2>"$WORK/err") ||
    fail "the longest password in three-byte characters ending in CR LF was refused: $(head -c 200 "$WORK/err")"
[ ${#lf_field} -gt 0 ] && [ "$crlf_field" = "$lf_field" ] ||
    fail "the longest password's field differs when its line ends in CR LF"

# The fields in a menu file: the master password, then the selection's.
{
    printf '%s^PASSWORD MENU^1^14^3^0^7^1^15^11^14^1^\r\n' "$master"
    printf '%s^Payroll^ECHO PAID^\r\n' "$selection"
    printf '^Open^ECHO OPEN^\r\n'
} >"$WORK/MAIN.KAV"
write_runner MAIN.KAV
start_runner
wait_for "Enter password:"
keys -l 's3cret!'
keys Enter
wait_for "(A) Payroll"
keys a
wait_for "Enter Password:"
keys -l "cafe1"
keys Enter
wait_gone "Enter Password:"
wait_out_pause 1
# The menu goes on after the refusal: the prompt comes again.
keys a
wait_for "Enter Password:"
[ ! -e "$WORK/TEMP.BAT" ] || fail "a wrong password launched the selection"
keys -l "café1"
keys Enter
[ "$(exit_status)" = 0 ] || fail "the right password ended with $(cat "$WORK/status")"
printf 'ECHO PAID\r\n' | cmp -s - "$WORK/TEMP.BAT" || fail "TEMP.BAT is $(od -An -c "$WORK/TEMP.BAT")"
echo "password option passed"
