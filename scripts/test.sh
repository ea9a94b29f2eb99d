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

cd "$build"
status=0
ctest --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)" "$@" || status=$?
if [ -n "${logs:-}" ] && [ -n "$(ls -A "$logs")" ]; then
    echo "Sanitizer findings:" >&2
    cat "$logs"/* >&2
    status=1
fi
exit $status
