#!/bin/bash
# Contained selections, through korvel-batch --contained as the menu starts
# it, and through menu --contained: vi's and less's shell escapes fail and the program goes on, a static
# program cannot start one either, a pipeline of two named programs and
# PAUSE work, --allow-exec lets man show a page through its helpers, and the
# same escapes get through when the selection is not contained (so the
# test is no vacuous pass).  Where the kernel has no Landlock (the
# without_landlock driver), a contained selection is refused and nothing
# of it runs.
SOCKET=contained
. "$(dirname "$0")/e2e_lib.sh"

[ "$("$BIN_DIR/without_landlock" true 2>&1; echo $?)" = 0 ] || skip "no seccomp filter can be set here"
for program in vim.basic less man gcc; do
    command -v "$program" >/dev/null || skip "$program is not installed (scripts/setup.sh installs it)"
done
[ -e /usr/lib/x86_64-linux-gnu/libc.a ] || [ -n "$(gcc -print-file-name=libc.a | grep /)" ] ||
    skip "the C library for static programs is not installed"

# TEMP.BAT of these lines, CR LF ended.
batch() {
    : >"$WORK/TEMP.BAT"
    for line in "$@"; do printf '%s\r\n' "$line" >>"$WORK/TEMP.BAT"; done
}

# Runs korvel-batch on TEMP.BAT in a fresh pane with these options; the
# terminal's modes are kept before and after, and its status is shown.
run_batch() {
    rm -f "$WORK/modes.before" "$WORK/modes.after" "$WORK/status"
    start "stty -g > modes.before; $BIN_DIR/korvel-batch $*; echo \$? > status; stty -g > modes.after; echo ENDED; sleep 60"
}

ended() {
    wait_for ENDED
    wait_written "$WORK/status"
    wait_written "$WORK/modes.after"
    [ "$(cat "$WORK/modes.before")" = "$(cat "$WORK/modes.after")" ] || fail "the terminal's modes changed"
}

screen_matches() { screen | grep -qE -- "$1"; }

batch "REM"
if [ -n "$(cd "$WORK" && "$BIN_DIR/korvel-batch" --contained </dev/null 2>&1 >/dev/null)" ]; then
    skip "this kernel offers no Landlock"
fi

printf 'first line\n' >"$WORK/notes.txt"

# vi: with SHELL=/bin/false, as a contained selection has it, vim takes
# itself for restricted and starts no shell; given a shell in the line and
# in its shell option, the escape still fails, and vi goes on and writes
# the file.
batch "@ECHO OFF" "vi -u NONE -i NONE notes.txt" "SHELL=/bin/sh vi -u NONE -i NONE notes.txt" "ECHO vi ended"
run_batch --contained
wait_for "first line"
keys ":!id" Enter
wait_for "E145"
keys ":q" Enter
wait_gone "E145"
wait_for "first line"
keys ":set shell=/bin/sh" Enter
keys ":!touch vi.ran; id" Enter
wait_until "vi reported no failed shell" screen_matches 'shell returned|Cannot execute|E282|Permission denied'
on_screen "uid=" && fail "vi's shell escape ran id"
keys Enter
keys "Goadded by vi" Escape ":wq" Enter
wait_for "vi ended"
ended
[ -e "$WORK/vi.ran" ] && fail "vi's shell escape ran a command"
grep -q "added by vi" "$WORK/notes.txt" || fail "vi did not go on to write its file"

# The same escape with the selection not contained gets through.
batch "@ECHO OFF" "vi -u NONE -i NONE notes.txt" "ECHO vi ended"
run_batch
wait_for "first line"
keys ":set shell=/bin/sh" Enter
keys ":!touch vi.ran" Enter
wait_file "$WORK/vi.ran"
keys Enter ":q" Enter
wait_for "vi ended"
ended

# less: secure (its ! is not available), and with that switched off in the
# line, its shell is still not started; less goes on.  A pipeline of two
# named programs feeds it.
rm -f "$WORK/vi.ran"
batch "@ECHO OFF" "echo piped text | tr a-z A-Z | less" "SHELL=/bin/sh LESSSECURE= less notes.txt" "ECHO less ended"
run_batch --contained
wait_for "PIPED TEXT"
keys "!"
wait_for "Command not available"
keys q
wait_for "added by vi"
keys "!touch less.ran; id" Enter
wait_until "less ran no shell" screen_matches '!done|Press RETURN|Permission denied'
on_screen "uid=" && fail "less's shell escape ran id"
keys Enter q
wait_for "less ended"
ended
[ -e "$WORK/less.ran" ] && fail "less's shell escape ran a command"

# A static program starts no shell either: it is contained by the kernel,
# not by a library it would have to load.
printf '%s\n' '#include <stdio.h>' '#include <unistd.h>' \
    'int main(void) {' \
    '    execl("/bin/sh", "sh", "-c", "touch static.ran", (char *)0);' \
    '    perror("static: /bin/sh");' \
    '    puts("static goes on");' \
    '    return 0;' \
    '}' >"$WORK/escape.c"
gcc -static -o "$WORK/escape" "$WORK/escape.c" || fail "a static program could not be built"
file "$WORK/escape" 2>/dev/null | grep -q "statically linked" || ! command -v file >/dev/null ||
    fail "the program built is not static"
batch "@ECHO OFF" "./escape"
run_batch --contained
wait_for "static goes on"
on_screen "static: /bin/sh: Permission denied" || fail "the static program's exec was not refused"
ended
[ -e "$WORK/static.ran" ] && fail "the static program started a shell"
run_batch
ended
[ -e "$WORK/static.ran" ] || fail "uncontained, the static program did not start its shell"

# PAUSE waits for one key, not a line, and gives the terminal back.
batch "@ECHO OFF" "ECHO before" "PAUSE" "ECHO after"
run_batch --contained
wait_for "Press any key to continue . . ."
on_screen "after" && fail "PAUSE did not wait"
keys x
wait_for "after"
ended

# man shows a page once its helpers are allowed: its filters, the
# formatter (nroff, a shell script, so the shell too) and the pager.
allowed=
for helper in preconv col gzip tbl nroff groff troff grotty less sh; do
    path=$(command -v "$helper") || skip "man's helper $helper is not installed"
    allowed="$allowed --allow-exec=$path"
done
batch "@ECHO OFF" "man ls" "ECHO man ended"
run_batch --contained
wait_until "man showed nothing or failed" screen_matches 'Permission denied|ENDED'
on_screen "Permission denied" || fail "man ran without its helpers allowed"
ended
run_batch --contained $allowed
wait_for "list directory contents"
keys q
wait_for "man ended"
ended

# No Landlock: refused with a message, and no line runs.
batch "touch ran.txt" "MENU MAIN.KAV"
run_batch_without() {
    start "$BIN_DIR/without_landlock $BIN_DIR/korvel-batch --contained 2> refusal.txt; echo \$? > status; echo ENDED; sleep 60"
}
rm -f "$WORK/status"
run_batch_without
wait_for "ENDED"
wait_written "$WORK/status"
[ "$(cat "$WORK/refusal.txt")" = "korvel-batch: this kernel offers no Landlock, so the selection cannot run contained" ] ||
    fail "the refusal said: $(cat "$WORK/refusal.txt")"
[ "$(cat "$WORK/status")" = 1 ] || fail "the refusal ended with status $(cat "$WORK/status")"
[ -e "$WORK/ran.txt" ] && fail "a line ran without Landlock"
# Through the menu: menu --contained passes it on, a selection's escape
# fails and the menu comes back after PAUSE, a selection that needs the
# shell is refused with its line named, and the menu comes back again.
printf '%s\r\n' '^CONTAINED MENU^1^7^3^0^7^1^15^11^14^3^' \
    '^Edit the notes^@ECHO OFF^SHELL=/bin/sh vi -u NONE -i NONE notes.txt^PAUSE^MENU MAIN.KAV^' \
    '^Needs a shell^@ECHO OFF^touch refused.ran^vi $(ls)^MENU MAIN.KAV^' \
    '^Leave^@ECHO OFF^ECHO Left.^' >"$WORK/MAIN.KAV"
rm -f "$WORK/vi.ran"
start "$BIN_DIR/menu --contained MAIN.KAV; echo MENU-ENDED-\$?; sleep 60"
wait_for "CONTAINED MENU"
keys a
wait_for "added by vi"
keys ":set shell=/bin/sh" Enter
keys ":!touch vi.ran" Enter
wait_until "vi reported no failed shell" screen_matches 'shell returned|Cannot execute|E282|Permission denied'
keys Enter ":q" Enter
wait_for "Press any key to continue . . ."
[ -e "$WORK/vi.ran" ] && fail "vi's escape ran a command under menu --contained"
keys Space
wait_for "CONTAINED MENU"
keys b
wait_for "cannot run contained (command substitution): vi \$(ls)"
wait_for "Press any key to continue . . ."
keys Space
wait_for "CONTAINED MENU"
[ -e "$WORK/refused.ran" ] && fail "a line of the refused selection ran"
keys c
wait_for "MENU-ENDED-0"

# The administrator's check beforehand: korvel --check --contained names
# each line a contained selection would refuse; without --contained those
# lines pass.
printf '%s\r\n' '^LOGS^1^7^3^0^7^1^15^11^14^3^' '^Log^journalctl -n 100 | less^PAUSE^MENU MAIN.KAV^' \
    '^Files^vi $(ls)^MENU MAIN.KAV^' >"$WORK/MAIN.KAV"
"$BIN_DIR/korvel" --check "$WORK/MAIN.KAV" 2>"$WORK/check.txt" || fail "the plain check failed: $(cat "$WORK/check.txt")"
[ -s "$WORK/check.txt" ] && fail "the plain check found: $(cat "$WORK/check.txt")"
status=0
"$BIN_DIR/korvel" --check --contained "$WORK/MAIN.KAV" 2>"$WORK/check.txt" || status=$?
[ "$status" = 1 ] || fail "the contained check ended with $status"
[ "$(cat "$WORK/check.txt")" = "$WORK/MAIN.KAV:3: error: selection B's line \"vi \$(ls)\" cannot run contained: command substitution" ] ||
    fail "the contained check said: $(cat "$WORK/check.txt")"
echo "contained selections passed"
