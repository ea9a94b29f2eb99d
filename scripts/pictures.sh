#!/bin/sh
# Makes the README's pictures from the real program: runs korvel on the demo
# menus in a tmux pane of 80 x 25, captures the cells with their colours
# (capture-pane -e) and turns each capture into an SVG file.
#
#   sh scripts/pictures.sh [FOLDER]
#
# The pictures go into FOLDER (docs/ by default).  The programs are taken
# from $KORVEL_BIN_DIR, or built into build/ first.  Run it again after any
# change to the screens; the date and clock show the moment it ran.
set -e
REPO=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$REPO/docs}
if [ -z "$KORVEL_BIN_DIR" ]; then
    . "$REPO/scripts/setup.sh"
    korvel_install_missing
    echo "Building KORVEL in build/ ..."
    korvel_build >/dev/null
    KORVEL_BIN_DIR="$REPO/build/bin"
fi
KORVEL="$(cd "$KORVEL_BIN_DIR" && pwd)/korvel"
[ -x "$KORVEL" ] || { echo "pictures: no korvel in $KORVEL_BIN_DIR" >&2; exit 1; }
for tool in tmux perl; do
    command -v "$tool" >/dev/null 2>&1 || { echo "pictures: $tool is needed" >&2; exit 1; }
done
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

SOCKET="korvel-pictures-$$"
WORK=$(mktemp -d)
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT INT TERM
DEMO="$WORK/demo"
mkdir -p "$DEMO"
cp "$REPO"/examples/*.KAV "$DEMO/"

# Starts korvel with the menu file $1 in a fresh pane of 80 x 25, in the
# folder $DEMO, with UTF-8 output and 16 colours.
start_menu() {
    tmux -L "$SOCKET" kill-server 2>/dev/null || true
    tries=0
    until tmux -L "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 -c "$DEMO" \
        "env LC_ALL=C.UTF-8 TERM=tmux-256color '$KORVEL' $1; sleep 60" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -gt 50 ] && { echo "pictures: tmux did not start" >&2; exit 1; }
        sleep 0.1
    done
}

keys() { tmux -L "$SOCKET" send-keys "$@"; }
capture() { tmux -L "$SOCKET" capture-pane -p -e; }

# Waits up to 10 seconds for a text on the screen, then (as long again at
# most) until two captures in a row agree, so that a picture never holds
# half a drawing.
wait_for() {
    tries=0
    until tmux -L "$SOCKET" capture-pane -p | grep -qF -- "$1"; do
        tries=$((tries + 1))
        [ $tries -gt 100 ] && { echo "pictures: \"$1\" never appeared" >&2; exit 1; }
        sleep 0.1
    done
    previous=""
    current=$(capture)
    tries=0
    while [ "$current" != "$previous" ] && [ $tries -lt 50 ]; do
        tries=$((tries + 1))
        sleep 0.2
        previous=$current
        current=$(capture)
    done
}

# The pane's cells into $WORK/$1.cells.
keep() { capture >"$WORK/$1.cells"; }

# Turns captures into an SVG.  Arguments: the SVG file, a description for
# its title, then one or more parts CAPTURE[:ROWS], stacked with a blank
# row between them; ROWS is a list such as 1-3,22 (all 25 rows without it).
to_svg() {
    perl -CSD -e "$CELLS_TO_SVG" "$@"
}
CELLS_TO_SVG=$(cat <<'PERL'
use strict;
use warnings;

my ($svg_file, $description, @parts) = @ARGV;
my ($columns, $rows_per_screen) = (80, 25);
# A cell of 10 x 20; a font of 17 fills its height, so that frame lines join.
my ($cell_width, $cell_height, $font_size, $baseline) = (10, 20, 17, 16);

# The 16 colours as a VGA text display shows them, in ANSI order.
my @ansi = qw(000000 aa0000 00aa00 aa5500 0000aa aa00aa 00aaaa aaaaaa
              555555 ff5555 55ff55 ffff55 5555ff ff55ff 55ffff ffffff);
my ($default_fg, $default_bg) = ('aaaaaa', '000000');

sub colour_256 {
    my ($n) = @_;
    return $ansi[$n] if $n < 16;
    if ($n < 232) {
        my @level = (0, 95, 135, 175, 215, 255);
        $n -= 16;
        return sprintf('%02x%02x%02x', $level[int($n / 36)], $level[int($n / 6) % 6], $level[$n % 6]);
    }
    my $grey = 8 + 10 * ($n - 232);
    return sprintf('%02x%02x%02x', $grey, $grey, $grey);
}

# One SGR sequence's parameters applied to the pen.
sub apply_sgr {
    my ($pen, $parameters) = @_;
    my @p = length $parameters ? split(/;/, $parameters, -1) : (0);
    while (@p) {
        my $code = shift(@p);
        $code = 0 if $code eq '';
        if ($code == 0) { %$pen = (fg => undef, bg => undef, bold => 0, reverse => 0, hidden => 0) }
        elsif ($code == 1) { $pen->{bold} = 1 }
        elsif ($code == 22) { $pen->{bold} = 0 }
        elsif ($code == 7) { $pen->{reverse} = 1 }
        elsif ($code == 27) { $pen->{reverse} = 0 }
        elsif ($code == 8) { $pen->{hidden} = 1 }
        elsif ($code == 28) { $pen->{hidden} = 0 }
        elsif ($code >= 30 && $code <= 37) { $pen->{fg} = $code - 30 }
        elsif ($code >= 90 && $code <= 97) { $pen->{fg} = $code - 90 + 8 }
        elsif ($code >= 40 && $code <= 47) { $pen->{bg} = $code - 40 }
        elsif ($code >= 100 && $code <= 107) { $pen->{bg} = $code - 100 + 8 }
        elsif ($code == 39) { $pen->{fg} = undef }
        elsif ($code == 49) { $pen->{bg} = undef }
        elsif ($code == 38 || $code == 48) {
            my $which = $code == 38 ? 'fg' : 'bg';
            my $kind = shift(@p) // '';
            if ($kind eq '5') { $pen->{$which} = 0 + (shift(@p) // 0) }
            elsif ($kind eq '2') { $pen->{$which} = sprintf('#%02x%02x%02x', map { shift(@p) // 0 } 1 .. 3) }
        }
        # Blink, underline, italics and the rest do not change a cell's colours.
    }
}

sub rgb {
    my ($colour, $fallback) = @_;
    return $fallback unless defined $colour;
    return substr($colour, 1) if $colour =~ /^#/;
    return colour_256($colour);
}

# The pen's foreground and background as RGB: bold brightens the eight
# basic colours, as on a terminal of eight colours.
sub pen_colours {
    my ($pen) = @_;
    my $fg_index = $pen->{fg};
    $fg_index += 8 if $pen->{bold} && defined $fg_index && $fg_index =~ /^\d+$/ && $fg_index < 8;
    my ($fg, $bg) = (rgb($fg_index, $default_fg), rgb($pen->{bg}, $default_bg));
    ($fg, $bg) = ($bg, $fg) if $pen->{reverse};
    $fg = $bg if $pen->{hidden};
    return ($fg, $bg);
}

# A captured screen as rows of cells: [character, foreground, background].
sub read_screen {
    my ($file) = @_;
    open(my $in, '<', $file) or die "pictures: cannot read $file: $!\n";
    my @screen;
    my %pen = (fg => undef, bg => undef, bold => 0, reverse => 0, hidden => 0);
    while (my $line = <$in>) {
        chomp $line;
        my @cells;
        while (length $line) {
            if ($line =~ s/^\e\[([0-9;]*)m//) { apply_sgr(\%pen, $1); next }
            if ($line =~ s/^\e[\[\]][^a-zA-Z]*[a-zA-Z]//) { next }
            $line =~ s/^(.)//s;
            push @cells, [$1, pen_colours(\%pen)];
        }
        # tmux leaves out a row's trailing blanks, coloured or not; they
        # carry the colours last set.
        my ($fg, $bg) = pen_colours(\%pen);
        push @cells, [' ', $fg, $bg] while @cells < $columns;
        push @screen, [@cells[0 .. $columns - 1]];
    }
    push @screen, [map { [' ', $default_fg, $default_bg] } 1 .. $columns] while @screen < $rows_per_screen;
    return \@screen;
}

sub wanted_rows {
    my ($list) = @_;
    return (1 .. $rows_per_screen) unless defined $list && length $list;
    my @rows;
    for my $range (split /,/, $list) {
        my ($first, $last) = $range =~ /^(\d+)(?:-(\d+))?$/ or die "pictures: bad rows '$range'\n";
        push @rows, $first .. ($last // $first);
    }
    return @rows;
}

sub xml { my ($text) = @_; $text =~ s/&/&amp;/g; $text =~ s/</&lt;/g; $text =~ s/>/&gt;/g; $text =~ s/"/&quot;/g; return $text }

my @picture;  # rows of cells, a blank row between the parts
for my $part (@parts) {
    my ($file, $list) = split /:/, $part, 2;
    my $screen = read_screen($file);
    push @picture, [map { [' ', $default_fg, $default_bg] } 1 .. $columns] if @picture;
    push @picture, $screen->[$_ - 1] for wanted_rows($list);
}

my ($width, $height) = ($columns * $cell_width, @picture * $cell_height);
my @out = (
    qq(<svg xmlns="http://www.w3.org/2000/svg" width="$width" height="$height" viewBox="0 0 $width $height">),
    '<title>' . xml($description) . '</title>',
    qq(<rect width="$width" height="$height" fill="#$default_bg"/>),
    qq(<g font-family="DejaVu Sans Mono, Liberation Mono, Consolas, monospace" font-size="$font_size">),
);
for my $r (0 .. $#picture) {
    my $cells = $picture[$r];
    my $y = $r * $cell_height;
    # Backgrounds, a rectangle for each run of one colour.
    for (my $c = 0; $c < $columns;) {
        my $end = $c;
        $end++ while $end + 1 < $columns && $cells->[$end + 1][2] eq $cells->[$c][2];
        if ($cells->[$c][2] ne $default_bg) {
            my ($x, $w) = ($c * $cell_width, ($end - $c + 1) * $cell_width);
            push @out, qq(<rect x="$x" y="$y" width="$w" height="$cell_height" fill="#$cells->[$c][2]"/>);
        }
        $c = $end + 1;
    }
    # Texts, one for each run of one foreground, every character placed on
    # its own cell, so that no font's width can shift the columns.
    for (my $c = 0; $c < $columns;) {
        my $end = $c;
        $end++ while $end + 1 < $columns && $cells->[$end + 1][1] eq $cells->[$c][1];
        my $run = join('', map { $_->[0] } @{$cells}[$c .. $end]);
        # Pieces without runs of blanks, since renderers fold those.
        while ($run =~ /(\S+(?: \S+)*)/g) {
            my ($first, $text) = ($c + $-[1], $1);
            my $xs = join(' ', map { ($first + $_) * $cell_width } 0 .. length($text) - 1);
            my $ty = $y + $baseline;
            push @out, qq(<text x="$xs" y="$ty" fill="#$cells->[$c][1]">) . xml($text) . '</text>';
        }
        $c = $end + 1;
    }
}
push @out, '</g>', '</svg>';
open(my $svg, '>', $svg_file) or die "pictures: cannot write $svg_file: $!\n";
print $svg join("\n", @out), "\n";
close($svg) or die "pictures: cannot write $svg_file: $!\n";
PERL
)

# The demo menu, F2 on its second selection, the calendar and Quick Setup.
start_menu MAIN.KAV
wait_for "(P) Leave the menu"
keep menu
keys Down F2
wait_for "Explanation for (B) Calendar of this month"
keep explain
keys Enter
wait_for "(P) Leave the menu"
keys F3
wait_for " Mo "
keep calendar
keys Escape
wait_for "(P) Leave the menu"
keys F4
wait_for "Enter drive\\path program will be run on:"
keep quick-setup
to_svg "$OUT/menu.svg" "The demo menu" "$WORK/menu.cells"
to_svg "$OUT/explain.svg" "F2: the explanation of a selection" "$WORK/explain.cells"
to_svg "$OUT/calendar.svg" "F3: the calendar" "$WORK/calendar.cells"
to_svg "$OUT/quick-setup.svg" "F4: Quick Setup" "$WORK/quick-setup.cells"

# The twelve frame styles: for each, the rows that hold all eleven frame
# characters (top, title, divider, bottom).
parts=""
for style in 0 1 2 3 4 5 6 7 8 9 10 11; do
    printf '^FRAME STYLE %s^1^7^3^0^7^1^15^11^14^%s^\r\n^Sample selection^ECHO OFF^\r\n' "$style" "$style" >"$DEMO/STYLE$style.KAV"
    start_menu "STYLE$style.KAV"
    wait_for "FRAME STYLE $style"
    keep "style$style"
    parts="$parts $WORK/style$style.cells:1-3,22"
done
# shellcheck disable=SC2086  # the parts are one word each
to_svg "$OUT/frame-styles.svg" "The twelve frame styles, 0 to 11" $parts
echo "Pictures written to $OUT: menu.svg explain.svg calendar.svg quick-setup.svg frame-styles.svg"
