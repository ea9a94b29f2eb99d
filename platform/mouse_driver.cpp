/*
 * The host's calls add presses and wheel steps to counters that the program's reads return and
 * zero, so nothing is reported twice.
 */
#include "platform/mouse_driver.h"

#include <utility>

namespace korvel {

namespace {

// The driver's state buffer, as function 15h sizes it: the counts, the
// positions and the wheel.
constexpr int kStateBufferBytes = 64;

MouseButtonCount& CountOf(MouseDriver& driver, MouseButton button) {
    return driver.buttons[static_cast<std::size_t>(button)];
}

}  // namespace

int MouseStateSize(const MouseDriver& driver) {
    return driver.installed ? kStateBufferBytes : 0;
}

MousePressReport MouseButtonPresses(MouseDriver& driver, MouseButton button) {
    MouseButtonCount& count = CountOf(driver, button);
    // Only the count is zeroed; the position stays, so a second call with no press between reports
    // 0 presses at the old place.
    return {std::exchange(count.presses, 0), count.lastX, count.lastY};
}

int MouseWheelCounter(MouseDriver& driver) {
    return std::exchange(driver.wheelSteps, 0);
}

void PressMouseButton(MouseDriver& driver, MouseButton button, int row, int column) {
    if (!driver.installed) return;
    MouseButtonCount& count = CountOf(driver, button);
    ++count.presses;
    // Column 10, row 3 gives x 80, y 24.
    count.lastX = column * kMouseCellPoints;
    count.lastY = row * kMouseCellPoints;
}

void TurnMouseWheel(MouseDriver& driver, int steps) {
    if (driver.installed) driver.wheelSteps += steps;
}

}  // namespace korvel
