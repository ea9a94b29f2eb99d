# Shared by demo.sh and test.sh: makes sure the tools and libraries the
# build needs are present, then configures and builds into build/.
# Sourced, not run; expects REPO to be set.

# Each check: a command or file that shows the package is there, and the
# Debian package that provides it.
korvel_missing_packages() {
    missing=""
    command -v g++ >/dev/null 2>&1 || missing="$missing g++"
    command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
    # korvel_build takes Ninja when it is there, else make (which cmake
    # only recommends, so an install without recommends lacks it).
    command -v ninja >/dev/null 2>&1 || command -v make >/dev/null 2>&1 || missing="$missing make"
    command -v tmux >/dev/null 2>&1 || missing="$missing tmux"
    # libtinfo and its header term.h: the tests check korvel's own reading
    # of terminal descriptions against it (korvel links no curses library).
    [ -e /usr/include/term.h ] || [ -e /usr/include/ncursesw/term.h ] || missing="$missing libncurses-dev"
    [ -e /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
    # The tests of terminal descriptions compile their own types with tic.
    command -v tic >/dev/null 2>&1 || missing="$missing ncurses-bin"
    # The man page test renders with groff.  The package tests build the
    # package with dpkg-buildpackage and debhelper (which checks for
    # build-essential), lint it, and set a server up with the Ansible
    # example, whose apt tasks need python3-apt.
    command -v groff >/dev/null 2>&1 || missing="$missing groff-base"
    command -v dpkg-buildpackage >/dev/null 2>&1 || missing="$missing dpkg-dev"
    dpkg-query -W -f '${Status}' build-essential 2>/dev/null | grep -q 'ok installed' ||
        missing="$missing build-essential"
    command -v dh >/dev/null 2>&1 || missing="$missing debhelper"
    command -v lintian >/dev/null 2>&1 || missing="$missing lintian"
    command -v ansible-playbook >/dev/null 2>&1 || missing="$missing ansible-core"
    [ -e /usr/lib/python3/dist-packages/apt/__init__.py ] || missing="$missing python3-apt"
    # The login test: a real ssh login, and the user's processes looked up.
    [ -x /usr/sbin/sshd ] || missing="$missing openssh-server"
    command -v ssh >/dev/null 2>&1 || missing="$missing openssh-client"
    command -v pgrep >/dev/null 2>&1 || missing="$missing procps"
    # The tests of contained selections drive vi, less and man (with its
    # formatter, groff-base above) and build a static program (the C
    # library's static archive comes with build-essential).
    command -v vim.basic >/dev/null 2>&1 || missing="$missing vim"
    command -v less >/dev/null 2>&1 || missing="$missing less"
    command -v man >/dev/null 2>&1 || missing="$missing man-db"
    # The tests of character sets generate their locales with locale-gen.
    command -v locale-gen >/dev/null 2>&1 || missing="$missing locales"
    echo "$missing"
}

# The sanitizer build and the fuzz targets take clang-16 with its runtime
# libraries (sanitizers, libFuzzer): what of them is missing.
korvel_missing_clang() {
    missing=""
    command -v clang++-16 >/dev/null 2>&1 || missing="$missing clang-16"
    ls /usr/lib/llvm-16/lib/clang/16/lib/linux/libclang_rt.fuzzer-*.a >/dev/null 2>&1 ||
        missing="$missing libclang-rt-16-dev"
    echo "$missing"
}

korvel_install_missing() {
    korvel_apt_install $(korvel_missing_packages)
}

# The locales that tests of character sets want, as /etc/locale.gen names
# them: Latin-1 (code page 437 on a terminal without UTF-8) and Turkish
# (names and keys raised as DOS raises them, whatever the locale).  Made
# with locale-gen when run as root; elsewhere those tests are skipped and
# say why.
KORVEL_TEST_LOCALES="en_US.ISO-8859-1:ISO-8859-1 tr_TR.UTF-8:UTF-8"

korvel_generate_locales() {
    [ "$(id -u)" -eq 0 ] && command -v locale-gen >/dev/null 2>&1 && [ -w /etc/locale.gen ] || return 0
    wanted=""
    for entry in $KORVEL_TEST_LOCALES; do
        name=${entry%%:*} charset=${entry#*:}
        # An installed locale names its own character set.
        [ "$(LC_ALL=$name locale charmap 2>/dev/null)" = "$charset" ] && continue
        grep -qx "$name $charset" /etc/locale.gen || echo "$name $charset" >> /etc/locale.gen
        wanted="$wanted $name"
    done
    [ -z "$wanted" ] && return 0
    echo "Generating locales:$wanted"
    locale-gen >/dev/null
}

# Installs the Debian packages named, when any are named.
korvel_apt_install() {
    [ $# -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
        echo "Installing: $*"
        DEBIAN_FRONTEND=noninteractive apt-get update -q &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@" || return 1
    else
        echo "Missing: $*" >&2
        echo "Install them with:  sudo apt-get install $*" >&2
        return 1
    fi
}

# korvel_build [FOLDER [CMAKE OPTIONS...]]: configures FOLDER (build/ by
# default) with the options the first time, then builds.
korvel_build() {
    build="${1:-$REPO/build}"
    [ $# -gt 0 ] && shift
    if [ ! -e "$build/CMakeCache.txt" ]; then
        if command -v ninja >/dev/null 2>&1; then generator="Ninja"; else generator="Unix Makefiles"; fi
        cmake -S "$REPO" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" || return 1
    fi
    cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)"
}
