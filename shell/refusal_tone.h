// The two falling tones that refuse a wrong password.
#pragma once

#include <array>

#include "screen/console.h"

namespace korvel {

struct ToneStep {
    int hz;
    int ticks;
};
inline constexpr std::array<ToneStep, 2> kRefusalTones = {{{523, 5}, {131, 10}}};

inline void SoundRefusal(Pc& pc) {
    for (const ToneStep& step : kRefusalTones) Tone(pc, step.hz, step.ticks);
}

}  // namespace korvel
