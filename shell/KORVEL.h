// The menu shell: the program's start-up and its run.
#pragma once

#include "platform/pc.h"
#include "shell/shell_state.h"

namespace korvel {

// Runs the program on a PC whose host is set up; returns the exit status:
// 0 when TEMP.BAT was written, 1 for every other end.
int RunKorvel(Pc& pc, const ShellOptions& options = {});

}  // namespace korvel
