#!/bin/bash
# `cmake --install` into a fresh prefix: exactly the four programs in bin,
# the five man pages with this version, the demo menus, the login shell's
# settings file and default menu (kept when in place); the installed
# programs run from there; the uninstall target takes everything away again.
SOCKET=korvel-install
. "$(dirname "$0")/e2e_lib.sh"
BUILD=$(cd "$BIN_DIR/.." && pwd)
[ -e "$BUILD/CMakeCache.txt" ] || fail "no build folder above $BIN_DIR"
PREFIX="$WORK/prefix"
# cmake --install records what it installed in the build folder, and the
# uninstall target reads that record: a person's own install must not be
# forgotten because a test installed elsewhere.
MANIFEST="$BUILD/install_manifest.txt"
[ -e "$MANIFEST" ] && cp -p "$MANIFEST" "$WORK/manifest.saved"
restore_manifest() {
    if [ -e "$WORK/manifest.saved" ]; then cp -p "$WORK/manifest.saved" "$MANIFEST"; else rm -f "$MANIFEST"; fi
    cleanup
}
trap restore_manifest EXIT
version=$(sed -n 's/^project(korvel VERSION \([0-9.]*\).*/\1/p' "$SRC_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"

cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install failed"; }

expected="bin/korvel
bin/korvel-batch
bin/korvel-login
bin/menu
etc/korvel/MAIN.KAV
etc/korvel/login.conf
lib/korvel/exec-guard.so
share/doc/korvel/examples/GAMES.KAV
share/doc/korvel/examples/MAIN.KAV
share/man/man1/korvel-batch.1
share/man/man1/korvel-login.1
share/man/man1/korvel.1
share/man/man1/menu.1
share/man/man5/kav.5"
installed=$(cd "$PREFIX" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$installed"))"

for program in korvel korvel-batch korvel-login menu; do
    [ -x "$PREFIX/bin/$program" ] || fail "bin/$program is not executable"
done
for menu_file in MAIN.KAV GAMES.KAV; do
    cmp -s "$SRC_DIR/examples/$menu_file" "$PREFIX/share/doc/korvel/examples/$menu_file" ||
        fail "installed $menu_file differs from examples/"
done
for page in man1/korvel.1 man1/menu.1 man1/korvel-batch.1 man1/korvel-login.1 man5/kav.5; do
    grep -q '^\.TH .*"korvel '"$version"'"' "$PREFIX/share/man/$page" || fail "$page does not carry version $version"
    grep -q '@[A-Z_]*@' "$PREFIX/share/man/$page" && fail "$page holds an unfilled @NAME@"
done

cmp -s "$SRC_DIR/caller/login.conf" "$PREFIX/etc/korvel/login.conf" || fail "the installed login.conf differs from caller/login.conf"
cmp -s "$SRC_DIR/caller/MAIN.KAV" "$PREFIX/etc/korvel/MAIN.KAV" || fail "the installed default menu differs from caller/MAIN.KAV"
grep -v '^#' "$PREFIX/etc/korvel/login.conf" | grep -q '[^[:space:]]' && fail "the installed login.conf sets a key"
# An administrator's settings stay through a second install.
echo 'commands = allow' >"$PREFIX/etc/korvel/login.conf"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "the second cmake --install failed"; }
[ "$(cat "$PREFIX/etc/korvel/login.conf")" = 'commands = allow' ] || fail "a second install replaced the login.conf in place"
rm "$PREFIX/etc/korvel/login.conf" "$PREFIX/etc/korvel/MAIN.KAV"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "the third cmake --install failed"; }

# The installed script runs the installed menu on the installed demo: a
# person copies the examples and starts it from their own folder.
cp "$PREFIX"/share/doc/korvel/examples/*.KAV "$WORK/"
start "$PREFIX/bin/menu MAIN.KAV; echo ENDED-WITH-\$?; sleep 60"
wait_for "KORVEL DEMO"
keys p
wait_for "Goodbye."
wait_for "ENDED-WITH-0"

# Uninstalling removes every installed file and the program's own folders.
cmake --build "$BUILD" --target uninstall >"$WORK/uninstall.log" 2>&1 || { cat "$WORK/uninstall.log"; fail "the uninstall target failed"; }
left=$(cd "$PREFIX" && find . -type f -o -type l)
[ -z "$left" ] || fail "uninstall left: $left"
[ -e "$PREFIX/share/doc/korvel" ] && fail "uninstall left share/doc/korvel"
[ -e "$PREFIX/etc/korvel" ] && fail "uninstall left etc/korvel"
echo "install passed"
