// The mouse on the terminal host: which terminals are asked to report it,
// the bytes that ask, and reports given to the PC's driver through the
// page's layout.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "platform/terminal_mouse.h"

namespace korvel {
namespace {

TEST(TerminalMouse, TerminalsThatReportTheMouse) {
    struct Case {
        const char* type;
        bool hasMouseKey;
        bool reports;
    };
    // Either sign is enough: a known type name, or a mouse key in the terminal's description,
    // which is what lets linux in where vt100 stays out. The name has to match from its start, so
    // axterm is not taken for xterm.
    const Case cases[] = {
        {"xterm", false, true},        {"xterm-256color", false, true}, {"xterm-kitty", false, true},
        {"putty-256color", false, true}, {"tmux-256color", false, true}, {"screen.xterm-256color", false, true},
        {"gnome-256color", false, true}, {"vte-256color", false, true},  {"alacritty", true, true},
        {"linux", true, true},         {"vt100", false, false},         {"vt220", false, false},
        {"dumb", false, false},        {"", false, false},              {"axterm", false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalReportsMouse(c.type, c.hasMouseKey), c.reports) << c.type;
}

TEST(TerminalMouse, ReportingIsAskedInTheSgrFormAndSwitchedOffWhole) {
    // Mode 1000 turns on press and release reports and 1006 selects their SGR form. Switching off
    // undoes both, in the reverse order.
    EXPECT_EQ(MouseReportingBytes(true), "\x1b[?1000h\x1b[?1006h");
    EXPECT_EQ(MouseReportingBytes(false), "\x1b[?1006l\x1b[?1000l");
}

// Row and column are the terminal's cells, counted from 0. Buttons are numbered as xterm does: 0
// left, 1 middle, 2 right.
MouseReport Press(int button, int row, int column) {
    MouseReport report;
    report.action = MouseAction::Press;
    report.button = button;
    report.row = row;
    report.column = column;
    return report;
}

// The cell is left at its default, as the wheel counter checked below depends on the direction and
// the layout only.
MouseReport Wheel(MouseAction action) {
    MouseReport report;
    report.action = action;
    return report;
}

constexpr PageLayout kWhole{false, 0};
constexpr PageLayout kShort{false, 1};  // 80 x 24: page row 1 left out
constexpr PageLayout kNotice{true, 0};

TEST(TerminalMouse, PressesGoToTheDriverOnThePageRowTheTerminalRowShows) {
    struct Case {
        MouseReport report;
        PageLayout layout;
        MouseButton button;
        int presses;
        int x, y;  // the driver's points
    };
    // A cell is 8 points each way. With page row 1 left out, terminal row 22 shows page row 23, so
    // a press at column 14 is at x 112, y 184. A press outside the page, or while the notice is
    // shown, must leave no count and no position.
    const Case cases[] = {
        {Press(0, 0, 0), kWhole, MouseButton::Left, 1, 0, 0},
        {Press(0, 23, 14), kWhole, MouseButton::Left, 1, 14 * 8, 23 * 8},
        {Press(0, 22, 14), kShort, MouseButton::Left, 1, 14 * 8, 23 * 8},  // the key bar, one row higher
        {Press(2, 24, 79), kWhole, MouseButton::Right, 1, 79 * 8, 24 * 8},
        {Press(2, 23, 79), kShort, MouseButton::Right, 1, 79 * 8, 24 * 8},
        {Press(0, 25, 3), kWhole, MouseButton::Left, 0, 0, 0},   // below the page
        {Press(0, 24, 3), kShort, MouseButton::Left, 0, 0, 0},
        {Press(0, 3, 80), kWhole, MouseButton::Left, 0, 0, 0},   // right of it
        {Press(0, 3, 3), kNotice, MouseButton::Left, 0, 0, 0},   // nothing shown
        {Press(1, 3, 3), kWhole, MouseButton::Left, 0, 0, 0},    // the middle button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.report.row) + "," + std::to_string(c.report.column));
        // A new driver for each case keeps presses from adding up across cases. It has to be
        // marked installed, since a driver is not by default and would ignore the report.
        MouseDriver driver;
        driver.installed = true;
        DeliverMouseReport(driver, c.report, c.layout);
        const MousePressReport got = MouseButtonPresses(driver, c.button);
        EXPECT_EQ(got.presses, c.presses);
        EXPECT_EQ(got.x, c.x);
        EXPECT_EQ(got.y, c.y);
        // The press must not be counted for the other button too. For the middle button this shows
        // that neither count moved.
        const MouseButton other = c.button == MouseButton::Left ? MouseButton::Right : MouseButton::Left;
        EXPECT_EQ(MouseButtonPresses(driver, other).presses, 0);
    }
}

TEST(TerminalMouse, WheelStepsReleasesAndTheUninstalledDriver) {
    MouseDriver driver;
    driver.installed = true;
    DeliverMouseReport(driver, Wheel(MouseAction::WheelDown), kWhole);
    DeliverMouseReport(driver, Wheel(MouseAction::WheelDown), kShort);
    DeliverMouseReport(driver, Wheel(MouseAction::WheelUp), kWhole);
    DeliverMouseReport(driver, Wheel(MouseAction::WheelUp), kNotice);
    // Two steps down and one up leave 1. The step up made under the notice is dropped; had it
    // counted, the result would be 0.
    EXPECT_EQ(MouseWheelCounter(driver), 1);
    MouseReport release = Press(0, 3, 3);
    release.action = MouseAction::Release;
    // The cell and button are those of a left press that would count, so the action alone decides
    // here.
    for (const MouseAction action : {MouseAction::Release, MouseAction::Motion, MouseAction::Other}) {
        release.action = action;
        DeliverMouseReport(driver, release, kWhole);
    }
    EXPECT_EQ(MouseButtonPresses(driver, MouseButton::Left).presses, 0);

    MouseDriver none;  // --no-mouse, or a terminal that was not asked
    DeliverMouseReport(none, Press(0, 3, 3), kWhole);
    DeliverMouseReport(none, Wheel(MouseAction::WheelDown), kWhole);
    EXPECT_EQ(MouseButtonPresses(none, MouseButton::Left).presses, 0);
    EXPECT_EQ(MouseWheelCounter(none), 0);
}

}  // namespace
}  // namespace korvel
