/*
 * Runs a script of timed events against a simulated clock. The schedule calls add up their gaps in
 * lastDue_, so with no negative gap the list stays in time order and pump walks it with the index
 * next_ alone. The time is elapsed_, which idle polls, tones and delays move; now() adds it to
 * start_, so moving the start shifts no due time.
 */
#include "platform/simulation_host.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace korvel {

namespace {

constexpr std::chrono::milliseconds kIdlePollWait{20};

std::chrono::sys_time<std::chrono::milliseconds> TimePointOf(const LocalTime& time) {
    using namespace std::chrono;
    const sys_days date = year_month_day{year{time.year}, month{static_cast<unsigned>(time.month)},
                                         day{static_cast<unsigned>(time.day)}};
    return date + hours{time.hour} + minutes{time.minute} + seconds{time.second} + milliseconds{time.millisecond};
}

}  // namespace

SimulationHost::SimulationHost(std::string driveRoot, LocalTime start)
    : posixDrive_(std::move(driveRoot)), start_(TimePointOf(start)) {}

void SimulationHost::setStart(LocalTime start) { start_ = TimePointOf(start); }

void SimulationHost::scheduleKey(KeyPair key, Ms after) {
    scheduleAction([key](Pc& pc) { pc.pushKey(key); }, after);
}

void SimulationHost::scheduleMousePress(MouseButton button, int row, int column, Ms after) {
    scheduleAction([=](Pc& pc) { PressMouseButton(pc.mouse, button, row - 1, column - 1); }, after);
}

void SimulationHost::scheduleWheel(int steps, Ms after) {
    scheduleAction([steps](Pc& pc) { TurnMouseWheel(pc.mouse, steps); }, after);
}

void SimulationHost::scheduleAction(std::function<void(Pc&)> action, Ms after) {
    lastDue_ += after;
    events_.push_back({lastDue_, std::move(action)});
}

void SimulationHost::pump(Pc& pc, bool mayWait) {
    auto runDueEvents = [&] {
        while (next_ < events_.size() && events_[next_].due <= elapsed_) {
            events_[next_++].action(pc);
            // The time the event ran, not its due time: after a long tone the closing time counts
            // from here.
            quietSince_ = elapsed_;
        }
    };
    runDueEvents();
    // A key that was due by now ends the poll before it counts as idle or moves the clock.
    if (!pc.keyBuffer.empty() || !mayWait) return;
    ++idlePolls_;
    advance(idleWait(pc));
    runDueEvents();
    if (next_ == events_.size() && elapsed_ - quietSince_ > closing_) throw SimulationStopped{};
}

// How far a poll that finds no key moves the clock: 20 ms; while only a
// key is awaited, on to what can end the wait: the script's next
// event, the idle logout's deadline or the end of the closing time.
std::chrono::microseconds SimulationHost::idleWait(const Pc& pc) const {
    using std::chrono::microseconds;
    if (!pc.awaitsKeyOnly) return kIdlePollWait;
    // The extra wait is needed because pump stops only beyond the closing time: with the last
    // event at 500 ms and 2000 ms of closing, the target is 2520 ms, not 2500.
    microseconds until = next_ < events_.size() ? events_[next_].due : quietSince_ + closing_ + kIdlePollWait;
    if (pc.idle.armed()) until = std::min<microseconds>(until, pc.idle.deadline());
    // A target already reached, such as a logout deadline that has passed, would leave the clock
    // standing still; the short step keeps it moving.
    return until > elapsed_ ? until - elapsed_ : kIdlePollWait;
}

LocalTime SimulationHost::now() const {
    using namespace std::chrono;
    // The clock shows whole milliseconds; a delay of 1900 microseconds reads as 1 ms, while
    // elapsed_ keeps the rest.
    const auto t = start_ + floor<milliseconds>(elapsed_);
    const sys_days today = floor<days>(t);
    const year_month_day date{today};
    const hh_mm_ss clock{t - today};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count()),
            static_cast<int>(clock.subseconds().count())};
}

void SimulationHost::tone(int hz, int ticks) {
    tones_.push_back({hz, ticks});
    advance(TicksDuration(ticks));
}

void SimulationHost::delay(std::chrono::microseconds duration) {
    advance(duration);
}

}  // namespace korvel
