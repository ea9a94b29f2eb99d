#include "platform/idle_logout.h"

#include <algorithm>

#include "platform/host.h"

namespace korvel {

namespace {

// How long a pause sleeps between two looks at the host: short enough
// that a resize, a continue or the idle logout is served at once.
constexpr std::chrono::milliseconds kPauseStep{100};

// What the user has given so far that the program has not taken: keys
// waiting, mouse presses and wheel steps counted.  A poll that adds to it
// is a sign of life.
struct Input {
    std::size_t keys = 0;
    int presses = 0;
    int wheelSteps = 0;
};

Input InputWaiting(const Pc& pc) {
    Input input{pc.keyBuffer.size(), 0, pc.mouse.wheelSteps};
    for (const MouseButtonCount& button : pc.mouse.buttons) input.presses += button.presses;
    return input;
}

void Serve(Pc& pc, bool mayWait) {
    const Input before = InputWaiting(pc);
    pc.host.pump(pc, mayWait);
    IdleLogout& idle = pc.idle;
    if (!idle.armed()) return;
    const std::chrono::milliseconds now = pc.host.steadyTime();
    const Input after = InputWaiting(pc);
    const bool arrived =
        after.keys > before.keys || after.presses > before.presses || after.wheelSteps != before.wheelSteps;
    if (arrived && idle.keysRestartCount)
        idle.lastKey = now;
    else if ((pc.keyBuffer.empty() || !idle.keysRestartCount) && now >= idle.deadline())
        idle.expire();
}

// Takes in and throws away what waits to be read, until end: the host
// hands over the keys it holds a buffer at a time.
void ThrowAwayWaitingKeys(Pc& pc, std::chrono::milliseconds end) {
    do {
        pc.keyBuffer.clear();
        Serve(pc, false);
    } while (!pc.keyBuffer.empty() && pc.host.steadyTime() < end);
    pc.keyBuffer.clear();
}

}  // namespace

void StartIdleCount(Pc& pc) {
    pc.idle.lastKey = pc.host.steadyTime();
}

void ServeKeyboard(Pc& pc) {
    Serve(pc, true);
}

void PauseThrowingKeysAway(Pc& pc, std::chrono::milliseconds duration) {
    const KeysThrownAway thrownAway(pc);
    const std::chrono::milliseconds end = pc.host.steadyTime() + duration;
    ThrowAwayWaitingKeys(pc, end);
    for (std::chrono::milliseconds now = pc.host.steadyTime(); now < end; now = pc.host.steadyTime()) {
        pc.host.delay(std::min(end - now, kPauseStep));
        ThrowAwayWaitingKeys(pc, end);
    }
}

}  // namespace korvel
