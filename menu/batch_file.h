// The batch file TEMP.BAT: in the current directory (or the folder the
// command line names for it), it holds the commands the calling script runs
// after the program ends.  Both a launch and the missing-menu-file screen
// write it.
#pragma once

#include <string>
#include <vector>

#include "menu/shell_state.h"
#include "platform/batch_file_name.h"

namespace korvel {

// Creates or replaces TEMP.BAT with these lines, each ended by CR LF.
void WriteBatchFile(Shell& shell, const std::vector<std::string>& lines);

}  // namespace korvel
