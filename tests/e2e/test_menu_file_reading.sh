#!/bin/bash
# The menu file as a person meets it: a UTF-8 file shows its own letters
# and writes its commands into TEMP.BAT byte for byte; a malformed line,
# a FIFO, a link to /dev/zero and a sparse file of 4 GB end with the
# terminal's modes restored and one exact line on stderr; a line of 100 MB
# loads.
SOCKET=korvel-menu-reading
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

# Like terminal_lib's runner, with stderr kept in err.
write_reading_runner() {
    local args
    printf -v args ' %q' "$@"
    cat > "$WORK/run.sh" <<RUNNER
cd "$WORK" || exit 1
stty -g > stty.before
sh -c 'echo \$\$ > korvel.pid; exec "\$0" "\$@"' "$BIN_DIR/korvel"$args 2> err
echo \$? > status
stty -g > stty.after
exec sleep 600
RUNNER
}

expect_end() {
    local what=$1 status=$2 diagnostic=$3
    [ "$(exit_status)" = "$status" ] || fail "$what: ended with $(cat "$WORK/status")"
    modes_restored || fail "$what: the terminal modes differ"
    if [ -z "$diagnostic" ]; then
        [ ! -s "$WORK/err" ] || fail "$what: stderr is '$(cat "$WORK/err")'"
    else
        printf '%s\n' "$diagnostic" | cmp -s - "$WORK/err" || fail "$what: stderr is '$(cat "$WORK/err")'"
    fi
}

# UTF-8 on the screen and in TEMP.BAT.
printf '^Café Menü^1^14^7^0^7^0^15^11^14^1^\r\n^Déjà vu €^echo Café €^\r\n' > "$WORK/MAIN.KAV"
write_reading_runner
start_runner
wait_for "Café Menü"
wait_for "(A) Déjà vu ?"
keys a
expect_end "UTF-8 file" 0 ""
printf 'echo Caf\303\251 \342\202\254\r\n' | cmp -s - "$WORK/TEMP.BAT" ||
    fail "TEMP.BAT is $(od -An -c "$WORK/TEMP.BAT")"

# A malformed line: its screen as before, then the line on stderr.
rm -f "$WORK/TEMP.BAT"
printf '^Broken^1^14^7^0^7^0^15^11^14^1^\r\n^Item^ECHO I^\r\n\r\n' > "$WORK/MAIN.KAV"
start_runner
wait_for "** ERROR ** Problem reading MAIN.KAV"
expect_end "empty line" 1 "MAIN.KAV:3: error: empty line"

# Files that are not regular files are never read: the missing file's
# screen, a key, and the reason.
for kind in fifo zero; do
    rm -f "$WORK/MAIN.KAV" "$WORK/TEMP.BAT"
    case $kind in
        fifo) mkfifo "$WORK/MAIN.KAV" ;;
        zero) ln -s /dev/zero "$WORK/MAIN.KAV" ;;
    esac
    start_runner
    wait_for "File MAIN.KAV does not exist!"
    keys x
    expect_end "$kind" 0 "MAIN.KAV: error: not a regular file"
done

# A sparse file of 4 GB is one line of zeros: judged on its first 64 KiB.
rm -f "$WORK/MAIN.KAV"
truncate -s 4G "$WORK/MAIN.KAV"
start_runner
wait_for "** ERROR ** Problem reading MAIN.KAV"
expect_end "sparse file" 1 "MAIN.KAV:1: error: a line that neither starts with ^ or ~ nor holds a ^"

# A line of 100 MB: the menu loads and its selections run.
rm -f "$WORK/MAIN.KAV" "$WORK/TEMP.BAT"
{
    printf '^Long Lines^1^14^7^0^7^0^15^11^14^1^\r\n^First^ECHO FIRST^\r\n~'
    head -c 100000000 /dev/zero | tr '\0' 'x'
    printf '~\r\n^Second^ECHO SECOND^\r\n'
} > "$WORK/MAIN.KAV"
start_runner
wait_for "(B) Second"
keys b
expect_end "100 MB line" 0 ""
printf 'ECHO SECOND\r\n' | cmp -s - "$WORK/TEMP.BAT" || fail "TEMP.BAT is $(od -An -c "$WORK/TEMP.BAT")"
echo "menu file reading passed"
