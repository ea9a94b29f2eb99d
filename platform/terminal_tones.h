// How the PC's tones reach the terminal's side: the Linux console's speaker
// where the program may use it, or nothing that sounds.
//
// A tone holds the speaker, not the program, as the PC's timer does.  On
// the console a new tone replaces a short one still sounding (a cursor
// click), so keys repeat as fast as they come; a long tone (a refusal) is
// heard whole, so a sequence of them keeps its order and length.  Where no
// speaker sounds a tone costs no time, and a run of tones holding a long
// one rings the terminal bell once instead, so a refusal is still noticed.
#pragma once

#include <chrono>

namespace korvel {

enum class Speaker { Console, Silent };

// A tone this long or longer is heard whole (and rings the bell where
// nothing sounds); shorter ones are clicks.
constexpr int kWholeToneTicks = 5;

// What the speaker is doing, as the tones so far left it.
struct SpeakerState {
    std::chrono::steady_clock::time_point freeAt{};  // when the last tone ends
    bool holdsWhole = false;                          // the last tone must be heard to its end
    bool bellRung = false;                            // the bell rang in the current run of tones
};

// What the host does for one tone.
struct ToneAction {
    std::chrono::microseconds waitFirst{0};  // until the tone still sounding has ended
    bool sound = false;                      // send consoleArgument to the console's speaker
    unsigned long consoleArgument = 0;       // KDMKTONE's: length in ms << 16 | the timer's divisor
    bool ringBell = false;
};

// The action for a tone of hz for ticks clock ticks asked for at now, with
// the state updated as if the action was carried out.  hz 0 is a rest.
ToneAction PlanTone(SpeakerState& state, Speaker speaker, std::chrono::steady_clock::time_point now, int hz,
                    int ticks);

}  // namespace korvel
