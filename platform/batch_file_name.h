// The name of the batch file that the menu writes for the calling program
// and that its companion, korvel-batch, finds and carries out; and of the
// selection record beside it, the letter of the selection whose commands
// it holds (one capital and CR LF), which the menu writes only into a
// --batch-dir folder and only for the system log (--syslog).
#pragma once

namespace korvel {

inline constexpr const char* kBatchFileName = "TEMP.BAT";
inline constexpr const char* kSelectionRecordName = "TEMP.SEL";

}  // namespace korvel
