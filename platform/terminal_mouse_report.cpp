#include "platform/terminal_mouse_report.h"

#include <algorithm>
#include <array>

namespace korvel {

namespace {

constexpr char32_t kEscChar = 0x1B;
constexpr std::u32string_view kSgrStart = U"\x1b[<";

// The bits of the button code.
constexpr int kButtonBits = 0x03;
constexpr int kShiftBit = 0x04;
constexpr int kAltBit = 0x08;
constexpr int kCtrlBit = 0x10;
constexpr int kMotionBit = 0x20;
constexpr int kWheelBit = 0x40;
constexpr int kExtraButtonsBit = 0x80;
constexpr int kNoButton = 3;  // the older form's release, a motion without a button
constexpr int kWheelAway = 0;
constexpr int kWheelTowards = 1;

// The older form adds 32 to each value, so that it is a printable character.
constexpr int kOldOffset = 32;
// No terminal has a cell beyond this; larger numbers stop growing here.
constexpr int kLargestNumber = 9999;
// ESC [ < and three numbers of four digits with their separators and end.
constexpr std::size_t kLongestSgrReport = 19;

MouseReportParse Partial() { return {SequenceStatus::Partial, 0, std::nullopt}; }
MouseReportParse NotMine() { return {SequenceStatus::NotMine, 0, std::nullopt}; }

int ButtonOf(int low) { return low == kNoButton ? -1 : low; }

MouseAction ActionOf(int code, bool release) {
    const int low = code & kButtonBits;
    if (code & kExtraButtonsBit) return MouseAction::Other;
    if (code & kWheelBit) {
        if (release) return MouseAction::Other;
        if (low == kWheelAway) return MouseAction::WheelUp;
        return low == kWheelTowards ? MouseAction::WheelDown : MouseAction::Other;
    }
    if (code & kMotionBit) return MouseAction::Motion;
    return release || low == kNoButton ? MouseAction::Release : MouseAction::Press;
}

// A report of a button code on the cell x, y (from 1); none for a cell
// before the first.
std::optional<MouseReport> ReportOf(int code, int x, int y, bool release) {
    if (x < 1 || y < 1) return std::nullopt;
    MouseReport report;
    report.action = ActionOf(code, release);
    const bool wheel = report.action == MouseAction::WheelUp || report.action == MouseAction::WheelDown;
    report.button = wheel || report.action == MouseAction::Other ? 0 : ButtonOf(code & kButtonBits);
    report.row = y - 1;
    report.column = x - 1;
    report.shift = (code & kShiftBit) != 0;
    report.alt = (code & kAltBit) != 0;
    report.ctrl = (code & kCtrlBit) != 0;
    return report;
}

// ESC [ < b ; x ; y and M or m.  Another character in it makes it no
// report of the mouse.
MouseReportParse ParseSgrReport(std::u32string_view input) {
    std::array<int, 3> numbers{};
    std::array<bool, 3> given{};
    std::size_t field = 0;
    bool tooMany = false;
    for (std::size_t i = kSgrStart.size(); i < input.size(); ++i) {
        const char32_t c = input[i];
        if (c >= U'0' && c <= U'9') {
            if (field < numbers.size()) {
                numbers[field] = std::min(numbers[field] * 10 + static_cast<int>(c - U'0'), kLargestNumber);
                given[field] = true;
            }
        } else if (c == U';') {
            tooMany = tooMany || ++field >= numbers.size();
        } else if (c == U'M' || c == U'm') {
            const bool readable = !tooMany && field == 2 && given[0] && given[1] && given[2];
            return {SequenceStatus::Complete, i + 1,
                    readable ? ReportOf(numbers[0], numbers[1], numbers[2], c == U'm') : std::nullopt};
        } else {
            return NotMine();
        }
    }
    return input.size() >= kLongestSgrReport ? NotMine() : Partial();
}

// ESC [ M and three characters of 32 + a value.
MouseReportParse ParseOldReport(std::u32string_view input) {
    std::array<int, 3> values{};
    for (std::size_t i = kOldMouseReportStart.size(); i < std::min(input.size(), kOldMouseReportLength); ++i) {
        if (input[i] < static_cast<char32_t>(kOldOffset)) return NotMine();
        values[i - kOldMouseReportStart.size()] = static_cast<int>(std::min<char32_t>(input[i] - kOldOffset, kLargestNumber));
    }
    if (input.size() < kOldMouseReportLength) return Partial();
    return {SequenceStatus::Complete, kOldMouseReportLength, ReportOf(values[0], values[1], values[2], false)};
}

bool StartsWith(std::u32string_view input, std::u32string_view start) {
    return input.substr(0, start.size()) == start;
}

// Whether input is a beginning of start (shorter than it).
bool BeginsStart(std::u32string_view input, std::u32string_view start) {
    return input.size() < start.size() && start.substr(0, input.size()) == input;
}

}  // namespace

MouseReportParse ParseMouseReport(std::u32string_view input) {
    if (input.empty() || input.front() != kEscChar) return NotMine();
    if (StartsWith(input, kSgrStart)) return ParseSgrReport(input);
    if (StartsWith(input, kOldMouseReportStart)) return ParseOldReport(input);
    if (BeginsStart(input, kSgrStart) || BeginsStart(input, kOldMouseReportStart)) return Partial();
    return NotMine();
}

}  // namespace korvel
