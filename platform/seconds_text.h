// A number of seconds as a command line gives it (--idle-logout,
// --selection-idle-logout): digits alone, leading zeros allowed, nothing
// for 0, up to a longest value.
#pragma once

#include <optional>
#include <string_view>

namespace korvel {

std::optional<long> SecondsOf(std::string_view text, long longest);

}  // namespace korvel
