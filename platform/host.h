// The one seam between the emulated PC and the world.  Two hosts implement
// it: the terminal host, for people, and the simulation host, for tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/drive.h"
#include "platform/pc.h"

namespace korvel {

// Local date and time as the PC's clock shows it.
struct LocalTime {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The PC's clock ticks 18.2 times a second; tones are timed in its ticks.
constexpr double kTicksPerSecond = 18.2;

inline std::chrono::microseconds TicksDuration(int ticks) {
    return std::chrono::microseconds(static_cast<long>(ticks / kTicksPerSecond * 1e6));
}

// How much a message for the system log matters, as syslog ranks it.
enum class LogLevel { Info, Notice, Warning };

class Host {
public:
    virtual ~Host() = default;

    // Shows what changed in the shown page since the last call (cells,
    // cursor) and moves waiting input into the PC's key buffer.  When the
    // buffer is still empty and mayWait is set, it may wait a moment for
    // input before it returns: never past the clock's next second (so the
    // shown time keeps up) unless only a key is awaited (pc.awaitsKeyOnly),
    // and never past the idle logout's deadline (the simulation host
    // counts 20 ms, or moves on to its next event).
    virtual void pump(Pc& pc, bool mayWait) = 0;

    virtual LocalTime now() const = 0;
    // A clock that only goes forward, for measuring how long something
    // took: the local time may be set back or jump.  The simulation host
    // counts the time it has simulated.
    virtual std::chrono::milliseconds steadyTime() const {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
    }

    // One short bell.
    virtual void bell() = 0;
    // A tone of hz for ticks clock ticks (18.2 a second).  The terminal host
    // returns as it starts (see platform/terminal_tones.h).
    virtual void tone(int hz, int ticks) = 0;
    // Shows the page, then waits.
    virtual void delay(std::chrono::microseconds duration) = 0;

    // The program rewrote the lock bits of the keyboard flag byte.
    virtual void lockKeysChanged(std::uint8_t /*flags*/) {}

    // The machine's files: drive C:.
    virtual Drive& drive() = 0;

    // One message for the system log (ident korvel, facility authpriv); the
    // program sends them only when asked to with --syslog.
    virtual void logEvent(LogLevel /*level*/, const std::string& /*message*/) {}
};

}  // namespace korvel
