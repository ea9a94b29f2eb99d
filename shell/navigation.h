// Moving the highlight bar over the selections: the four cursor moves, each
// with a click of its own pitch, and the moves to a selection by its letter
// and by a click on its text.
#pragma once

#include "menu/shell_state.h"

namespace korvel {

void MoveLeft(Shell& shell);
void MoveRight(Shell& shell);
void MoveDown(Shell& shell);
void MoveUp(Shell& shell);
// Moves the highlight to selection letter (1 to selectionCount), silently.
void SelectByLetter(Shell& shell, int letter);
// Moves the highlight to selection letter with the click of the cursor key
// that points there from the highlight (Left or Right to the other column,
// else Down or Up).
void MoveToSelection(Shell& shell, int letter);

// The shown selection whose text covers the cell at row and column (from
// 1), or 0 where none does.
int SelectionAtCell(const Shell& shell, int row, int column);

// The selection the screen shows at the highlight: the letter one column
// right of the highlight's column, as a selection number (not one on a
// blank row).
int SelectionAtHighlight(const Shell& shell);

// Whether n names a selection that exists and has a text.
bool IsShownSelection(const Shell& shell, int n);

}  // namespace korvel
