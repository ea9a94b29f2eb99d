// Waiting for keys under the idle logout: every wait for a key serves the
// host through ServeKeyboard, so that the time without a key is measured
// wherever the program waits (the menu, a pop-up, a prompt, the master
// lock, a blanked screen, the pause after a wrong password).
#pragma once

#include <chrono>

#include "platform/pc.h"

namespace korvel {

// Starts the count of pc.idle from now.
void StartIdleCount(Pc& pc);

// Serves the host (see Host::pump, with mayWait); a key, a mouse press or
// a wheel step that arrives starts the count again (unless
// pc.idle.keysRestartCount is off), and once the limit has passed without
// one and none is waiting, pc.idle.expire is called.
void ServeKeyboard(Pc& pc);

// Keys that arrive while it lives do not start the idle count again, and
// the count runs out whether or not keys wait: for a wait that throws
// what is typed away, so that a stream of bytes keeps no session alive.
class KeysThrownAway {
public:
    explicit KeysThrownAway(Pc& pc) : idle_(pc.idle), before_(pc.idle.keysRestartCount) {
        idle_.keysRestartCount = false;
    }
    ~KeysThrownAway() { idle_.keysRestartCount = before_; }
    KeysThrownAway(const KeysThrownAway&) = delete;
    KeysThrownAway& operator=(const KeysThrownAway&) = delete;

private:
    IdleLogout& idle_;
    bool before_;
};

// Lets duration pass through the host (which shows the page and sleeps,
// or on the simulation host advances its clock) in short steps, serving
// it between them: every key typed meanwhile, typed-ahead keys too, is
// thrown away, and the idle logout is served as above.
void PauseThrowingKeysAway(Pc& pc, std::chrono::milliseconds duration);

}  // namespace korvel
