// The simulation host: the host that tests run the program on.  Keys,
// mouse presses and wheel steps come from a script of timed events, the
// clock starts where the test sets it and advances only by the program's
// own waiting (20 ms for every poll that finds no key, the length of every
// tone and delay; a poll on a screen that shows no time waits for what
// comes next), bells, tones and the messages for the system log are
// recorded, drive C: is a folder the test provides, and its drive injects
// faults into chosen file operations (platform/fault_drive.h).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/fault_drive.h"
#include "platform/host.h"
#include "platform/posix_drive.h"

namespace korvel {

// Thrown from a poll when the script has run out and the program has been
// left alone for the script's closing time: the scenario ends there.
struct SimulationStopped {};

struct RecordedLogEvent {
    LogLevel level;
    std::string message;
    bool operator==(const RecordedLogEvent&) const = default;
};

struct RecordedTone {
    int hz;
    int ticks;
    bool operator==(const RecordedTone&) const = default;
};

class SimulationHost : public Host {
public:
    using Ms = std::chrono::milliseconds;

    SimulationHost(std::string driveRoot, LocalTime start);

    // Moves the clock's starting point (before the run).
    void setStart(LocalTime start);

    // Script.  Each event happens the given time after the previous one.
    void scheduleKey(KeyPair key, Ms after = Ms(0));
    void scheduleAction(std::function<void(Pc&)> action, Ms after = Ms(0));
    // The mouse, in order with the keys (counted only by an installed
    // driver): a press of a button on a screen cell (row and column from
    // 1), and steps of the wheel (positive towards the user).
    void scheduleMousePress(MouseButton button, int row, int column, Ms after = Ms(0));
    void scheduleWheel(int steps, Ms after = Ms(0));
    // How long the program is left alone after the last event.
    void setClosingTime(Ms closing) { closing_ = closing; }

    // Faults: every operation of this kind fails with code until cleared.
    void setFault(FileOp op, int code) { faultDrive_.setFault(op, code); }
    void clearFaults() { faultDrive_.clearFaults(); }
    // Whether written files may be unnamed files of their folder.
    void setUnnamedFiles(UnnamedFiles unnamed) { posixDrive_.setUnnamedFiles(unnamed); }

    // Recordings.
    const std::vector<RecordedTone>& tones() const { return tones_; }
    int bells() const { return bells_; }
    const std::vector<RecordedLogEvent>& logEvents() const { return logEvents_; }
    std::chrono::microseconds elapsed() const { return elapsed_; }
    // How many times the program has polled with nothing waiting.
    long idlePolls() const { return idlePolls_; }

    void pump(Pc& pc, bool mayWait) override;
    LocalTime now() const override;
    Ms steadyTime() const override { return std::chrono::duration_cast<Ms>(elapsed_); }
    void bell() override { ++bells_; }
    void tone(int hz, int ticks) override;
    void delay(std::chrono::microseconds duration) override;
    Drive& drive() override { return faultDrive_; }
    void logEvent(LogLevel level, const std::string& message) override { logEvents_.push_back({level, message}); }

private:
    struct Event {
        std::chrono::microseconds due;
        std::function<void(Pc&)> action;
    };
    void advance(std::chrono::microseconds by) { elapsed_ += by; }
    std::chrono::microseconds idleWait(const Pc& pc) const;

    PosixDrive posixDrive_;
    FaultDrive faultDrive_{posixDrive_};
    std::chrono::sys_time<std::chrono::milliseconds> start_;  // the clock at elapsed 0
    std::chrono::microseconds elapsed_{0};
    std::chrono::microseconds lastDue_{0};
    std::chrono::microseconds quietSince_{0};
    Ms closing_{2000};
    std::vector<Event> events_;
    std::size_t next_ = 0;
    std::vector<RecordedTone> tones_;
    int bells_ = 0;
    std::vector<RecordedLogEvent> logEvents_;
    long idlePolls_ = 0;
};

}  // namespace korvel
