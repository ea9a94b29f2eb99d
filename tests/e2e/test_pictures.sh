#!/bin/bash
# scripts/pictures.sh makes the README's pictures from the real program:
# each SVG exists, is one complete drawing, and holds the screen's texts at
# their cells and in their colours.
SOCKET=korvel-pictures-test
. "$(dirname "$0")/e2e_lib.sh"
# The calendar picture is read against today's month.
away_from_midnight
OUT="$WORK/pictures"
KORVEL_BIN_DIR="$BIN_DIR" sh "$SRC_DIR/scripts/pictures.sh" "$OUT" >"$WORK/pictures.log" 2>&1 ||
    { cat "$WORK/pictures.log"; fail "pictures.sh failed"; }

# Every picture: an SVG root, closed, each text element closed on its line.
for picture in menu explain calendar quick-setup frame-styles; do
    file="$OUT/$picture.svg"
    [ -s "$file" ] || fail "$picture.svg was not made"
    head -1 "$file" | grep -q '^<svg xmlns="http://www.w3.org/2000/svg"' || fail "$picture.svg does not start as an SVG"
    [ "$(tail -1 "$file")" = "</svg>" ] || fail "$picture.svg is not closed"
    [ "$(grep -c '<text ' "$file")" = "$(grep -c '</text>$' "$file")" ] || fail "$picture.svg has an open text"
done

# A text of a picture, within one text element (a run of one colour): its
# colour, and when given the x of the cell where that element starts.
has_text() {
    local picture=$1 text=$2 colour=$3 x=$4 element
    element=$(grep -F -- "$text" "$OUT/$picture.svg" | grep '^<text ' | head -1)
    [ -n "$element" ] || fail "$picture.svg lacks \"$text\""
    [ -z "$colour" ] || [[ $element == *"fill=\"#$colour\""* ]] || fail "\"$text\" in $picture.svg is not in #$colour: $element"
    [ -z "$x" ] || [[ $element == "<text x=\"$x "*">$text"* ]] || fail "\"$text\" in $picture.svg does not start at x $x: $element"
}
# The demo: a yellow title, the selections at columns 6 and 42 (a cell is
# 10 wide), the bright white selections, the highlight blue on white.
has_text menu "KORVEL DEMO" ffff55
has_text menu "(A) Today's date and time" 0000aa 50
has_text menu "(I) Read the notes" ffffff 410
has_text menu "(P) Leave the menu" ffffff 410
has_text menu "F1=HELP" 000000
grep -q '<rect x="0" y="0" width="800" height="20" fill="#0000aa"/>' "$OUT/menu.svg" || fail "menu.svg has no blue first row"
has_text explain "[ Explanation for (B) Calendar of this month ]"
has_text explain "Prints this month's calendar, Monday first, with the" 000000
has_text calendar "$(date +%B | tr '[:lower:]' '[:upper:]') $(date +%Y)"
has_text calendar "Last Month"
has_text quick-setup "[ Quick Setup Screen - press Esc to Quit ]"
has_text quick-setup "Enter drive\\path program will be run on:"
# The frame styles: all twelve, each with its own top-left corner.
corners=(┌ ╔ ┌ ╔ '*' ╒ ╓ █ █ █ ▒ ▓)
for style in $(seq 0 11); do
    has_text frame-styles "FRAME STYLE $style" ffff55
    grep -q "<text x=\"0[ \"][^>]*>${corners[$style]}" "$OUT/frame-styles.svg" ||
        fail "no top-left corner ${corners[$style]} of style $style"
done
[ "$(grep -c '<text x="0[ "][^>]*>[┌╔*╒╓█▒▓]' "$OUT/frame-styles.svg")" -ge 12 ] || fail "fewer than twelve frames"
echo "pictures passed"
