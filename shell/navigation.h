// Moving the highlight bar over the selections: the four cursor moves, each
// with a click of its own pitch, and the move to a selection by its letter.
#pragma once

#include "menu/shell_state.h"

namespace korvel {

void MoveLeft(Shell& shell);
void MoveRight(Shell& shell);
void MoveDown(Shell& shell);
void MoveUp(Shell& shell);
// Moves the highlight to selection letter (1 to selectionCount), silently.
void SelectByLetter(Shell& shell, int letter);

// The selection the screen shows at the highlight: the letter one column
// right of the highlight's column, as a selection number (not one on a
// blank row).
int SelectionAtHighlight(const Shell& shell);

// Whether n names a selection that exists and has a text.
bool IsShownSelection(const Shell& shell, int n);

}  // namespace korvel
