#!/bin/sh
# Builds the program when needed and starts the demo menu through the
# calling script.  The demo menus are copied once into build/demo, so that
# Quick Setup and TEMP.BAT change that copy and never the examples.
set -e
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/scripts/setup.sh"
korvel_install_missing
korvel_build >/dev/null
demo="$REPO/build/demo"
mkdir -p "$demo"
for file in "$REPO"/examples/*.KAV; do
    [ -e "$demo/$(basename "$file")" ] || cp "$file" "$demo/"
done
cd "$demo"
exec "$REPO/build/bin/menu" MAIN.KAV
