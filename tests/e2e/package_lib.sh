# What the tests of the installed package share: the korvel .deb built the
# Debian way from a copy of the source tree, installed and purged with dpkg.
# Sourced after e2e_lib.sh.  Installing changes the system (the package,
# /etc/shells), so it needs root; a test skips (e2e_lib.sh's skip) where it
# cannot run.
BUILD=$(cd "$BIN_DIR/.." && pwd)

# Skips unless this machine has the tools to build the package (and those
# named).  The sanitizer build is left out: the package is built with the
# distribution's compiler and flags, not with the sanitizers, so the plain
# run checks it.
require_package_tools() {
    local tool
    for tool in dpkg dpkg-buildpackage dh "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (scripts/test.sh installs it, as root)"
    done
    if grep -q -- '-fsanitize' "$BUILD/CMakeCache.txt" 2>/dev/null; then
        skip "the package is built with Debian's compiler flags, not the sanitizers; the plain run of the suite checks it"
    fi
}

# The files a clean clone holds: what git tracks, with the files not yet
# added (and not ignored); without git, the tree less its build folders.
source_files() {
    if git -C "$SRC_DIR" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$SRC_DIR" && git ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done)
    else
        (cd "$SRC_DIR" && find . \( -name 'build*' -o -name '.git' -o -name 'obj-*' \) -prune -o \
            \( -type f -o -type l \) -print0)
    fi
}

# Builds the package with `dpkg-buildpackage -us -uc -b` in a copy of the
# source tree (it writes into the folder above the tree) and sets DEB to
# the .deb.  The package of one source tree is built once and kept in the
# build folder, named by a digest of the files, so the tests that install
# it share one build; a lock keeps two from building at once.
build_package() {
    local digest cache
    digest=$(source_files | (cd "$SRC_DIR" && LC_ALL=C sort -z | xargs -0 sha256sum) | sha256sum | cut -c1-16)
    cache="$BUILD/debian-package/$digest"
    mkdir -p "$BUILD/debian-package"
    exec 8>"$BUILD/debian-package/lock"
    flock 8
    if [ ! -e "$cache/done" ]; then
        rm -rf "$BUILD/debian-package"/*/
        mkdir -p "$cache/korvel"
        source_files | (cd "$SRC_DIR" && tar --null -T - -cf -) | tar -C "$cache/korvel" -xf -
        # The suite has run the unit tests already: nocheck.
        if ! (cd "$cache/korvel" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
            dpkg-buildpackage -us -uc -b) >"$cache/build.log" 2>&1; then
            tail -40 "$cache/build.log"
            rm -rf "$cache"
            fail "dpkg-buildpackage failed"
        fi
        rm -rf "$cache/korvel"
        touch "$cache/done"
    fi
    flock -u 8
    DEB=$(ls "$cache"/korvel_*.deb 2>/dev/null)
    [ -n "$DEB" ] && [ "$(echo "$DEB" | wc -l)" = 1 ] || fail "dpkg-buildpackage made no single korvel_*.deb: $(ls "$cache")"
}

# dpkg refuses while another install holds its lock: try again then.
dpkg_with_lock() {
    local tries=0
    until dpkg "$@" >"$WORK/dpkg.log" 2>&1; do
        grep -qi lock "$WORK/dpkg.log" || { cat "$WORK/dpkg.log"; return 1; }
        tries=$((tries + 1))
        [ $tries -gt 300 ] && { cat "$WORK/dpkg.log"; return 1; }
        sleep 1
    done
}

package_state() { dpkg-query -W -f '${db:Status-Abbrev}' korvel 2>/dev/null; }

# One test of the installed package at a time on this machine (other
# checkouts may run theirs): the system has one korvel package.  The lock
# is taken on dpkg's own folder, which exists wherever dpkg does.  A korvel
# package that is there already belongs to someone else and is left alone.
claim_package() {
    exec 9</var/lib/dpkg
    flock 9
    case "$(package_state)" in
        ""|un*|pn*) ;;
        *) skip "a korvel package is installed already and is left alone" ;;
    esac
}

# Installs the .deb; purge_installed_package (also called on the way out)
# takes it away again with everything it made.
PACKAGE_INSTALLED_HERE=no
install_package() {
    PACKAGE_INSTALLED_HERE=yes
    dpkg_with_lock -i "$DEB" || fail "dpkg -i $DEB failed"
    [ "$(package_state)" = "ii " ] || fail "korvel is not installed after dpkg -i: '$(package_state)'"
}
purge_installed_package() {
    [ $PACKAGE_INSTALLED_HERE = yes ] || return 0
    dpkg_with_lock --purge korvel || return 1
    PACKAGE_INSTALLED_HERE=no
}
