#!/bin/bash
# A paste of 100 Down keys at once: every key is taken and moves the
# highlight, so the selection it ends on is the one 100 steps on (seven
# selections in one column, Down wrapping from the last to the first), and
# Enter launches exactly that one.
SOCKET=korvel-term-paste
. "$(dirname "$0")/e2e_lib.sh"

{
    printf '%s\r\n' '^Paste Check^1^14^3^0^7^1^15^11^14^1^'
    for letter in A B C D E F G; do printf '%s\r\n' "^Selection $letter^ECHO chose $letter^"; done
} > "$WORK/MAIN.KAV"

# From A, 100 Downs through seven rows end 100 mod 7 = 2 rows on, on C;
# a key lost or taken twice ends on another letter.
downs=()
for _ in $(seq 100); do downs+=(Down); done
start "$BIN_DIR/korvel; echo ENDED; sleep 60"
wait_for "(G) Selection G"
keys "${downs[@]}" Enter
wait_for "ENDED"
grep -q "chose C" "$WORK/TEMP.BAT" || fail "the paste launched: $(cat "$WORK/TEMP.BAT")"
echo "paste of 100 Downs passed"
