#include "shell/navigation.h"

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

// The common frame of the cursor moves: click, unhighlight, move, highlight.
void Move(Shell& shell, int hz, void (*rule)(const Shell&, HighlightState&)) {
    Tone(shell.pc, hz, kClickTicks);
    PaintHighlighted(shell, shell.highlight.normalAttr);
    rule(shell, shell.highlight);
    shell.highlight.selection = SelectionAtHighlight(shell);
    PaintHighlighted(shell, shell.highlight.highlightAttr);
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
    const MenuLayout& l = shell.layout;
    PaintHighlighted(shell, h.normalAttr);
    if (letter > l.rowsInColumn1) {
        h.row = l.topRow + (letter - l.rowsInColumn1) - 1;
        h.column = l.column2;
    } else {
        h.row = l.topRow + letter - 1;
        h.column = l.column1;
    }
    h.selection = letter;
    PrintAt(shell.pc, shell.menu.text(letter), h.row, h.column, h.highlightAttr, 0, 0);
}

}  // namespace korvel
