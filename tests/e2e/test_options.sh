#!/bin/bash
# korvel's options as a person uses them: --help and --version answer on
# standard output without the terminal; an unknown option or a missing
# option argument gets a message on stderr and status 2 with the terminal
# left as it was; --batch-dir puts TEMP.BAT into a folder of its own.
SOCKET=korvel-options
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"
KORVEL=$BIN_DIR/korvel

# --help: the usage on stdout, nothing on stderr, status 0.
"$KORVEL" --help >"$WORK/out" 2>"$WORK/err"
status=$?
[ $status = 0 ] || fail "--help ended with $status"
[ ! -s "$WORK/err" ] || fail "--help wrote to stderr: $(cat "$WORK/err")"
head -n 1 "$WORK/out" | grep -qF "Usage: korvel [OPTION]... [MENUFILE]" || fail "--help printed: $(cat "$WORK/out")"
for option in "--help" "--version" "--check FILE..." "--password [TEXT]" "--no-setup" "--batch-dir DIR" "--syslog" "--idle-logout SECONDS"; do
    grep -qF -- "  $option" "$WORK/out" || fail "--help does not list $option"
done

# --version: the project's version as CMake has it.
version=$(sed -n 's/^project(korvel VERSION \([0-9.]*\) .*/\1/p' "$SRC_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
[ "$("$KORVEL" --version)" = "korvel $version" ] || fail "--version printed $("$KORVEL" --version)"

# A usage error in a real terminal: the message and the pointer to --help,
# status 2, what the pane showed before still there, no alternate screen,
# the terminal's modes as they were.
usage_error() {
    local expected=$1
    shift
    RUN_MARKER="BEFORE-KORVEL"
    write_runner "$@"
    start_runner
    [ "$(exit_status)" = 2 ] || fail "korvel $* ended with $(cat "$WORK/status")"
    wait_for "$expected"
    wait_for "Try 'korvel --help' for more information."
    on_screen "BEFORE-KORVEL" || fail "korvel $* cleared the screen"
    [ "$(pane '#{alternate_on}')" = 0 ] || fail "korvel $* left the alternate screen on"
    modes_restored || fail "korvel $* changed the terminal's modes"
    [ ! -e "$WORK/TEMP.BAT" ] || fail "korvel $* wrote TEMP.BAT"
}
printf '%s\r\n' '^OPTIONS MENU^1^14^3^0^7^1^15^11^14^1^' '^Write notes^ECHO notes^' '^Show date^ECHO date^' \
    >"$WORK/MAIN.KAV"
usage_error "korvel: unknown option '--bogus'" --bogus
usage_error "korvel: unknown option '--frobnicate'" MAIN.KAV --frobnicate
usage_error "korvel: option '--batch-dir' needs an argument DIR" MAIN.KAV --batch-dir
unset RUN_MARKER

# --batch-dir: a relative folder, from the start folder; TEMP.BAT lands
# there and not beside the menu file.
mkdir "$WORK/private"
write_runner --batch-dir private MAIN.KAV
start_runner
wait_for "(B) Show date"
keys b
[ "$(exit_status)" = 0 ] || fail "a launch under --batch-dir ended with $(cat "$WORK/status")"
printf 'ECHO date\r\n' | cmp -s - "$WORK/private/TEMP.BAT" || fail "private/TEMP.BAT is wrong or missing"
[ ! -e "$WORK/TEMP.BAT" ] || fail "TEMP.BAT was written into the start folder too"
modes_restored || fail "the terminal modes differ after a launch under --batch-dir"

# The missing menu file's TEMP.BAT goes there too.
rm "$WORK/private/TEMP.BAT"
write_runner --batch-dir "$WORK/private" NONE.KAV
start_runner
wait_for "File NONE.KAV does not exist!"
keys x
[ "$(exit_status)" = 0 ] || fail "the missing menu under --batch-dir ended with $(cat "$WORK/status")"
printf 'ECHO OFF\r\nCD\\\r\n' | cmp -s - "$WORK/private/TEMP.BAT" || fail "private/TEMP.BAT of the missing menu"
[ ! -e "$WORK/TEMP.BAT" ] || fail "the missing menu wrote TEMP.BAT into the start folder"
echo "options passed"
