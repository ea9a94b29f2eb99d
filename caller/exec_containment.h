// Containment of a selection's programs: the kernel's Landlock rule sets,
// through which a process gives up the right to execute any file but the
// ones it names, for itself and everything it starts.
#pragma once

namespace korvel {

// The Landlock ABI version this kernel offers, 0 where it has none (an
// older kernel, or Landlock switched off).
int LandlockAbiVersion();

}  // namespace korvel
