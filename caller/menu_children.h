// What `menu` runs, korvel and the selection's batch file, each in a
// process group of its own: started, waited for while the served signals are
// taken, and a selection's group ended whole, so that nothing a selection
// started outlives it.  menu is the subreaper of what they start, so the
// orphans of a selection are its children and are reaped by it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "caller/menu_signals.h"
#include "caller/menu_terminal.h"

namespace korvel {

using Clock = std::chrono::steady_clock;
using WallClock = std::chrono::system_clock;

// How long a selection's group gets after SIGHUP before SIGKILL.
inline constexpr std::chrono::milliseconds kGroupHangupGrace{1000};

// Makes menu the subreaper of what its programs start.
void AdoptOrphans();

struct Program {
    pid_t pid = -1;
    pid_t group = -1;  // its process group's id
};

struct ProgramStart {
    std::vector<std::string> argv;  // argv[0] the program's path
    pid_t group = 0;                // the process group to join, 0: one of its own
};

// Starts the program in a process group of its own (or the one it is to
// join), the terminal's foreground one when menu holds the terminal, with
// the mask menu was started with and Ctrl+C and Ctrl+\ at their default
// meaning.  pid -1 and errno set when it could not start.
Program StartProgram(const ProgramStart& start, const SignalWatch& watch, const TerminalHold& hold);

// Runs body in a child process of menu's, in a process group of its own
// (or the one it is to join) as StartProgram starts a program; body's return is the child's exit
// status.  pid -1 and errno set
// when it could not start.
Program StartChild(const std::function<int()>& body, pid_t group, const SignalWatch& watch, const TerminalHold& hold);

// Whether any process is left in the process group.
bool GroupAlive(pid_t group);

enum class WaitOutcome { Ended, Signal, Idle };

struct Waited {
    WaitOutcome how = WaitOutcome::Ended;
    int status = 0;  // its exit status, 128 + n when signal n ended it
    int signal = 0;  // the ending signal that came, for WaitOutcome::Signal
};

// While a selection runs: the count of --selection-idle-logout, from the
// terminal's input time (or the selection's start when it is later).
struct IdleLimit {
    long seconds = 0;  // 0: none
    WallClock::time_point started;
};

// Waits until the program ends, an ending signal comes, or the idle limit
// has passed.  A stop of the program by the keyboard is passed up to the
// shell that started menu where there is one (menu stops too, and
// continues the program when it is continued), else undone at once, as the
// kernel undoes it for a group that no shell can continue.
Waited WaitForProgram(const Program& program, const SignalWatch& watch, const TerminalHold& hold, IdleLimit idle);

struct GroupEnd {
    int status = -1;  // the program's, when it ended meanwhile
    int signal = 0;   // the first ending signal that came meanwhile
};

// Sends signal (and SIGCONT, so that a stopped one takes it) to what is
// left of the program's group, waits for it to end, and after
// kGroupHangupGrace sends SIGKILL.  The program itself may have ended
// and been reaped already (programReaped); the group may outlive it.
GroupEnd EndGroup(const Program& program, bool programReaped, int signal, const SignalWatch& watch);

}  // namespace korvel
