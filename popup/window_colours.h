// The colours of the full-width help and Quick Setup windows, chosen so
// that they stand out from the menu behind them.
#pragma once

#include "menu/menu_model.h"

namespace korvel {

struct WindowColours {
    int foreground;
    int background;
};

// Black on white; white on black when the menu's background (S1) is white
// or its date and clock (S2) are black.
WindowColours WindowColoursFor(const LoadedMenu& menu);

}  // namespace korvel
