// The files korvel leaves for the calling program in the folder that
// --batch-dir names (or the current directory): TEMP.BAT, the chosen
// selection's commands, and beside it the selection record, the letter of
// the selection whose commands they are (one capital and CR LF), which
// korvel writes only into a --batch-dir folder.
#pragma once

namespace korvel {

inline constexpr const char* kBatchFileName = "TEMP.BAT";
inline constexpr const char* kSelectionRecordName = "TEMP.SEL";

}  // namespace korvel
