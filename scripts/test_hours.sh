#!/bin/sh
# Runs the end-to-end tests once for each of a few local hours, whatever
# the machine's own time: TZ is set so that the local time is five past
# the hour when each run starts.  The hours are the clock's edges: 1 (one
# digit, AM), 12 (noon, still AM), 13 (the first PM hour, a blank before
# one digit), 21 (the last one-digit PM hour) and 23 (the last hour of the
# day).  Each run goes through scripts/test.sh, which builds first.
#   sh scripts/test_hours.sh [HOUR...]
set -e
REPO=$(cd "$(dirname "$0")/.." && pwd)
hours=${*:-1 12 13 21 23}

# The POSIX TZ value that makes the local time HOUR:05 now: the offset
# from UTC in hours and minutes, "-" for east of Greenwich.
zone_for_hour() {
    now=$(( $(date -u +%-H) * 60 + $(date -u +%-M) ))
    offset=$(( ($1 * 60 + 5 - now + 1440) % 1440 ))
    if [ $offset -le 720 ]; then sign=- ; else sign=+ offset=$((1440 - offset)); fi
    printf 'KVT%s%02d:%02d\n' "$sign" $((offset / 60)) $((offset % 60))
}

failed=
for hour in $hours; do
    TZ=$(zone_for_hour "$hour")
    export TZ
    echo "=== local hour $hour: TZ=$TZ, $(date '+%H:%M') ==="
    sh "$REPO/scripts/test.sh" -R '^e2e\.' || failed="$failed $hour"
done
if [ -n "$failed" ]; then
    echo "The end-to-end tests failed at the local hours:$failed" >&2
    exit 1
fi
echo "The end-to-end tests passed at the local hours: $hours"
