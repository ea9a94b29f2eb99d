// The program's flag values: true is -1 (every bit set) and false 0,
// wherever a flag is stored, passed or returned.
#pragma once

namespace korvel {

inline constexpr int kTrue = -1;
inline constexpr int kFalse = 0;

}  // namespace korvel
