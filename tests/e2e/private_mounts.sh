# For end-to-end tests that must put files where the machine keeps its own
# (/etc/korvel, /dev/log) without touching the machine's: the test runs in
# a mount namespace of its own, where such a folder is made writable by an
# overlay whose changes go into the test's folder and vanish with the
# namespace.  Sourced before e2e_lib.sh, with the test's arguments:
#
#   . "$(dirname "$0")/private_mounts.sh" "$@"
#
# Without root or unshare the test is skipped (status 77, with the reason).
# The test then sets "trap 'release_private_mounts; cleanup' EXIT".

if [ -z "${KORVEL_PRIVATE_MOUNTS:-}" ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "SKIP: $(basename "$0") needs root for a mount namespace of its own; it was not run"
        exit 77
    fi
    if ! command -v unshare >/dev/null 2>&1 || ! unshare -m true 2>/dev/null; then
        echo "SKIP: $(basename "$0") needs unshare -m for a mount namespace of its own; it was not run"
        exit 77
    fi
    KORVEL_PRIVATE_MOUNTS=1 exec unshare -m bash "$0" "$@"
fi
# Nothing mounted from here on reaches the rest of the machine.
mount --make-rprivate / || { echo "FAIL: cannot make the mounts private" >&2; exit 1; }

# Makes the folder DIR exist and be writable in this namespace: an overlay
# on its nearest existing parent (the mounts below that parent put back on
# top of it), its changes in a folder of $WORK.
writable_folder() {
    local dir=$1 base=$1 layer subs sub n
    while [ ! -d "$base" ]; do base=$(dirname "$base"); done
    layer=$(mktemp -d "$WORK/overlay.XXXXXX")
    mkdir "$layer/upper" "$layer/work" "$layer/saved"
    # The mounts below base, outermost first, each once.
    subs=$(findmnt -R -n -l -o TARGET "$base" | tail -n +2 | sort -u |
        awk 'NR == 1 || index($0, kept "/") != 1 { print; kept = $0 }')
    n=0
    for sub in $subs; do
        n=$((n + 1))
        if [ -d "$sub" ]; then mkdir "$layer/saved/$n"; else touch "$layer/saved/$n"; fi
        mount --rbind "$sub" "$layer/saved/$n" || fail "cannot keep the mount $sub"
    done
    mount -t overlay overlay -o "lowerdir=$base,upperdir=$layer/upper,workdir=$layer/work" "$base" ||
        fail "cannot lay an overlay on $base"
    n=0
    for sub in $subs; do
        n=$((n + 1))
        mount --rbind "$layer/saved/$n" "$sub" || fail "cannot put the mount $sub back"
        # The copy in $WORK goes, so that removing $WORK never reaches
        # into the machine's own mounts.
        umount -R "$layer/saved/$n" || fail "cannot unmount $layer/saved/$n"
    done
    mkdir -p "$dir" || fail "cannot make $dir"
}

# Starts the system logger's stand-in on /dev/log; what it receives goes
# into $WORK/syslog, one message a line.
listen_to_syslog() {
    writable_folder /dev
    "$BIN_DIR/syslog_listener" /dev/log >"$WORK/syslog" 2>"$WORK/syslog.err" &
    LISTENER_PID=$!
    wait_until "the syslog listener did not start" test -S /dev/log
    # As the system's logger leaves it: every user's programs may log.
    chmod 666 /dev/log
}

# korvel's messages received since the last forget_syslog, as "PRIORITY
# korvel: TEXT" lines: the timestamp and the process number taken out
# (other programs, tmux among them, may log too).  The listener's file is
# never emptied under it (it would go on writing where it was).
SYSLOG_SEEN=0
forget_syslog() { SYSLOG_SEEN=$(wc -l <"$WORK/syslog"); }
syslog_messages() {
    tail -n +$((SYSLOG_SEEN + 1)) "$WORK/syslog" | grep -aE '^<[0-9]+>.{15} korvel\[[0-9]+\]: ' |
        sed -E 's/^<([0-9]+)>.{15} korvel\[[0-9]+\]: /\1 korvel: /'
}

# Undoes every mount below $WORK, innermost first, so that removing $WORK
# never reaches into a mount of the machine; a test's EXIT trap calls it
# before e2e_lib.sh's cleanup.
release_private_mounts() {
    [ -n "${LISTENER_PID:-}" ] && kill "$LISTENER_PID" 2>/dev/null
    findmnt -R -n -l -o TARGET / | awk -v work="$WORK/" 'index($0, work) == 1' | sort -r |
        while IFS= read -r target; do umount -l "$target" 2>/dev/null; done
}
