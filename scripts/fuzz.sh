#!/bin/sh
# Runs a fuzzing campaign on one fuzz target:
#   sh scripts/fuzz.sh TARGET [SECONDS] [WORKERS]
# TARGET is one of menu_file, key_decoder, batch_line, dos_path,
# whole_program.  Builds with clang-16 and libFuzzer into build-fuzz/
# (installing them with apt-get when they are missing, as setup.sh does),
# then fuzzes for SECONDS (default 60) with WORKERS processes (default 1),
# starting from the seed corpus fuzz/corpus/TARGET.  New inputs go to
# build-fuzz/corpus/TARGET; a crashing input is written to
# build-fuzz/findings/TARGET/.  Once fixed, copy it into fuzz/corpus/TARGET
# so that its replay keeps it as a regression test.
set -e
REPO=$(cd "$(dirname "$0")/.." && pwd)
target=$1
seconds=${2:-60}
workers=${3:-1}
if [ -z "$target" ] || [ ! -d "$REPO/fuzz/corpus/$target" ]; then
    echo "usage: sh scripts/fuzz.sh TARGET [SECONDS] [WORKERS]" >&2
    echo "targets: $(ls "$REPO/fuzz/corpus" | tr '\n' ' ')" >&2
    exit 2
fi

. "$REPO/scripts/setup.sh"
korvel_install_missing
korvel_apt_install $(korvel_missing_clang)

build="$REPO/build-fuzz"
CXX=clang++-16 korvel_build "$build" -DKORVEL_FUZZ=ON -DBUILD_TESTING=OFF

corpus="$build/corpus/$target"
findings="$build/findings/$target"
mkdir -p "$corpus" "$findings"
cd "$findings"
exec "$build/bin/fuzz_$target" "$corpus" "$REPO/fuzz/corpus/$target" \
    -max_total_time="$seconds" -workers="$workers" -jobs="$workers" -artifact_prefix="$findings/" \
    -print_final_stats=1
