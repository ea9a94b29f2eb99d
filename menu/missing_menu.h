// The screen shown when the menu file cannot be opened.
#pragma once

#include "menu/shell_state.h"

namespace korvel {

// Says the file does not exist, waits for a key, writes TEMP.BAT with
// "ECHO OFF" and "CD\", shows the exit screen and ends with status 0.
[[noreturn]] void ShowMissingMenuFile(Shell& shell);

}  // namespace korvel
