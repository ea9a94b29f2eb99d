#!/bin/sh
# Builds everything (installing what is missing where it can) and runs every
# test: unit, scenario and end-to-end in tmux.
set -e
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/scripts/setup.sh"
korvel_install_missing
korvel_build
cd "$REPO/build"
ctest --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)" "$@"
