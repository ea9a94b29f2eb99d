// The menu shell: the program's start-up and its run.
#pragma once

#include "menu/shell_state.h"
#include "platform/pc.h"

namespace korvel {

// Runs the program on a PC whose host is set up; returns the exit status:
// kExitBatchWritten (0) when TEMP.BAT was written, kExitIdleLogout (3)
// after an idle logout, kExitFailure (1) for every other end (see
// platform/pc.h).
int RunKorvel(Pc& pc, const ShellOptions& options = {});

// The same run, told in full: the exit status and, when the menu file
// ended it (a malformed line, a name without KAV, a file that exists but
// cannot be opened or read, or is not a regular file), the one line for
// stderr, written once the terminal is restored.
ProgramEnd RunMenuShell(Pc& pc, const ShellOptions& options = {});

}  // namespace korvel
