#!/bin/bash
# Keys typed while korvel ends after a launch, run on its own: a stream of
# Ctrl+C right behind the selection's letter.  Once TEMP.BAT is written no
# key changes the outcome: the terminal's signal keys come back with its
# modes, but a Ctrl+C then no longer ends korvel, so every run ends with
# status 0 and its TEMP.BAT.  Run many times, since the moment between the
# restored modes and the end is short: without the guard about 2 runs in
# 100 ended with 130, so 150 runs miss the fault seldom.
SOCKET=launchkeys
. "$(dirname "$0")/e2e_lib.sh"
export LANG=C.UTF-8
RUNS=${LAUNCH_TYPEAHEAD_RUNS:-150}

printf '%s\r\n' '^TYPEAHEAD MENU^1^14^3^0^7^1^15^11^14^1^' '^Launch^@ECHO OFF^ECHO launched^' >"$WORK/MAIN.KAV"

# The pane's shell runs korvel once for each go.N file, on a screen it has
# cleared (again and again while it waits, since a Ctrl+C still on its way
# discards what was written just before it), and records each status; a
# Ctrl+C that reaches the shell itself only ends a wait early.
cat >"$WORK/run.sh" <<RUNNER
trap : INT
cd "$WORK" || exit 1
for i in \$(seq $RUNS); do
    until [ -e go.\$i ]; do
        printf '\\033[H\\033[2JWAITING FOR RUN %s\\n' "\$i"
        sleep 0.02
    done
    rm -f TEMP.BAT
    "$BIN_DIR/korvel" MAIN.KAV
    status=\$?
    [ -e TEMP.BAT ] && made=made || made=none
    echo "\$i \$status \$made" >>statuses
done
trap '' INT
exec sleep 600
RUNNER
start "exec sh $WORK/run.sh"

ran() { grep -q "^$1 " "$WORK/statuses" 2>/dev/null; }
# Ctrl+C after Ctrl+C, from two senders, until the file stop is made: in
# the menu each is a key that does nothing.  A sender ends after its last
# key is sent, so that none comes when the next run starts (korvel takes
# the terminal only a moment after it starts, and until then a Ctrl+C
# ends it, as any program).
stream_of_ctrl_c() { until [ -e "$WORK/stop" ]; do keys C-c 2>/dev/null; done; }
failures=
for i in $(seq "$RUNS"); do
    rm -f "$WORK/stop"
    wait_for "WAITING FOR RUN $i"
    touch "$WORK/go.$i"
    wait_for "(A) Launch"
    stream_of_ctrl_c &
    first=$!
    stream_of_ctrl_c &
    second=$!
    sleep 0.05
    keys a
    wait_until "run $i never ended" ran "$i"
    touch "$WORK/stop"
    wait "$first" "$second"
    result=$(grep "^$i " "$WORK/statuses")
    [ "$result" = "$i 0 made" ] || failures="$failures [$result]"
done
[ -z "$failures" ] || fail "runs whose launch a Ctrl+C changed (run, status, TEMP.BAT):$failures"
echo "PASS"
