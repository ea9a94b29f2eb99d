// Ends and stops that come from outside the terminal host's own code:
// signals, and a terminal that has gone away.
//
// While the terminal is taken, every signal whose default action ends the
// process gives the terminal back (its modes before, the leaving bytes)
// and ends with 128 + the signal number; a crash signal is re-raised after
// that, so it still ends as that signal.  A stop (SIGTSTP) gives the
// terminal back before the process stops, and a continue (SIGCONT, after
// any stop, SIGSTOP too) puts the program's modes back at once and asks
// for the whole screen to be drawn again.  SIGXFSZ is ignored, so that a
// file-size limit reaches the write as an error (EFBIG) instead of ending
// the program with a half-written file.  A resize (SIGWINCH) is noted for
// the host to take; it is held back except while the host waits for input,
// so that a wait never misses one.  A signal that was ignored when the
// terminal was taken stays ignored where ignoring it is the caller's choice
// to keep: a stop (a shell without job control) and a resize.
#pragma once

#include <termios.h>

#include <string_view>

namespace korvel {

// Before the terminal is changed: the modes to give back, and the
// handlers of a fault in the program.
void TakeOverSignals(const termios& modesBefore);
// The handlers of the signals from outside, some fifty with the real-time
// ones, are installed once the first page is shown, so that it is shown
// sooner; until then those signals are held back, and one that comes
// meanwhile arrives as soon as its handler is in place.  A resize and the
// real-time signals stay held back but for the waits.
void TakeOverLateSignals();
// After the program's modes (raw, no echo) are set: what a continue puts back.
void NoteProgramModes(const termios& programModes);
// The bytes a leaving writes (reset attributes, show the cursor, place it
// below the page); kept for the handlers, which may not allocate.
void SetLeavingBytes(std::string_view bytes);
// Writes the leaving bytes and gives the modes back, once; async-signal-safe.
void GiveTerminalBack();
// Puts the handlers back as they were; the terminal is no longer taken.
void ReleaseSignals();

// True once after each continue: the screen is to be drawn whole again.
bool TakeContinued();
// True once after each resize.
bool TakeResized();

// How a wait for input ended.
enum class InputWait { Ready, TimedOut, Interrupted, Gone };
// Waits up to timeoutMs for input on fd (0: only looks, negative: as long
// as none comes), a signal (a resize, a continue) ending it sooner; Gone
// when the input has ended for good: the terminal hung up or vanished.
InputWait WaitForInput(int fd, int timeoutMs);

// Ends as a hang-up ends: the terminal given back, status 128 + SIGHUP,
// nothing more written.
[[noreturn]] void EndAsHangUp();

// For the whole run: SIGXFSZ ignored (see above).
void IgnoreFileSizeSignal();

}  // namespace korvel
