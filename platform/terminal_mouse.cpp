#include "platform/terminal_mouse.h"

#include <array>

#include "platform/pc.h"

namespace korvel {

namespace {

// The beginnings of terminal types that report the mouse whether or not
// their description says so.
constexpr std::array<std::string_view, 6> kReportingFamilies = {"xterm", "putty", "tmux", "screen", "gnome", "vte"};

constexpr std::string_view kReportingOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kReportingOff = "\x1b[?1006l\x1b[?1000l";

// The terminal's button numbers of the two buttons the PC's driver counts.
constexpr int kLeftButton = 0;
constexpr int kRightButton = 2;

}  // namespace

bool TerminalReportsMouse(std::string_view type, bool hasMouseKey) {
    if (hasMouseKey) return true;
    for (const std::string_view family : kReportingFamilies)
        if (type.substr(0, family.size()) == family) return true;
    return false;
}

std::string_view MouseReportingBytes(bool on) {
    return on ? kReportingOn : kReportingOff;
}

void DeliverMouseReport(MouseDriver& driver, const MouseReport& report, const PageLayout& layout) {
    if (layout.notice) return;
    switch (report.action) {
        case MouseAction::WheelUp: TurnMouseWheel(driver, -1); return;
        case MouseAction::WheelDown: TurnMouseWheel(driver, 1); return;
        case MouseAction::Press: break;
        default: return;
    }
    const int row = PageRowOf(layout, report.row);
    if (row < 0 || report.column >= kScreenColumns) return;
    if (report.button == kLeftButton) PressMouseButton(driver, MouseButton::Left, row, report.column);
    if (report.button == kRightButton) PressMouseButton(driver, MouseButton::Right, row, report.column);
}

}  // namespace korvel
