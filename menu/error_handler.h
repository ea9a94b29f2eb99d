// The one error handler of the program, the malformed-menu message and the
// exit screen.
#pragma once

#include "menu/shell_state.h"

namespace korvel {

// Installed at start-up: every failing system service enters it.  It
// returns to retry the failed operation (R at the prompt), or ends the
// program.
void HandleError(Shell& shell);

// "** ERROR ** Problem reading <name> file!" on row 22, then the end.
[[noreturn]] void ReportMalformedMenuFile(Shell& shell);

// The thank-you screen with the program's notice; then the end.
[[noreturn]] void ShowExitScreen(Shell& shell, int status);

}  // namespace korvel
