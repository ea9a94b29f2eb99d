// Waiting for keys under the idle logout: every wait for a key serves the
// host through ServeKeyboard, so that the time without a key is measured
// wherever the program waits (the menu, a pop-up, a prompt, the master
// lock, a blanked screen).
#pragma once

#include "platform/pc.h"

namespace korvel {

// Starts the count of pc.idle from now.
void StartIdleCount(Pc& pc);

// Serves the host (see Host::pump, with mayWait); a key, a mouse press or
// a wheel step that arrives starts the count again, and once the limit has
// passed without one and none is waiting, pc.idle.expire is called.
void ServeKeyboard(Pc& pc);

}  // namespace korvel
