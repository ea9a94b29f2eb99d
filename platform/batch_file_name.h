// The name of the batch file that the menu writes for the calling script
// and that the script's companion, korvel-batch, finds and carries out.
#pragma once

namespace korvel {

inline constexpr const char* kBatchFileName = "TEMP.BAT";

}  // namespace korvel
