#!/bin/bash
# The korvel package built the Debian way: `dpkg-buildpackage -us -uc -b` in
# a copy of the source tree makes a .deb that lintian passes without an
# error or a warning (nor a missing hardening flag), with the project's
# version, the library dependencies dpkg-shlibdeps finds, the hardening
# flags in its programs, and exactly the files it should hold, login.conf
# (every key commented) and the default menu MAIN.KAV conffiles.  As root,
# where no korvel package is installed yet: dpkg -i puts everything in
# place, does not list korvel-login in /etc/shells (a restricted shell
# that su would let a user leave) and takes out the line an earlier version
# added; the installed korvel runs, and the installed korvel-login finds
# its settings, the default menu and korvel where the package put them;
# dpkg -r takes the programs away and keeps the conffiles; and dpkg --purge
# leaves nothing, even after the administrator edited them.
SOCKET=korvel-package
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/package_lib.sh"
require_package_tools dpkg-deb dpkg-parsechangelog lintian readelf strings
finish() {
    purge_installed_package
    cleanup
}
trap finish EXIT

version=$(sed -n 's/^project(korvel VERSION \([0-9.]*\).*/\1/p' "$SRC_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
[ "$(dpkg-parsechangelog -l "$SRC_DIR/debian/changelog" -S Version)" = "$version" ] ||
    fail "debian/changelog's version is not the project's $version"

build_package
field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = korvel ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "package version is '$(field Version)', the project's is $version"
field Maintainer | grep -qE '^.+ <[^ ]+@[^ ]+>$' || fail "no maintainer with an address: '$(field Maintainer)'"
depends=$(field Depends)
echo "$depends" | grep -qE "(^|, )libc6( |,|$)" || fail "Depends lacks libc6: '$depends'"
# The terminal is driven without a curses library, libtinfo included.
! echo "$depends" | grep -qE "libncurses|libtinfo" || fail "Depends names a curses library: '$depends'"

# lintian, with its informational tags: none may be an error or a warning,
# and the hardening flags must all be there.
lintian --info --pedantic "$DEB" >"$WORK/lintian.log" 2>&1
grep -E '^[EW]: |^[IP]: korvel: hardening-' "$WORK/lintian.log" &&
    fail "lintian found faults in the package:
$(cat "$WORK/lintian.log")"
grep -q '^[EWIP]: ' "$WORK/lintian.log" && { echo "lintian's remarks:"; grep '^[EWIP]: ' "$WORK/lintian.log"; }

expected="./etc/korvel/MAIN.KAV
./etc/korvel/login.conf
./usr/bin/korvel
./usr/bin/korvel-batch
./usr/bin/korvel-login
./usr/bin/menu
./usr/lib/korvel/exec-guard.so
./usr/share/doc/korvel/README.md.gz
./usr/share/doc/korvel/changelog.gz
./usr/share/doc/korvel/copyright
./usr/share/doc/korvel/docs/calendar.svg
./usr/share/doc/korvel/docs/explain.svg
./usr/share/doc/korvel/docs/frame-styles.svg
./usr/share/doc/korvel/docs/menu.svg
./usr/share/doc/korvel/docs/quick-setup.svg
./usr/share/doc/korvel/examples/GAMES.KAV
./usr/share/doc/korvel/examples/MAIN.KAV
./usr/share/doc/korvel/examples/ansible/files/operators.KAV
./usr/share/doc/korvel/examples/ansible/files/support.KAV
./usr/share/doc/korvel/examples/ansible/inventory
./usr/share/doc/korvel/examples/ansible/korvel.yml
./usr/share/doc/korvel/examples/ansible/templates/login.conf.j2
./usr/share/doc/korvel/examples/ansible/templates/role.conf.j2
./usr/share/man/man1/korvel-batch.1.gz
./usr/share/man/man1/korvel-login.1.gz
./usr/share/man/man1/korvel.1.gz
./usr/share/man/man1/menu.1.gz
./usr/share/man/man5/kav.5.gz"
contents=$(dpkg-deb --fsys-tarfile "$DEB" | tar -t | grep -v '/$' | LC_ALL=C sort)
[ "$contents" = "$expected" ] || fail "package files differ:
$(diff <(echo "$expected") <(echo "$contents"))"
[ "$(dpkg-deb -I "$DEB" conffiles | LC_ALL=C sort | tr '\n' ' ')" = "/etc/korvel/MAIN.KAV /etc/korvel/login.conf " ] ||
    fail "the conffiles are '$(dpkg-deb -I "$DEB" conffiles)', not /etc/korvel/MAIN.KAV and login.conf"

# The login.conf shipped changes nothing: each key is there as a comment.
mkdir "$WORK/root"
dpkg-deb -x "$DEB" "$WORK/root"
grep -vE '^[[:space:]]*(#|$)' "$WORK/root/etc/korvel/login.conf" &&
    fail "the shipped login.conf sets a key instead of only showing it in a comment"
for key in menu idle-logout selection-idle-logout commands syslog contain allow-exec; do
    grep -qE "^#[[:space:]]*$key[[:space:]]*=" "$WORK/root/etc/korvel/login.conf" ||
        fail "the shipped login.conf does not show the key $key"
done
# Every picture the README shows is installed where its link points.
for picture in $(zcat "$WORK/root/usr/share/doc/korvel/README.md.gz" | grep -o '(docs/[a-z-]*\.svg)' | tr -d '()'); do
    [ -f "$WORK/root/usr/share/doc/korvel/$picture" ] || fail "the installed README shows $picture, which is not installed"
done
# The licence in the copyright file is the one in LICENSE, word for word.
licence_words() { sed -e 's/^ //; /^\.$/d' | tr -s ' \n' '  '; }
copyright_licence=$(sed -n '/^License: Expat$/,$p' "$WORK/root/usr/share/doc/korvel/copyright" | sed -n '/Permission/,$p' | licence_words)
[ -n "$copyright_licence" ] || fail "the copyright file holds no Expat (MIT) licence"
[ "$copyright_licence" = "$(sed -n '/^Permission/,$p' "$SRC_DIR/LICENSE" | licence_words)" ] ||
    fail "the licence in the copyright file differs from LICENSE"
grep -q '^Copyright.* KORVEL developers$' "$SRC_DIR/LICENSE" || fail "LICENSE names no KORVEL developers"

# The compiled programs carry the hardening flags of dpkg-buildflags: full
# RELRO with immediate binding, position independence, fortified calls; and
# korvel keeps its C++ library linked in.
for program in korvel korvel-batch korvel-login; do
    elf="$WORK/root/usr/bin/$program"
    readelf -h "$elf" | grep -q 'Type:.*DYN' || fail "$program is not position independent"
    readelf -l "$elf" | grep -q GNU_RELRO || fail "$program has no RELRO segment"
    readelf -d "$elf" | grep -qE 'BIND_NOW|FLAGS_1.* NOW' || fail "$program is not linked with immediate binding"
    readelf --dyn-syms -W "$elf" | grep -q '__[a-z_]*_chk' || fail "$program calls no fortified function"
done
readelf -d "$WORK/root/usr/bin/korvel" | grep -q 'NEEDED.*libstdc++' && fail "korvel needs the shared C++ library"

if [ "$(id -u)" != 0 ]; then skip "dpkg -i needs root; the package was built and checked"; fi
claim_package
install_package
for path in $(echo "$expected" | sed 's/^\.//'); do
    [ -f "$path" ] || fail "$path is missing after dpkg -i"
done
for program in korvel korvel-batch korvel-login menu; do
    [ -x "/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done
shell_entries() { grep -cx /usr/bin/korvel-login /etc/shells; }
[ "$(shell_entries)" = 0 ] || fail "/etc/shells names korvel-login $(shell_entries) times after dpkg -i"
# The line an earlier version added goes at the next install.
add-shell /usr/bin/korvel-login
dpkg_with_lock -i "$DEB" || fail "installing the package again failed"
[ "$(shell_entries)" = 0 ] || fail "/etc/shells names korvel-login $(shell_entries) times after installing over an earlier version's line"
# The installed korvel-login reads the installed settings, takes the
# default menu's path as safe and has the installed korvel check it.
settings=$(/usr/bin/korvel-login --check --user root 2>&1)
[ $? = 0 ] || fail "korvel-login --check --user root on the installed package failed: $settings"
echo "$settings" | grep -qx "menu = /etc/korvel/MAIN.KAV" || fail "the installed default menu is not /etc/korvel/MAIN.KAV: $settings"
started=$(strings -n 6 /usr/bin/korvel-login | grep -E '/(menu|korvel)$' | LC_ALL=C sort | tr '\n' ' ')
[ "$started" = "/usr/bin/korvel /usr/bin/menu " ] || fail "the installed korvel-login starts: $started"
[ "$(/usr/bin/korvel --version)" = "korvel $version" ] || fail "the installed korvel says '$(/usr/bin/korvel --version)'"
man -w korvel-login >/dev/null 2>&1 || fail "man finds no page for korvel-login"

# An install with cmake into /usr over the package is undone by the
# uninstall target without taking the package's files, which stay dpkg's.
dpkg-deb --fsys-tarfile "$DEB" | tar -t | grep -v '/$' | sed 's/^\.//' >"$WORK/install_manifest.txt"
cmake "-DMANIFEST=$WORK/install_manifest.txt" -P "$SRC_DIR/scripts/uninstall.cmake" >"$WORK/uninstall.log" 2>&1 ||
    { cat "$WORK/uninstall.log"; fail "the uninstall script failed"; }
dpkg -V korvel >"$WORK/verify.log" 2>&1 && [ ! -s "$WORK/verify.log" ] ||
    fail "the uninstall script changed the package's files: $(cat "$WORK/verify.log")"

# The installed korvel on a missing menu file, from an empty folder: the
# notice, and after a key the TEMP.BAT that leaves the caller at the root.
start "/usr/bin/korvel; echo ENDED-WITH-\$?; sleep 60"
wait_for "File MAIN.KAV does not exist!"
keys Enter
wait_for "ENDED-WITH-0"
[ "$(cat "$WORK/TEMP.BAT")" = "$(printf 'ECHO OFF\r\nCD\\\r')" ] || fail "TEMP.BAT: $(od -c "$WORK/TEMP.BAT")"

# The administrator sets a key; removing keeps the conffiles, and purging
# takes them with the rest.
echo "idle-logout = 600" >>/etc/korvel/login.conf
dpkg_with_lock -r korvel || fail "dpkg -r failed"
[ "$(package_state)" = "rc " ] || fail "after dpkg -r the package is '$(package_state)', not removed with its conffile"
for path in $(echo "$expected" | sed 's/^\.//' | grep -v '^/etc/'); do
    [ -e "$path" ] && fail "$path is left after dpkg -r"
done
[ "$(shell_entries)" = 0 ] || fail "/etc/shells still names korvel-login after dpkg -r"
grep -qx "idle-logout = 600" /etc/korvel/login.conf || fail "dpkg -r did not keep the edited login.conf"

purge_installed_package || fail "dpkg --purge failed"
[ -z "$(package_state)" ] || [ "$(package_state)" = "un " ] ||
    fail "after dpkg --purge the package is '$(package_state)'"
for path in /etc/korvel /usr/share/doc/korvel $(echo "$expected" | sed 's/^\.//'); do
    [ -e "$path" ] && fail "$path is left after dpkg --purge"
done
left=$(ls /var/lib/dpkg/info/korvel.* 2>/dev/null)
[ -z "$left" ] || fail "dpkg still holds: $left"
[ "$(shell_entries)" = 0 ] || fail "/etc/shells names korvel-login after dpkg --purge"
echo "package passed"
