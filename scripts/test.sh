#!/bin/sh
# Builds everything (installing what is missing where it can) and runs every
# test: unit, scenario, end-to-end in tmux, and the replays of the fuzz
# targets' corpora.
#   sh scripts/test.sh [--sanitize] [CTEST OPTIONS...]
# With --sanitize the build goes into build-sanitize/, made by clang-16
# (installed when missing) with AddressSanitizer, UndefinedBehaviorSanitizer
# and the C++ library's bounds checks in every program, and the whole suite
# runs there; any finding of theirs fails the run, whatever the test made of
# it.  clang, because its sanitizers write every report to the log files;
# g++'s UndefinedBehaviorSanitizer beside AddressSanitizer writes to stderr,
# which in an end-to-end test is the terminal under test.
set -e
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/scripts/setup.sh"
korvel_install_missing
korvel_generate_locales

build="$REPO/build"
if [ "$1" = "--sanitize" ]; then
    shift
    korvel_apt_install $(korvel_missing_clang)
    build="$REPO/build-sanitize"
    sanitizers="-fsanitize=address,undefined"
    CXX=clang++-16 korvel_build "$build" \
        "-DCMAKE_CXX_FLAGS=$sanitizers -fno-sanitize-recover=all -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS" \
        "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers"
    # Reports go to files, not to the terminal of an end-to-end test, and
    # are looked at once the suite has run.
    logs="$build/sanitizer-logs"
    rm -rf "$logs"
    mkdir -p "$logs"
    export ASAN_OPTIONS="log_path=$logs/asan"
    export UBSAN_OPTIONS="log_path=$logs/ubsan:print_stacktrace=1"
else
    korvel_build "$build"
fi

# ctest names the tests it skipped but does not show why: each skipped
# test's own words (a script's "SKIP: reason", a unit test's skip message)
# are taken from ctest's log of every test's output, without Google Test's
# framing lines.
show_skip_reasons() {
    skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$1")
    [ -n "$skipped" ] || return 0
    echo "Skipped, and why:"
    for name in $skipped; do
        echo "  $name"
        awk -v name="$name" '
            $2 == "Test:" && $3 == name { found = 1; next }
            found && /^<end of output>$/ { exit }
            found && output && !/^(\[|Running main\(\)|Note: Google Test filter|$)/ { print "    " $0 }
            found && /^Output:$/ { getline; output = 1 }' Testing/Temporary/LastTest.log
    done
}

cd "$build"
mkdir -p Testing/Temporary
suite_output=Testing/Temporary/LastSuiteOutput.log
# Tests run side by side, one a core and at least eight: the end-to-end
# tests spend most of their time waiting on their terminals, and their waits
# allow for a busy machine.
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -ge 8 ] || jobs=8
rm -f "$suite_output.failed"
{ ctest --output-on-failure --parallel "$jobs" "$@" || echo $? > "$suite_output.failed"; } | tee "$suite_output"
status=$(cat "$suite_output.failed" 2>/dev/null || echo 0)
show_skip_reasons "$suite_output"
if [ -n "${logs:-}" ] && [ -n "$(ls -A "$logs")" ]; then
    echo "Sanitizer findings:" >&2
    cat "$logs"/* >&2
    status=1
fi
exit $status
