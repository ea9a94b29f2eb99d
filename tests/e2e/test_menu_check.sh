#!/bin/bash
# korvel --check as a person runs it from a shell, with no terminal: silent
# with status 0 on a clean file, warnings alone still 0, and an error gives
# 1; every line names the file as given and the line.  An error keeps the
# warnings of the lines before it, a line that mixes UTF-8 with other bytes
# is warned about, and the file may follow an equals sign.
SOCKET=korvel-menu-check
. "$(dirname "$0")/e2e_lib.sh"

cd "$WORK" || exit 1
printf '^Good^1^14^7^0^7^0^15^11^14^1^\r\n^Editor^vi^\r\n~Edits text.~\r\n' > GOOD.KAV
printf '^Warned^1^14^7^0^7^0^15^11^14^1^\r\n^Editor^vi^left over\r\n' > WARNED.KAV
printf '^Bad^1^14^7^0^7^0^15^11^14^1^\r\n^Editor^vi^\r\n\r\n' > BAD.KAV
printf '^Colours^1^zz^7^0^7^0^15^11^14^1^\r\n^Editor^vi^\r\n~Edits\r\nno caret\r\n' > LATE.KAV
printf '^Mixed^1^14^7^0^7^0^15^11^14^1^\r\n^Caf\303\251 \202^vi^\r\n' > MIXED.KAV

check() {
    "$BIN_DIR/korvel" --check "$@" < /dev/null > out 2> err
    echo $?
}

[ "$(check GOOD.KAV)" = 0 ] || fail "a clean file did not pass: $(cat err)"
[ ! -s out ] && [ ! -s err ] || fail "a clean file was not silent: $(cat out err)"

[ "$(check WARNED.KAV)" = 0 ] || fail "warnings alone gave an error status"
printf '%s\n' 'WARNED.KAV:2: warning: text after the last ^ is dropped: "left over"' | cmp -s - err ||
    fail "warning output: $(cat err)"

[ "$(check GOOD.KAV BAD.KAV ./NONE.KAV)" = 1 ] || fail "errors did not give status 1"
printf '%s\n' 'BAD.KAV:3: error: empty line' './NONE.KAV: error: cannot be opened: No such file or directory' |
    cmp -s - err || fail "error output: $(cat err)"

[ "$(check LATE.KAV)" = 1 ] || fail "a late error did not give status 1"
printf '%s\n' 'LATE.KAV:1: warning: setting S2 "zz" is not a number; it reads as 0' \
    'LATE.KAV:3: warning: text after the last ~ is dropped: "Edits"' \
    'LATE.KAV:4: error: a line that neither starts with ^ or ~ nor holds a ^' |
    cmp -s - err || fail "the warnings before the error: $(cat err)"

[ "$(check MIXED.KAV)" = 0 ] || fail "a mixed line gave an error status"
printf '%s\n' 'MIXED.KAV:2: warning: this line mixes UTF-8 with other bytes; the file is read as code page 437' |
    cmp -s - err || fail "mixed line output: $(cat err)"

[ "$("$BIN_DIR/korvel" --check=WARNED.KAV BAD.KAV < /dev/null 2> err; echo $?)" = 1 ] ||
    fail "--check=FILE did not check both files"
printf '%s\n' 'WARNED.KAV:2: warning: text after the last ^ is dropped: "left over"' 'BAD.KAV:3: error: empty line' |
    cmp -s - err || fail "--check=FILE output: $(cat err)"

mkfifo PIPE.KAV
[ "$(timeout "$E2E_WAIT" "$BIN_DIR/korvel" --check PIPE.KAV 2> err; echo $?)" = 1 ] || fail "a FIFO did not give status 1"
printf '%s\n' 'PIPE.KAV: error: not a regular file' | cmp -s - err || fail "FIFO output: $(cat err)"
echo "menu check passed"
