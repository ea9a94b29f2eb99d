#!/bin/sh
# The layout check itself: on a small tree it holds caller/ to the bottom
# floor and follows an include through the headers below it, naming the
# chain from the file that starts it; on a tree that keeps the floors it
# passes.
#   test_layout_check_catches.sh SOURCE_DIR
check="$1/tests/layout/test_includes_downward.sh"
tree=$(mktemp -d) || exit 1
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/platform" "$tree/screen" "$tree/menu" "$tree/caller"
printf '#pragma once\n' >"$tree/menu/state.h"
printf '#pragma once\n#include "platform/pc.h"\n' >"$tree/screen/video.h"
printf '#pragma once\n#include <string>\n' >"$tree/platform/pc.h"
printf '#include "screen/video.h"\n#include "platform/pc.h"\n' >"$tree/menu/menu.cpp"
printf '#include "caller/word.h"\n#include "platform/pc.h"\n' >"$tree/caller/main.cpp"
printf '#pragma once\n' >"$tree/caller/word.h"
status=0

if ! sh "$check" "$tree" >/dev/null 2>"$tree.err"; then
    echo "a tree that keeps the floors was refused:" >&2
    cat "$tree.err" >&2
    status=1
fi

# caller/ reaches menu/ by way of a header of its own.
printf '#pragma once\n#include "menu/state.h"\n' >"$tree/caller/word.h"
# platform/ reaches screen/, and screen/ sees it through its header.
printf '#pragma once\n#include "screen/video.h"\n' >"$tree/platform/pc.h"
if sh "$check" "$tree" >/dev/null 2>"$tree.err"; then
    echo "a tree with upward includes passed" >&2
    status=1
fi
for expected in \
    "caller/main.cpp reaches menu/, which is above caller/: caller/main.cpp > caller/word.h > menu/state.h" \
    "caller/word.h reaches menu/, which is above caller/: caller/word.h > menu/state.h" \
    "caller/main.cpp reaches screen/, which is above caller/: caller/main.cpp > platform/pc.h > screen/video.h" \
    "platform/pc.h reaches screen/, which is above platform/: platform/pc.h > screen/video.h"; do
    if ! grep -qxF "$expected" "$tree.err"; then
        echo "missing: $expected" >&2
        status=1
    fi
done
[ $status -eq 0 ] || cat "$tree.err" >&2
rm -f "$tree.err"
[ $status -eq 0 ] && echo "the layout check refuses what it must"
exit $status
