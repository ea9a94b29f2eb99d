// What the terminal's description (terminfo) says, for the terminal host:
// kept apart because the description's names (lines, columns, bell ...)
// are macros that would clash with ordinary names elsewhere.
#pragma once

#include <string>

#include "platform/terminal_colours.h"

namespace korvel {

// What the terminal named by TERM allows: no description at all, no
// cursor addressing or no clear screen (a "dumb" terminal), or all the
// page needs.
enum class TerminalAbility { Unknown, CannotAddress, Usable };

// The terminal's description, read once without touching the terminal:
// its palette (Monochrome when NO_COLOR asks for it or the type is
// unknown) and what it allows.
struct TerminalDescription {
    TerminalPalette palette;
    TerminalAbility ability;
    bool hasMouseKey = false;  // kmous: the terminal reports the mouse
};
TerminalDescription ProbeTerminal();

// Right after curses has started: the page is to stay on the normal
// screen, so curses leaves the alternate one and never switches again.
// The cursor is hidden by the way.
void StayOnNormalScreen();

// The bytes that end the program's use of the terminal: attributes reset,
// line drawing and keypad mode off, the cursor shown at the start of row
// (from 0), followed by a line feed when scroll is set.
std::string LeavingSequence(int row, bool scroll);

// What the terminal host draws the page with, read once curses has started.
struct DrawingCodes {
    std::string resetAttributes;  // to the terminal's normal drawing, line drawing off
    std::string clearScreen;      // clears with the normal drawing and homes the cursor
    std::string altCharsetOn;     // line-drawing stand-ins on and off
    std::string altCharsetOff;
    bool lastCellScrolls = false;  // writing the bottom right cell scrolls the screen
};
DrawingCodes ReadDrawingCodes();

// The bytes that put the cursor at row and column (from 0).
std::string CursorAddress(int row, int column);

// What the description says a mouse report starts with (kmous), which
// curses takes for a key of its own; empty when it says nothing.
std::string MouseKeySequence();

}  // namespace korvel
