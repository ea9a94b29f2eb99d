#!/bin/bash
# A description's delays cannot hold the program up: under a type of the
# user's own whose cup carries 200 delays of a second each (waited out,
# with npc, or padded), the menu is shown at once, a key still moves the
# highlight at once, the idle logout still comes on time, and a signal
# still ends it at once.
SOCKET=korvel-term-delays
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

printf '%s\r\n' '^Delay Check^1^14^7^0^7^0^15^11^14^1^' '^Editor^ECHO EDIT^' '^Games^ECHO GAMES^' \
    '^Mail^ECHO MAIL^' > "$WORK/TEST.KAV"

delays=$(printf '$<1000/>%.0s' $(seq 200))
cat > "$WORK/delays.ti" <<TYPES
korvel-pauses|cup waited out for minutes,
	cup=\E[%i%p1%d;%p2%dH$delays, npc, use=xterm-256color,
korvel-padding|cup padded for minutes,
	cup=\E[%i%p1%d;%p2%dH$delays, use=xterm-256color,
TYPES
tic -x -o "$WORK/terminfo" "$WORK/delays.ti" || fail "tic could not compile the test descriptions"

for type in korvel-pauses korvel-padding; do
    RUN_ENV="TERMINFO=$WORK/terminfo TERM=$type" write_runner --idle-logout 3 TEST.KAV
    start_runner
    started=$(date +%s)
    wait_for "(C) Mail"
    wait_for "F1=HELP"
    keys Down
    wait_for_style "(B) Games" "30 47"
    shown=$(($(date +%s) - started))
    [ $shown -le 2 ] || fail "$type: the menu and a key took $shown seconds"
    [ "$(exit_status)" = 3 ] || fail "$type: the idle logout ended with $(cat "$WORK/status")"
    idle=$(($(date +%s) - started))
    [ $idle -le 6 ] || fail "$type: the idle logout took $idle seconds"
    modes_restored || fail "$type: the terminal modes differ after the idle logout"
    wait_for "korvel: idle logout: no key for 3 seconds"
done

# A signal is served at once, between draws as during them.
RUN_ENV="TERMINFO=$WORK/terminfo TERM=korvel-pauses" write_runner TEST.KAV
start_runner
wait_for "(C) Mail"
kill -TERM "$(korvel_pid)"
started=$(date +%s)
[ "$(exit_status)" = 143 ] || fail "SIGTERM ended with $(cat "$WORK/status")"
[ $(($(date +%s) - started)) -le 2 ] || fail "SIGTERM took more than 2 seconds to end the menu"
modes_restored || fail "the terminal modes differ after SIGTERM"
echo "long delays passed"
