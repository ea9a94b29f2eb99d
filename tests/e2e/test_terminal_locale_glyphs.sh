#!/bin/bash
# Code page 437 text on terminals without UTF-8: in the C locale é, è, ü and
# ï show as e, e, u and i, and in a Latin-1 locale as their own bytes of
# ISO 8859-1; the frame is drawn in the terminal's alternate character set
# in both.  The Latin-1 half is skipped (status 77, with the reason) where
# no Latin-1 locale is installed.
SOCKET=korvel-term-locale-glyphs
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/terminal_lib.sh"

LATIN1=en_US.ISO-8859-1
# Code page 437: 82 é, 81 ü, 8A è, 8B ï.
printf '^Caf\202 Men\201^1^14^7^0^7^0^15^11^14^1^\r\n^\212l\212ve na\213f^ECHO A^\r\n' > "$WORK/TEST.KAV"

# Starts korvel in LOCALE once the pane's output is recorded in $WORK/raw.
start_in_locale() {
    rm -f "$WORK/go" "$WORK/raw"
    start "while [ ! -e $WORK/go ]; do sleep 0.05; done; cd $WORK && LC_ALL=$1 exec $BIN_DIR/korvel TEST.KAV"
    tmux -L "$SOCKET" pipe-pane -o "cat > $WORK/raw"
    touch "$WORK/go"
}
raw_holds() { LC_ALL=C grep -qaF -- "$1" "$WORK/raw"; }
# The frame's top row in the alternate set: shift out, l, q..., k.
frame_in_alternate_set() { screen_with_colours | head -n 1 | LC_ALL=C grep -qa $'\016lqqqq*k'; }

start_in_locale C
wait_for "Cafe Menu"
wait_for "(A) eleve naif"
frame_in_alternate_set || fail "C: the frame is not drawn in the alternate character set"
on_screen "?" && fail "C: a glyph was drawn as ?"

if [ "$(LC_ALL=$LATIN1 locale charmap 2>/dev/null)" != ISO-8859-1 ]; then
    echo "SKIP: no Latin-1 locale $LATIN1 (scripts/test.sh generates it when run as root); the C locale passed"
    exit 77
fi
start_in_locale "$LATIN1"
wait_until "Latin-1: the title was not written in ISO 8859-1" raw_holds "$(printf 'Caf\351 Men\374')"
wait_until "Latin-1: the selection was not written in ISO 8859-1" raw_holds "$(printf '\350l\350ve na\357f')"
frame_in_alternate_set || fail "Latin-1: the frame is not drawn in the alternate character set"
echo "terminal locale glyphs passed"
