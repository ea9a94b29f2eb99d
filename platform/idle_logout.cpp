#include "platform/idle_logout.h"

#include "platform/host.h"

namespace korvel {

namespace {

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

}  // namespace

void StartIdleCount(Pc& pc) {
    pc.idle.lastKey = pc.host.steadyTime();
}

void ServeKeyboard(Pc& pc) {
    const Input before = InputWaiting(pc);
    pc.host.pump(pc, true);
    IdleLogout& idle = pc.idle;
    if (!idle.armed()) return;
    const std::chrono::milliseconds now = pc.host.steadyTime();
    const Input after = InputWaiting(pc);
    if (after.keys > before.keys || after.presses > before.presses || after.wheelSteps != before.wheelSteps)
        idle.lastKey = now;
    else if (pc.keyBuffer.empty() && now >= idle.deadline())
        idle.expire();
}

}  // namespace korvel
