#include "platform/idle_logout.h"

#include "platform/host.h"

namespace korvel {

void StartIdleCount(Pc& pc) {
    pc.idle.lastKey = pc.host.steadyTime();
}

void ServeKeyboard(Pc& pc) {
    const std::size_t waiting = pc.keyBuffer.size();
    pc.host.pump(pc, true);
    IdleLogout& idle = pc.idle;
    if (idle.limit.count() == 0 || !idle.expire) return;
    const std::chrono::milliseconds now = pc.host.steadyTime();
    if (pc.keyBuffer.size() > waiting)
        idle.lastKey = now;
    else if (pc.keyBuffer.empty() && now - idle.lastKey >= idle.limit)
        idle.expire();
}

}  // namespace korvel
