#!/bin/bash
# `cpack -G DEB` makes the korvel package: its name, the project's version,
# a maintainer, a description, the library dependencies that dpkg-shlibdeps
# finds, and exactly the installed files.  As root, where no korvel package
# is installed yet, it is installed with dpkg, the installed korvel runs,
# and dpkg -r leaves nothing behind.  Without dpkg the test is skipped.
SOCKET=korvel-package
. "$(dirname "$0")/e2e_lib.sh"
SKIPPED=77
BUILD=$(cd "$BIN_DIR/.." && pwd)
for tool in dpkg dpkg-deb dpkg-shlibdeps cpack; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool"; exit $SKIPPED; }
done
version=$(sed -n 's/^project(korvel VERSION \([0-9.]*\).*/\1/p' "$SRC_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"

# cpack records its staging install in the build folder's install manifest,
# which the uninstall target reads: the one there before is put back.
MANIFEST="$BUILD/install_manifest.txt"
[ -e "$MANIFEST" ] && cp -p "$MANIFEST" "$WORK/manifest.saved"
installed_here=no
finish() {
    if [ -e "$WORK/manifest.saved" ]; then cp -p "$WORK/manifest.saved" "$MANIFEST"; else rm -f "$MANIFEST"; fi
    [ $installed_here = yes ] && dpkg -r korvel >/dev/null 2>&1
    cleanup
}
trap finish EXIT

(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/package") >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack failed"; }
deb=$(ls "$WORK"/package/korvel_*.deb 2>/dev/null)
[ -n "$deb" ] && [ "$(echo "$deb" | wc -l)" = 1 ] || fail "cpack made no single korvel_*.deb: $(ls "$WORK/package")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korvel ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "package version is '$(field Version)', the project's is $version"
field Maintainer | grep -qE '^.+ <[^ ]+@[^ ]+>$' || fail "no maintainer with an address: '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "no description"
depends=$(field Depends)
for library in libc6 libtinfo6; do
    echo "$depends" | grep -qE "(^|, )$library( |,|$)" || fail "Depends lacks $library: '$depends'"
done
# The terminal is driven through libtinfo alone: no curses library.
! echo "$depends" | grep -q libncurses || fail "Depends names a curses library: '$depends'"

expected="./usr/bin/korvel
./usr/bin/korvel-batch
./usr/bin/menu
./usr/share/doc/korvel/examples/GAMES.KAV
./usr/share/doc/korvel/examples/MAIN.KAV
./usr/share/man/man1/korvel-batch.1
./usr/share/man/man1/korvel.1
./usr/share/man/man1/menu.1
./usr/share/man/man5/kav.5"
contents=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)
[ "$contents" = "$expected" ] || fail "package files differ:
$(diff <(echo "$expected") <(echo "$contents"))"

if [ "$(id -u)" -ne 0 ]; then echo "skipped: dpkg -i needs root"; exit $SKIPPED; fi
# One package test at a time on this machine (other checkouts may run
# theirs): the system has one korvel package.  The lock is taken on dpkg's
# own folder, which exists wherever dpkg does and needs no file made.
exec 9</var/lib/dpkg
flock 9
if dpkg-query -W -f '${Status}' korvel 2>/dev/null | grep -q 'installed'; then
    echo "skipped: a korvel package is installed already and is left alone"
    exit $SKIPPED
fi

# dpkg refuses while another install holds its lock: try again then.
dpkg_with_lock() {
    tries=0
    until dpkg "$@" >"$WORK/dpkg.log" 2>&1; do
        grep -qi lock "$WORK/dpkg.log" || { cat "$WORK/dpkg.log"; return 1; }
        tries=$((tries + 1))
        [ $tries -gt 300 ] && { cat "$WORK/dpkg.log"; return 1; }
        sleep 1
    done
}
dpkg_with_lock -i "$deb" || fail "dpkg -i failed"
installed_here=yes
dpkg-query -W -f '${Status}' korvel | grep -q 'install ok installed' || fail "korvel is not installed after dpkg -i"
for path in $(echo "$expected" | sed 's/^\.//'); do
    [ -f "$path" ] || fail "$path is missing after dpkg -i"
done
for program in korvel korvel-batch menu; do
    [ -x "/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done

# cpack left its staging install, with the package's paths, as the build
# folder's install record: the uninstall target must leave the package's
# files to dpkg.
grep -qx /usr/bin/korvel "$MANIFEST" || fail "cpack's install record does not name /usr/bin/korvel"
cmake --build "$BUILD" --target uninstall >"$WORK/uninstall.log" 2>&1 || { cat "$WORK/uninstall.log"; fail "the uninstall target failed"; }
dpkg -V korvel >"$WORK/verify.log" 2>&1 && [ ! -s "$WORK/verify.log" ] ||
    fail "the uninstall target changed the package's files: $(cat "$WORK/verify.log")"

# The installed korvel on a missing menu file, from an empty folder: the
# notice, and after a key the TEMP.BAT that leaves the caller at the root.
start "/usr/bin/korvel; echo ENDED-WITH-\$?; sleep 60"
wait_for "File MAIN.KAV does not exist!"
keys Enter
wait_for "ENDED-WITH-0"
[ "$(cat "$WORK/TEMP.BAT")" = "$(printf 'ECHO OFF\r\nCD\\\r')" ] || fail "TEMP.BAT: $(od -c "$WORK/TEMP.BAT")"

dpkg_with_lock -r korvel || fail "dpkg -r failed"
installed_here=no
dpkg-query -W -f '${Status}' korvel 2>/dev/null | grep -q 'ok installed' && fail "korvel is still installed"
for path in $(echo "$expected" | sed 's/^\.//') /usr/share/doc/korvel; do
    [ -e "$path" ] && fail "$path is left after dpkg -r"
done
echo "package passed"
