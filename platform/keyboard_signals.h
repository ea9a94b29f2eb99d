// The signals the terminal's keys send when its modes let them: Ctrl+C
// (SIGINT), Ctrl+\ (SIGQUIT) and Ctrl+Z (SIGTSTP).  While the menu runs
// those keys are plain keys; but giving the terminal back turns them into
// signals again, and a key typed in the moment between that and the end
// of the program would end it (or stop it) after its outcome was decided:
// a launch that wrote TEMP.BAT would end with 130 instead of 0.
#pragma once

namespace korvel {

// Holds the keyboard's signals (blocks them) for the rest of the process.
// Called once the run's outcome is decided, before the terminal is given
// back: a held signal is never delivered, since nothing releases it and
// the process ends, so no key can change the outcome any more.  Signals
// from outside (a hang-up, TERM, a kill) still end the program.
void HoldKeyboardSignals();

}  // namespace korvel
