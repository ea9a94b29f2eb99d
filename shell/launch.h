// Launching a selection: the batch file TEMP.BAT in the current directory
// (or the folder the command line names for it) holds the commands the
// calling script runs after the program ends.
#pragma once

#include <string>
#include <vector>

#include "shell/shell_state.h"

namespace korvel {

inline constexpr const char* kBatchFileName = "TEMP.BAT";

// Launches selection s: after its password, if it has one, writes its
// commands into TEMP.BAT and ends the program with status 0.  Returns when
// the prompt is cancelled or the password is wrong.
void Launch(Shell& shell, int s);

// Creates or replaces TEMP.BAT with these lines, each ended by CR LF.
void WriteBatchFile(Shell& shell, const std::vector<std::string>& lines);

// The non-empty command fields 2 to 20 of a selection, in order.
std::vector<std::string> SelectionCommands(const MenuEntry& entry);

}  // namespace korvel
