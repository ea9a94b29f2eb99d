// Tones on the terminal's side: on the console path a sequence keeps its
// order and each long tone its length, a click replaces a click; where no
// speaker sounds nothing waits and a run holding a long tone rings the
// bell once.  Each case plays tones at given times on a clock that only
// moves as the host would (forward by what an action waits), and records
// what would be sent to the speaker and when.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/terminal_tones.h"

namespace korvel {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

struct Asked {
    int atMs;  // when the program asks for the tone, ms from the start (the clock never goes back)
    int hz;
    int ticks;
};

// What reached the speaker or the bell, and when (ms from the start, rounded).
struct Sent {
    long atMs;
    std::string what;  // "tone HZ MS" or "bell"
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sent& sent) { return out << sent.atMs << ":" << sent.what; }

int HzOf(unsigned long argument) { return static_cast<int>(1193180 / (argument & 0xFFFF)); }

std::vector<Sent> Play(Speaker speaker, const std::vector<Asked>& tones) {
    const Clock::time_point start{};
    Clock::time_point now = start;
    SpeakerState state;
    std::vector<Sent> sent;
    for (const Asked& asked : tones) {
        now = std::max(now, start + milliseconds(asked.atMs));
        const ToneAction action = PlanTone(state, speaker, now, asked.hz, asked.ticks);
        now += action.waitFirst;
        const long atMs = std::chrono::duration_cast<milliseconds>(now - start + microseconds(500)).count();
        if (action.sound)
            sent.push_back({atMs, "tone " + std::to_string(HzOf(action.consoleArgument)) + " " +
                                      std::to_string(action.consoleArgument >> 16)});
        if (action.ringBell) sent.push_back({atMs, "bell"});
    }
    return sent;
}

struct Case {
    const char* name;
    Speaker speaker;
    std::vector<Asked> tones;
    std::vector<Sent> expected;
};

TEST(TerminalTones, SequencesReachTheSpeakerInOrder) {
    // A tick is 54.9 ms: 5 ticks 274 ms, 10 ticks 549 ms.
    const std::vector<Case> cases = {
        {"the refusal: the second tone waits for the first to end",
         Speaker::Console,
         {{0, 523, 5}, {0, 131, 10}},
         {{0, "tone 523 274"}, {275, "tone 131 549"}}},
        {"three long tones one after another keep their order and lengths",
         Speaker::Console,
         {{0, 880, 5}, {0, 440, 6}, {0, 220, 7}},
         {{0, "tone 880 274"}, {275, "tone 440 329"}, {604, "tone 220 384"}}},
        {"a click replaces a click still sounding: keys repeat at once",
         Speaker::Console,
         {{0, 1000, 1}, {10, 1200, 1}, {20, 1000, 1}},
         {{0, "tone 1000 54"}, {10, "tone 1200 54"}, {20, "tone 1000 54"}}},
        {"a click after a long tone waits until it has sounded whole",
         Speaker::Console,
         {{0, 523, 5}, {100, 1000, 1}},
         {{0, "tone 523 274"}, {275, "tone 1000 54"}}},
        {"a long tone asked for after the last one ended starts at once",
         Speaker::Console,
         {{0, 523, 5}, {400, 131, 10}},
         {{0, "tone 523 274"}, {400, "tone 131 549"}}},
        {"a rest keeps its length and sends nothing",
         Speaker::Console,
         {{0, 523, 5}, {0, 0, 5}, {0, 131, 5}},
         {{0, "tone 523 274"}, {549, "tone 131 274"}}},
        {"no speaker: the clicks are silent and cost no time",
         Speaker::Silent,
         {{0, 1000, 1}, {0, 1200, 1}, {0, 1000, 1}},
         {}},
        {"no speaker: the refusal rings the bell once, at once",
         Speaker::Silent,
         {{0, 523, 5}, {0, 131, 10}},
         {{0, "bell"}}},
        {"no speaker: a click run that reaches a long tone rings once",
         Speaker::Silent,
         {{0, 1000, 1}, {20, 523, 5}, {20, 131, 10}},
         {{20, "bell"}}},
        {"no speaker: a second refusal after the first run ended rings again",
         Speaker::Silent,
         {{0, 523, 5}, {0, 131, 10}, {2000, 523, 5}, {2000, 131, 10}},
         {{0, "bell"}, {2000, "bell"}}},
        {"no speaker: a second refusal while the first would still sound does not ring twice",
         Speaker::Silent,
         {{0, 523, 5}, {0, 131, 10}, {500, 523, 5}, {500, 131, 10}},
         {{0, "bell"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Play(c.speaker, c.tones), c.expected);
    }
}

TEST(TerminalTones, ConsoleArgumentHoldsLengthAndDivisor) {
    struct Row {
        int hz;
        int ticks;
        unsigned long length;   // ms
        unsigned long divisor;  // of the 1193180 Hz timer clock
    };
    const Row rows[] = {
        {1000, 1, 54, 1193},
        {523, 5, 274, 2281},
        {18, 2, 109, 0xFFFF},  // below the timer's lowest pitch: the lowest it has
        {440, 2000, 0xFFFF, 2711},  // longer than the field holds: its longest
    };
    for (const Row& row : rows) {
        SpeakerState state;
        const ToneAction action = PlanTone(state, Speaker::Console, Clock::time_point{}, row.hz, row.ticks);
        ASSERT_TRUE(action.sound) << row.hz;
        EXPECT_EQ(action.consoleArgument >> 16, row.length) << row.hz;
        EXPECT_EQ(action.consoleArgument & 0xFFFF, row.divisor) << row.hz;
        EXPECT_FALSE(action.ringBell) << row.hz;
    }
}

}  // namespace
}  // namespace korvel
