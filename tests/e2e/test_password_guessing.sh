#!/bin/bash
# Guessing at the master password prompt as an attacker would, keys
# streamed into the terminal as fast as it takes them: 8 seconds of guesses
# get a few tries, not the four that lock the menu (each wrong one is
# followed by a growing pause that throws typed keys away); an endless
# stream of bytes at the prompt keeps korvel small and does not keep the
# session open, since keys the prompt no longer keeps are no sign of life
# for the idle logout.
SOCKET=korvel-guessing
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

# The master password is "key" (shift 01).
printf '%s\r\n' '0lfz1^LOCKED MENU^1^14^3^0^7^1^15^11^14^1^' '^Item^ECHO item^' >"$WORK/LOCKED.KAV"

write_runner LOCKED.KAV
start_runner
wait_for "Enter password:"
until_time=$((SECONDS + 8))
while [ $SECONDS -lt $until_time ]; do keys -l "guess"; keys Enter; done
off_screen "GOTCHA" || fail "8 seconds of guesses locked the menu: four tries went through"
wait_out_pause 3
wait_for "Enter password:"
keys -l key
keys Enter
wait_for "(A) Item"
kill "$(korvel_pid)"
exit_status >/dev/null

# A stream of bytes at the prompt, with an idle logout of 3 seconds: the
# prompt keeps what the longest password takes and then ignores the rest,
# and the logout comes while the bytes still arrive.
write_runner --idle-logout 3 LOCKED.KAV
start_runner
wait_for "Enter password:"
block=$(printf 'x%.0s' $(seq 4000))
largest=0
until_time=$((SECONDS + 20))
while [ ! -s "$WORK/status" ] && [ $SECONDS -lt $until_time ]; do
    keys -l "$block"
    resident=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$(korvel_pid)/status" 2>/dev/null)
    [ -n "$resident" ] && [ "$resident" -gt "$largest" ] && largest=$resident
done
[ -s "$WORK/status" ] || fail "20 seconds of streamed bytes kept the session open"
[ "$(exit_status)" = 3 ] || fail "the stream ended with $(cat "$WORK/status"), not the idle logout"
[ "$largest" -gt 0 ] && [ "$largest" -lt 32768 ] || fail "korvel grew to $largest kB under the stream"
echo "password guessing passed"
