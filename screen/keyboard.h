// The keyboard and lock-key routines: keys with their scan codes from the
// BIOS buffer, and the lock states in the BIOS keyboard flag byte.
// True is -1, false 0.  No mouse is ever switched on, so the button counts
// are always 0.
#pragma once

#include "platform/pc.h"

namespace korvel {

void WaitKey(Pc& pc, int mouse, int& ascii, int& scan, int& left, int& right);
void PollKey(Pc& pc, int mouse, int& ascii, int& scan, int& left, int& right);
void GetLockKeys(const Pc& pc, int& ins, int& caps, int& num, int& scroll);
void SetLockKeys(Pc& pc, int ins, int caps, int num, int scroll);

}  // namespace korvel
