// The mouse on a terminal: which terminals report it, the bytes that
// switch its reporting on and off, and its reports given to the PC's mouse
// driver.
//
// Reporting asks for presses and releases (mode 1000) in the SGR form
// (mode 1006), which has no limit on the cell and tells a release from a
// press; a terminal that knows only mode 1000 reports in the older form,
// which is read too.  Whatever the terminal reports is parsed and taken out
// of the keys; only the PC's driver decides whether it counts.
#pragma once

#include <string_view>

#include "platform/mouse_driver.h"
#include "platform/terminal_layout.h"
#include "platform/terminal_mouse_report.h"

namespace korvel {

// Whether a terminal reports the mouse: its description has a mouse key
// (kmous), or its type (TERM) is of a family known to report it: xterm
// and the terminals that take its name, PuTTY, tmux, GNU screen, GNOME's
// terminal (VTE).
bool TerminalReportsMouse(std::string_view type, bool hasMouseKey);

// The bytes that switch the reporting of presses on or off.  Switching off
// is part of every leaving of the terminal, so that the shell after the
// program never receives reports.
std::string_view MouseReportingBytes(bool on);

// A report into the driver: a press of the left or the right button on a
// cell of the page as the terminal shows it (layout), a step of the wheel
// while the page is shown.  Other reports, presses off the page, and the
// middle button are not counted.
void DeliverMouseReport(MouseDriver& driver, const MouseReport& report, const PageLayout& layout);

}  // namespace korvel
