#include "platform/terminal_output.h"

#include <termios.h>

#include <algorithm>
#include <array>
#include <thread>
#include <utility>

#include "platform/descriptor_write.h"

namespace korvel {

namespace {

// A character on the line is a start bit, eight data bits and a stop bit,
// less a bit as tputs counts it: nine bits a character.
constexpr long kBitsPerCharacter = 9;
// A real line's delays are milliseconds (a flash of the screen, the
// longest of the common ones, is 100 ms): a longer one is a fault of the
// description and is dropped, and so is one that would take the delays of
// one write past kMostDelayTenthsMs, so that no description can hold up
// the program (its clock, its idle logout, its signals) for long.
constexpr long kLongestDelayTenthsMs = 1000;
constexpr long kMostDelayTenthsMs = 2500;
// Numbers beyond any delay stop growing here.
constexpr long kLargestNumber = 100000;

// termios speeds and their rates.
constexpr std::array<std::pair<speed_t, long>, 18> kSpeeds = {{
    {B50, 50},       {B75, 75},       {B110, 110},     {B134, 134},     {B150, 150},     {B200, 200},
    {B300, 300},     {B600, 600},     {B1200, 1200},   {B1800, 1800},   {B2400, 2400},   {B4800, 4800},
    {B9600, 9600},   {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of escape sequences (ECMA-48): ESC [, parameters,
// intermediates and a final; ESC, intermediates and a final.
constexpr char kEscape = '\x1b';
constexpr char kParameterFirst = 0x30;
constexpr char kParameterLast = 0x3F;
constexpr char kIntermediateFirst = 0x20;
constexpr char kIntermediateLast = 0x2F;
constexpr char kFinalFirst = 0x40;
constexpr char kEscapeFinalFirst = 0x30;
constexpr char kFinalLast = 0x7E;

// A delay $<...>: its length in tenths of a millisecond and whether it is
// mandatory; `length` is its whole text, 0 when text does not start one.
struct Delay {
    std::size_t length = 0;
    bool wellFormed = false;
    long tenthsMs = 0;
    bool mandatory = false;
};

constexpr std::string_view kDelayCharacters = "0123456789.*/";

// text starts with "$<".  What lies between the brackets is a delay when
// it is made of digits, a point and the two marks; a well-formed one is
// digits with at most one point, then the marks.
Delay ParseDelay(std::string_view text, int affectedLines) {
    const std::size_t close = text.find_first_not_of(kDelayCharacters, 2);
    if (close == std::string_view::npos || text[close] != '>') return {};
    Delay delay;
    delay.length = close + 1;
    std::size_t i = 2;
    long ms = 0;
    bool digits = false;
    for (; i < close && IsDigit(text[i]); ++i, digits = true) ms = std::min(ms * 10 + (text[i] - '0'), kLargestNumber);
    long tenths = 0;
    if (i < close && text[i] == '.') {
        ++i;
        if (i < close && IsDigit(text[i])) {
            tenths = text[i] - '0';
            digits = true;
        }
        while (i < close && IsDigit(text[i])) ++i;
    }
    delay.tenthsMs = std::min(ms * 10 + tenths, kLargestNumber);
    for (; i < close && (text[i] == '*' || text[i] == '/'); ++i) {
        if (text[i] == '/') delay.mandatory = true;
        else delay.tenthsMs = std::min(delay.tenthsMs * std::max(affectedLines, 1), kLargestNumber);
    }
    delay.wellFormed = digits && i == close;
    return delay;
}

bool DelayWanted(const Delay& delay, const TerminalOutput& out, const PaddingRules& rules, DelayUse use) {
    if (!delay.wellFormed || delay.tenthsMs <= 0) return false;
    if (delay.tenthsMs > kLongestDelayTenthsMs || out.delayTenthsMs + delay.tenthsMs > kMostDelayTenthsMs) return false;
    if (delay.mandatory || use == DelayUse::Always) return true;
    return !rules.xonXoff && rules.baud >= rules.paddingBaudRate;
}

void AppendDelay(TerminalOutput& out, long tenthsMs, const PaddingRules& rules) {
    out.delayTenthsMs += tenthsMs;
    if (rules.noPadCharacter) {
        out.pauses.push_back({out.bytes.size(), std::chrono::microseconds(tenthsMs * 100)});
        return;
    }
    const long characters = tenthsMs * rules.baud / (kBitsPerCharacter * 10000);
    out.bytes.append(static_cast<std::size_t>(characters), rules.padCharacter);
}

}  // namespace

void AppendPadded(TerminalOutput& out, std::string_view capability, const PaddingRules& rules, int affectedLines,
                  DelayUse use) {
    while (!capability.empty()) {
        const std::size_t dollar = capability.find("$<");
        out.bytes.append(capability.substr(0, dollar));
        if (dollar == std::string_view::npos) return;
        capability.remove_prefix(dollar);
        const Delay delay = ParseDelay(capability, affectedLines);
        if (delay.length == 0) {  // not a delay: plain text
            out.bytes.append(capability.substr(0, 2));
            capability.remove_prefix(2);
            continue;
        }
        if (DelayWanted(delay, out, rules, use)) AppendDelay(out, delay.tenthsMs, rules);
        capability.remove_prefix(delay.length);
    }
}

bool SendsOnlyControls(std::string_view capability) {
    std::size_t i = 0;
    const auto within = [&](char low, char high) {
        return i < capability.size() && capability[i] >= low && capability[i] <= high;
    };
    while (i < capability.size()) {
        const char c = capability[i];
        if (capability.substr(i, 2) == "$<") {
            // A delay, even a malformed one, is never sent; "$<" that starts none is text.
            const std::size_t length = ParseDelay(capability.substr(i), 1).length;
            if (length == 0) return false;
            i += length;
        } else if (c == kEscape && i + 1 < capability.size() && capability[i + 1] == '[') {
            for (i += 2; within(kParameterFirst, kParameterLast); ++i) {}
            for (; within(kIntermediateFirst, kIntermediateLast); ++i) {}
            if (!within(kFinalFirst, kFinalLast)) return false;
            ++i;
        } else if (c == kEscape) {
            for (++i; within(kIntermediateFirst, kIntermediateLast); ++i) {}
            if (!within(kEscapeFinalFirst, kFinalLast)) return false;
            ++i;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

long BaudOfSpeed(unsigned speed) {
    const auto it = std::find_if(kSpeeds.begin(), kSpeeds.end(), [&](const auto& entry) { return entry.first == speed; });
    return it == kSpeeds.end() ? 0 : it->second;
}

bool WriteOutput(int fd, TerminalOutput& out) {
    bool written = true;
    std::size_t from = 0;
    for (const OutputPause& pause : out.pauses) {
        written = WriteAll(fd, std::string_view(out.bytes).substr(from, pause.at - from)) && written;
        from = pause.at;
        std::this_thread::sleep_for(pause.wait);
    }
    written = WriteAll(fd, std::string_view(out.bytes).substr(from)) && written;
    out.clear();
    return written;
}

}  // namespace korvel
