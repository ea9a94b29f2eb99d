// The batch file TEMP.BAT: in the current directory (or the folder the
// command line names for it), it holds the commands the calling program runs
// after the program ends.  Both a launch and the missing-menu-file screen
// write it; a launch also records its selection's letter beside it.
#pragma once

#include <string>
#include <vector>

#include "menu/shell_state.h"
#include "platform/batch_file_name.h"

namespace korvel {

// Creates or replaces TEMP.BAT with these lines, each ended by CR LF.
void WriteBatchFile(Shell& shell, const std::vector<std::string>& lines);

// Writes the selection record (see platform/batch_file_name.h) for
// selection s, when the command line named a folder for TEMP.BAT and asked
// for the system log: the calling program reads it there for its own log
// lines.  A menu started on its own leaves no record in the user's folder,
// and a run without the log spares the way back to the menu a file.
void WriteSelectionRecord(Shell& shell, int s);

}  // namespace korvel
