// The signals `menu` serves.  They are blocked for the whole run and taken
// one at a time where the program waits (sigtimedwait), so a signal never
// lands between two steps: whenever it comes, the folder is removed and
// the terminal given back.  The programs menu starts get the mask and the
// dispositions menu was started with.
//
// Every signal whose default is to end a program ends menu, but the two of
// the keyboard (Ctrl+C, Ctrl+\), which are for the program in the
// terminal's foreground; a signal ignored when menu started stays ignored.
#pragma once

#include <signal.h>

#include <chrono>
#include <string>

namespace korvel {

struct SignalWatch {
    sigset_t served;    // what the waits take
    sigset_t endings;   // the ending signals among them
    sigset_t original;  // the mask menu was started with, for its programs
};

// Blocks the signals menu serves, and those that would stop it for using
// the terminal from the background (SIGTTOU, SIGTTIN).
SignalWatch BlockServedSignals();

// The next signal that arrives within timeout, 0 when none did.
int NextSignal(const SignalWatch& watch, std::chrono::milliseconds timeout);

bool IsEndingSignal(const SignalWatch& watch, int signal);

// Takes the served signals that have arrived: the first ending one among
// them, 0 when none.
int ArrivedEndingSignal(const SignalWatch& watch);

// Ends the program as signal ends one, without a core file; 128 + signal
// as the exit status should the signal not end it.
[[noreturn]] void EndAsSignalEnds(int signal);

// "HUP", "TERM", "RTMIN+2": the name as kill -l gives it.
std::string SignalName(int signal);

}  // namespace korvel
