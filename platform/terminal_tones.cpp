#include "platform/terminal_tones.h"

#include <algorithm>

#include "platform/host.h"

namespace korvel {

namespace {

constexpr long kSpeakerClockHz = 1193180;  // the PC timer's input clock, which KDMKTONE divides
constexpr unsigned long kLargestField = 0xFFFF;  // KDMKTONE's length and divisor are 16 bits each

unsigned long ConsoleToneArgument(int hz, std::chrono::microseconds duration) {
    const auto ms = static_cast<unsigned long>(duration.count() / 1000);
    const auto divisor = static_cast<unsigned long>(std::min(kSpeakerClockHz / hz, static_cast<long>(kLargestField)));
    return std::min(ms, kLargestField) << 16 | divisor;
}

}  // namespace

ToneAction PlanTone(SpeakerState& state, Speaker speaker, std::chrono::steady_clock::time_point now, int hz,
                    int ticks) {
    using namespace std::chrono;
    const microseconds duration = TicksDuration(std::max(ticks, 0));
    const bool whole = ticks >= kWholeToneTicks;
    const bool sounding = now < state.freeAt;
    ToneAction action;
    auto start = now;
    if (speaker == Speaker::Console) {
        if (sounding && state.holdsWhole) {
            action.waitFirst = duration_cast<microseconds>(state.freeAt - now);
            start = state.freeAt;
        }
        action.sound = hz > 0 && ticks > 0;
        if (action.sound) action.consoleArgument = ConsoleToneArgument(hz, duration);
    } else {
        // Nothing sounds and no time passes; the run lasts as long as the
        // tones would have sounded one after another.
        if (sounding) {
            start = state.freeAt;
        } else {
            state.bellRung = false;
        }
        action.ringBell = whole && !state.bellRung;
        state.bellRung = state.bellRung || action.ringBell;
    }
    state.freeAt = start + duration;
    state.holdsWhole = whole;
    return action;
}

}  // namespace korvel
