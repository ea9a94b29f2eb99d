#!/bin/sh
# Builds the program when needed and starts the demo menu through the
# calling script.  The demo menus are copied once into build/demo, so that
# Quick Setup and TEMP.BAT change that copy and never the examples.
set -e
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/scripts/setup.sh"
korvel_install_missing
# The first build takes about half a minute; its output is kept out of the
# way and shown only when the build fails.
echo "Building KORVEL in build/ (the first build takes about 30 seconds) ..."
log=$(mktemp)
if ! korvel_build >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "The build failed." >&2
    exit 1
fi
rm -f "$log"
demo="$REPO/build/demo"
mkdir -p "$demo"
for file in "$REPO"/examples/*.KAV; do
    [ -e "$demo/$(basename "$file")" ] || cp "$file" "$demo/"
done
cd "$demo"
exec "$REPO/build/bin/menu" MAIN.KAV
