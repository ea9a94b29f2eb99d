// The help and explanation screen of the menu's F1 and F2 keys.
#pragma once

#include <cstddef>

#include "menu/shell_state.h"

namespace korvel {

// The window shows explanation lines 1 to 18, each cut to 75 characters.
inline constexpr int kShownExplanationLines = 18;
inline constexpr std::size_t kExplanationWidth = 75;

// Shows the help screen (selection 0) or the explanation lines of selection
// 1 to 26 in a full-width window over the menu, waits for any key, or closes
// by itself when the blanking time runs out.  The screen it covers is kept
// in shell.menuImage while it is open and comes back when it closes.
// Every call stores the fixed help text as explanation lines 1 to 10 of
// entry 0.  A number outside 0 to 26 (the highlight on a blank row) shows
// nothing.
void ShowExplanation(Shell& shell, int selection);

}  // namespace korvel
