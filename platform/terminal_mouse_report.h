// The terminal's reports of the mouse, parsed from what it sends.
//
// With SGR reporting (mode 1006) a press or release is ESC [ < b ; x ; y
// and M for a press, m for a release: x and y the cell from 1, b the button
// (0 left, 1 middle, 2 right) plus 4 with Shift, 8 with Alt, 16 with Ctrl,
// 32 for a motion, 64 for the wheel (64 away from the user, 65 towards
// him, 66 and 67 sideways) and 128 for buttons 8 to 11.  A terminal that
// knows only the older form (mode 1000 alone) sends ESC [ M and three
// bytes: 32 + b (b 3 for a release of any button), 32 + x, 32 + y, each
// taken as it stands whatever the locale (terminal_keys.h).
// Example: ESC [ < 0 ; 12 ; 5 M is a left press on column 12 of row 5.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/terminal_sequence.h"

namespace korvel {

enum class MouseAction { Press, Release, Motion, WheelUp, WheelDown, Other };

// The older form's start and its whole length.
inline constexpr std::u32string_view kOldMouseReportStart = U"\x1b[M";
inline constexpr std::size_t kOldMouseReportLength = 6;

struct MouseReport {
    MouseAction action = MouseAction::Other;
    int button = 0;  // 0 left, 1 middle, 2 right: of a press, a release (-1 when not told) or a motion
    int row = 0;     // the terminal's cell, from 0
    int column = 0;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    bool operator==(const MouseReport&) const = default;
};

struct MouseReportParse {
    SequenceStatus status = SequenceStatus::NotMine;
    std::size_t length = 0;
    // Nothing for a complete report that cannot be read (a missing or
    // absurd number).
    std::optional<MouseReport> report;
};

// Parses input, which starts with ESC; a sequence that is no mouse report is not mine.
MouseReportParse ParseMouseReport(std::u32string_view input);

}  // namespace korvel
