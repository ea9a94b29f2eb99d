// What every fuzz target shares: a property that must hold for any input.
// A property that fails aborts, so that libFuzzer keeps the input as a
// finding and a replay of it fails.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace korvel::fuzz {

inline void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property failed: %s\n", property);
    std::abort();
}

}  // namespace korvel::fuzz
