// The mouse driver of the emulated PC, as interrupt 33h answers a program:
// whether one is installed, the presses of each button counted since the
// program last asked (function 5, which also says where the last press
// was and starts the count again), and the wheel's steps since last asked
// (the wheel counter that drivers with a wheel report from function 3).
// A host fills it as the mouse is used; the keyboard routines read it.
//
// Positions are in the driver's virtual screen: in the 80 x 25 text modes
// 640 x 200 points, a character cell 8 x 8 of them, counted from 0.
#pragma once

#include <array>

namespace korvel {

inline constexpr int kMouseCellPoints = 8;

enum class MouseButton { Left = 0, Right = 1 };
inline constexpr int kMouseButtons = 2;

struct MouseButtonCount {
    int presses = 0;
    int lastX = 0;  // where the last press was
    int lastY = 0;
};

struct MouseDriver {
    bool installed = false;  // interrupt 33h leads to a driver
    std::array<MouseButtonCount, kMouseButtons> buttons{};
    int wheelSteps = 0;  // towards the user (down) positive, away negative
};

// Function 15h: the size of the driver's state buffer; 0 when none is installed.
int MouseStateSize(const MouseDriver& driver);

// Function 5: what one button did since the last call.
struct MousePressReport {
    int presses = 0;
    int x = 0;
    int y = 0;
};
MousePressReport MouseButtonPresses(MouseDriver& driver, MouseButton button);

// Function 3's wheel counter: the steps since the last call.
int MouseWheelCounter(MouseDriver& driver);

// The host's side: a press at a cell (row and column from 0), a turn of the
// wheel.  Without a driver nothing is counted.
void PressMouseButton(MouseDriver& driver, MouseButton button, int row, int column);
void TurnMouseWheel(MouseDriver& driver, int steps);

}  // namespace korvel
