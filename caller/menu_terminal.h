// The terminal while `menu` runs its programs.  Each program runs in a
// process group of its own, made the terminal's foreground group while it
// runs, so that the keyboard's signals reach it and nothing else, and the
// terminal comes back to menu with the modes it had when menu started
// before the next program starts.  All this only when the standard input
// is the terminal whose foreground menu holds; otherwise nothing is
// changed on it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>

namespace korvel {

struct TerminalHold {
    bool held = false;  // menu started in the terminal's foreground
    termios modes{};    // as they were then
};

// Notes the terminal's modes when menu holds its foreground.
TerminalHold HoldTerminal();

// Takes the foreground back from a program's group and sets the modes
// menu started with again.
void TakeTerminalBack(const TerminalHold& hold);

// Takes the foreground back and leaves the modes as the program left them:
// between the programs of one selection, whose lines may set modes for
// the lines after them.
void TakeForegroundBack(const TerminalHold& hold);

// When a key last reached the terminal on the standard input, as `w`
// shows it: the terminal's access time, which the kernel moves when a
// program reads input (at most every 8 seconds).  nullopt without one.
std::optional<std::chrono::system_clock::time_point> TerminalInputTime();

// Whether a shell with job control started menu: one that can continue it
// once it stops (menu's process group is not orphaned).
bool UnderJobControl();

}  // namespace korvel
