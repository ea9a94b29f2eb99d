// The keyboard and lock-key routines: keys with their scan codes from the
// BIOS buffer, the lock states in the BIOS keyboard flag byte, and the
// mouse driver's button presses.  True is -1, false 0.
//
// With mouse nonzero and a mouse driver present, the key routines also
// give the presses of the left and the right button since the mouse was
// last asked; with mouse 0 the counts are 0 and the driver is not asked.
// Where the last press was, and the wheel's steps, are asked for apart.
#pragma once

#include "platform/pc.h"

namespace korvel {

void WaitKey(Pc& pc, int mouse, int& ascii, int& scan, int& left, int& right);
void PollKey(Pc& pc, int mouse, int& ascii, int& scan, int& left, int& right);
void GetLockKeys(const Pc& pc, int& ins, int& caps, int& num, int& scroll);
void SetLockKeys(Pc& pc, int ins, int caps, int num, int scroll);

// Polls once, listening to the mouse: true when a key (which is taken) or
// a press of either button came.  For the screens that wait for any key.
bool KeyOrPressCame(Pc& pc);

// Where the last press of a button (0 left, 1 right) was, as a screen row
// and column (from 1); 0 and 0 without a mouse.
void GetMousePress(Pc& pc, int button, int& row, int& column);
// The wheel's steps since the last query: positive towards the user.
void GetMouseWheel(Pc& pc, int& steps);
// Forgets the presses and wheel steps counted so far, as asking for them
// does: what was done while the program did not listen is not taken later.
void ForgetMouseEvents(Pc& pc);

}  // namespace korvel
