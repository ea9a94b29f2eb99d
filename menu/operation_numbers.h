// The number of every call of a file or directory operation in the
// program, which the error screen shows for a failure the program has no
// message of its own for ("number 61 in line number 210 !!!!!!").  Each is
// fixed, so that a report of a failure names the same call in every
// version; a new call takes a number no other has.
#pragma once

#include "screen/system.h"

namespace korvel::operation {

// Loading the menu file.
inline constexpr Here kOpenMenuFile{100};
inline constexpr Here kReadMenuLine{110};
inline constexpr Here kCloseMenuFile{120};
// Writing TEMP.BAT.
inline constexpr Here kOpenBatchFile{200};
inline constexpr Here kWriteBatchLine{210};
inline constexpr Here kCloseBatchFile{220};
// Writing the selection record beside it.
inline constexpr Here kOpenSelectionRecord{230};
inline constexpr Here kWriteSelectionRecord{240};
inline constexpr Here kCloseSelectionRecord{250};
// Quick Setup: the program's folder and the appended selection line.
inline constexpr Here kMakeProgramFolder{300};
inline constexpr Here kOpenMenuFileToAppend{310};
inline constexpr Here kAppendSelectionLine{320};
inline constexpr Here kCloseAppendedMenuFile{330};

}  // namespace korvel::operation
