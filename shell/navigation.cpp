#include "shell/navigation.h"

#include "menu/menu_screen.h"
#include "screen/console.h"
#include "screen/direct_video.h"

namespace korvel {

namespace {

constexpr int kClickTicks = 1;

struct MoveTone {
    int leftHz = 390;
    int rightHz = 494;
    int downHz = 197;
    int upHz = 330;
};
constexpr MoveTone kMoveTones;

bool TwoColumns(const Shell& shell) {
    return shell.menu.selectionCount > kOneColumnLimit;
}

// Writes the text of the selection at the highlight in an attribute; a
// blank position shows no selection and writes nothing.
void PaintHighlighted(Shell& shell, int attr) {
    const int n = SelectionAtHighlight(shell);
    if (n >= 1 && n <= kMaxSelections)
        PrintAt(shell.pc, shell.menu.text(n), shell.highlight.row, shell.highlight.column, attr, 0, 0);
}

// Left and Right: in two columns, to the other column (column 2 at its top
// row); in one column the highlight stays.
void ToggleColumn(const Shell& shell, HighlightState& h) {
    const MenuLayout& l = shell.layout;
    if (h.column == l.column1 && TwoColumns(shell)) {
        h.column = l.column2;
        h.row = l.topRow;
    } else {
        h.column = l.column1;
    }
}

// Down: one row down while the screen shows a selection there, else to the
// top of the next column.
void StepDown(const Shell& shell, HighlightState& h) {
    const MenuLayout& l = shell.layout;
    if (h.row + 1 <= kScreenRows && CharAt(shell.pc, h.row + 1, h.column + 1) != ' ') {
        ++h.row;
        return;
    }
    const bool toColumn2 = h.column == l.column1 && h.row + 1 > l.lastRowColumn1;
    h.column = toColumn2 ? l.column2 : l.column1;
    h.row = l.topRow;
}

// Up: one row up; above the top, to the last row of the previous column.
void StepUp(const Shell& shell, HighlightState& h) {
    const MenuLayout& l = shell.layout;
    if (--h.row >= l.topRow) return;
    if (TwoColumns(shell) && h.column == l.column2) {
        h.column = l.column1;
        h.row = l.lastRowColumn1;
    } else if (TwoColumns(shell)) {
        h.column = l.column2;
        h.row = l.lastRowColumn2;
    } else {
        h.column = l.column1;
        h.row = l.topRow + shell.menu.selectionCount - 1;
    }
}

// The common frame of the moves: click, unhighlight, move, highlight.
void MoveTo(Shell& shell, int hz, int row, int column) {
    Tone(shell.pc, hz, kClickTicks);
    PaintHighlighted(shell, shell.highlight.normalAttr);
    shell.highlight.row = row;
    shell.highlight.column = column;
    shell.highlight.selection = SelectionAtHighlight(shell);
    PaintHighlighted(shell, shell.highlight.highlightAttr);
}

void Move(Shell& shell, int hz, void (*rule)(const Shell&, HighlightState&)) {
    HighlightState next = shell.highlight;
    rule(shell, next);
    MoveTo(shell, hz, next.row, next.column);
}

// Where selection letter (1 to selectionCount) stands.
void PlaceOf(const MenuLayout& l, int letter, int& row, int& column) {
    const bool inColumn2 = letter > l.rowsInColumn1;
    row = l.topRow + (inColumn2 ? letter - l.rowsInColumn1 : letter) - 1;
    column = inColumn2 ? l.column2 : l.column1;
}

// The click of the cursor key that points from the highlight to a place:
// the other column's by Left or Right, else Down or Up.
int ClickToward(const HighlightState& from, int row, int column) {
    if (column != from.column) return column > from.column ? kMoveTones.rightHz : kMoveTones.leftHz;
    return row > from.row ? kMoveTones.downHz : kMoveTones.upHz;
}

// Whether selection n is shown and its text, starting at column left,
// covers the cell at column (short of the frame).
bool TextCovers(const Shell& shell, int n, int left, int column) {
    if (!IsShownSelection(shell, n) || column >= kRightFrameColumn) return false;
    return column >= left && column < left + static_cast<int>(shell.menu.text(n).size());
}

}  // namespace

int SelectionAtHighlight(const Shell& shell) {
    return SelectionOfLetter(CharAt(shell.pc, shell.highlight.row, shell.highlight.column + 1));
}

bool IsShownSelection(const Shell& shell, int n) {
    return n >= 1 && n <= shell.menu.selectionCount && !shell.menu.text(n).empty();
}

void MoveLeft(Shell& shell) {
    Move(shell, kMoveTones.leftHz, ToggleColumn);
}

void MoveRight(Shell& shell) {
    Move(shell, kMoveTones.rightHz, ToggleColumn);
}

void MoveDown(Shell& shell) {
    Move(shell, kMoveTones.downHz, StepDown);
}

void MoveUp(Shell& shell) {
    Move(shell, kMoveTones.upHz, StepUp);
}

void SelectByLetter(Shell& shell, int letter) {
    HighlightState& h = shell.highlight;
    PaintHighlighted(shell, h.normalAttr);
    PlaceOf(shell.layout, letter, h.row, h.column);
    h.selection = letter;
    PrintAt(shell.pc, shell.menu.text(letter), h.row, h.column, h.highlightAttr, 0, 0);
}

// A selection of the second column is drawn over the first column's text
// beside it, so it is looked for first.
int SelectionAtCell(const Shell& shell, int row, int column) {
    const MenuLayout& l = shell.layout;
    const int place = row - l.topRow;
    if (place < 0 || place >= l.rowsInColumn1) return 0;
    if (TwoColumns(shell) && TextCovers(shell, l.rowsInColumn1 + place + 1, l.column2, column))
        return l.rowsInColumn1 + place + 1;
    return TextCovers(shell, place + 1, l.column1, column) ? place + 1 : 0;
}

void MoveToSelection(Shell& shell, int letter) {
    int row = 0, column = 0;
    PlaceOf(shell.layout, letter, row, column);
    MoveTo(shell, ClickToward(shell.highlight, row, column), row, column);
}

}  // namespace korvel
