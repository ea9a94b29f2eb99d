// What the terminal host sends the terminal, gathered for one write: the
// bytes, with the delays that terminfo padding asks for where the terminal
// cannot be padded with characters.
//
// A capability may carry a delay, $<5> (milliseconds, with tenths: 1.5;
// * multiplies it by the lines the operation affects, / makes it
// mandatory).  It is written as tputs writes it: the delay is honoured
// when it is mandatory, when it is the bell's, or when the terminal has
// no XON/XOFF flow control and runs at least at its padding baud rate
// (pb); otherwise it is dropped.  An honoured delay is filled with the pad
// character (pc, else NUL) for as many characters as the line sends in that
// time, or, where the terminal takes no pad character (npc), is a pause in
// the writing.  A delay longer than 100 ms, or one that would take the
// delays of one write past 250 ms, is dropped: a description may come
// from anywhere, and a real line's delays are milliseconds.  The delay's
// own text never reaches the terminal, even where it is malformed
// ($<1.2.3>, $<*>); a "$<" followed by anything but delay characters and
// ">" is no delay and is sent as it stands, as tputs does.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// What the description and the line say about padding.
struct PaddingRules {
    long baud = 0;                 // the line's output speed, bits a second
    long paddingBaudRate = 0;      // pb: below this speed no padding is needed
    bool xonXoff = false;          // xon: the terminal holds the line instead
    bool noPadCharacter = false;   // npc: delays are waited out, not padded
    char padCharacter = '\0';      // pc
};

// A wait before the byte at offset `at` of the output is written.
struct OutputPause {
    std::size_t at = 0;
    std::chrono::microseconds wait{0};
};

struct TerminalOutput {
    std::string bytes;
    std::vector<OutputPause> pauses;
    long delayTenthsMs = 0;  // the delays honoured, padded or paused, in tenths of a millisecond

    bool empty() const { return bytes.empty() && pauses.empty(); }
    void clear() {
        bytes.clear();
        pauses.clear();
        delayTenthsMs = 0;
    }
};

// How a capability's delay is taken: as for any capability, or always (the
// bell, whose delay belongs to the sound).
enum class DelayUse { Normal, Always };

// Appends capability (already given its parameters) with its delays
// padded or dropped; affectedLines multiplies a proportional delay.
void AppendPadded(TerminalOutput& out, std::string_view capability, const PaddingRules& rules,
                  int affectedLines = 1, DelayUse use = DelayUse::Normal);

// Whether capability sends nothing that the terminal shows as text: only
// control codes, escape sequences (ESC [ ... final, ESC and intermediates
// and a final) and delays.  A string that changes the drawing style but
// prints text would put that text into the page.
bool SendsOnlyControls(std::string_view capability);

// The line speed in bits a second of a termios speed constant (B9600 ...),
// 0 when it is none the system names.
long BaudOfSpeed(unsigned speed);

// Writes everything to fd, waiting out the pauses, and empties out; false
// when a write failed.
bool WriteOutput(int fd, TerminalOutput& out);

}  // namespace korvel
