#include "platform/terminal_signals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/descriptor_write.h"

namespace korvel {

namespace {

// Signals whose default action ends the process and that come from
// outside (a kill, a timer, a limit, a broken pipe): they end the program
// with 128 + the number once the terminal is given back.  The real-time
// signals, which end it too, are added at run time (their numbers are not
// constants).
constexpr std::array kEndingSignals = {
    SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Signals of a fault in the program itself: re-raised after the terminal
// is given back, so that they end as themselves (a core dump, a status the
// shell names).
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// A stop from the keyboard or another process: the terminal is given back
// first, and taken again by the continue.  Left alone when it was ignored
// (a shell without job control), so that it still cannot stop the menu.
constexpr int kStopSignal = SIGTSTP;
constexpr int kResizeSignal = SIGWINCH;
// poll answers that mean the input will never deliver again (what the
// terminal had not yet delivered goes with it).
constexpr short kInputGone = POLLHUP | POLLERR | POLLNVAL;

// What a handler needs to give the terminal back: the modes the terminal
// had before, the program's own modes, and the bytes that reset the
// attributes, show the cursor, end keypad mode and put the cursor below
// the page.  Prepared beforehand, since a handler may neither allocate nor
// read the description; two byte buffers, so that a signal never sees one half
// rewritten.
struct LeaveBytes {
    char bytes[256] = {};
    std::size_t length = 0;
};

struct LeaveState {
    volatile sig_atomic_t armed = 0;  // the terminal is taken
    termios modesBefore{};
    volatile sig_atomic_t programModesKnown = 0;
    termios programModes{};
    std::array<LeaveBytes, 2> buffers{};
    volatile sig_atomic_t current = 0;
    volatile sig_atomic_t continued = 0;
    volatile sig_atomic_t resized = 0;
};
LeaveState gLeave;

// A signal's action before the handler came, kept in as few bytes as
// it takes to put it back (the C library's signal set is 128 bytes, of
// which the kernel uses 8): the table for every signal stays within one
// page, which the first page's start touches anyway.
struct SavedAction {
    bool installed = false;
    int flags = 0;
    void (*handler)(int) = nullptr;  // the handler field, sa_sigaction's too
    std::uint64_t mask = 0;          // signal n as bit n - 1
};

SavedAction Saved(const struct sigaction& action) {
    SavedAction saved;
    saved.installed = true;
    saved.flags = action.sa_flags;
    saved.handler = action.sa_handler;
    for (int signal = 1; signal < NSIG && signal <= 64; ++signal)
        if (sigismember(&action.sa_mask, signal) == 1) saved.mask |= std::uint64_t{1} << (signal - 1);
    return saved;
}

void PutBack(int signal, const SavedAction& saved) {
    struct sigaction action {};
    action.sa_handler = saved.handler;
    action.sa_flags = saved.flags;
    sigemptyset(&action.sa_mask);
    for (int n = 1; n < NSIG && n <= 64; ++n)
        if ((saved.mask >> (n - 1)) & 1) sigaddset(&action.sa_mask, n);
    sigaction(signal, &action, nullptr);
}

std::array<SavedAction, NSIG> gSavedActions{};
// The signal mask before the terminal was taken, and the one a wait for
// input uses: the same, with a resize let through.  The signals the host
// itself holds back are the only ones it lets through again on leaving:
// a signal the program holds meanwhile (the keyboard's, once its outcome
// is decided: platform/keyboard_signals.h) stays held.
sigset_t gMaskBefore;
sigset_t gWaitMask;
sigset_t gMaskAdded;
// The signals from outside held back until their handlers are in place,
// and let through for good then.  A leaving before that leaves them held:
// the program is ending, and the keyboard's signals that it held
// meanwhile must stay held.
sigset_t gMaskReleasedLate;
bool gMaskTaken = false;

// Async-signal-safe: only write and tcsetattr.
void WriteLeaving() {
    const LeaveBytes& leaving = gLeave.buffers[gLeave.current];
    std::atomic_signal_fence(std::memory_order_acquire);
    WriteAll(STDOUT_FILENO, std::string_view(leaving.bytes, leaving.length));
    tcsetattr(STDIN_FILENO, TCSADRAIN, &gLeave.modesBefore);
}

void OnEndingSignal(int signal) {
    GiveTerminalBack();
    _exit(128 + signal);
}

void OnCrashSignal(int signal) {
    GiveTerminalBack();
    ::signal(signal, SIG_DFL);
    raise(signal);  // delivered with its default action when the handler returns
}

// The program's modes come back at once, before the next poll, so that
// keys typed right after the continue are not echoed.  Only in the
// foreground: a program continued in the background leaves the terminal
// to the shell.
void OnContinue(int) {
    const int savedErrno = errno;
    if (gLeave.armed && gLeave.programModesKnown && tcgetpgrp(STDIN_FILENO) == getpgrp())
        tcsetattr(STDIN_FILENO, TCSANOW, &gLeave.programModes);
    gLeave.continued = 1;
    errno = savedErrno;
}

// Gives the terminal back, stops as the signal's default action would, and
// when continued puts this handler back and takes the terminal again.  The
// continue's own handler does that too, once this one returns; it is done
// here as well because the system does not stop a process group that no
// shell controls (an orphaned one), and then no continue follows.
void OnStopSignal(int signal) {
    const int savedErrno = errno;
    if (gLeave.armed) WriteLeaving();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    struct sigaction own {};
    sigaction(signal, &standard, &own);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    raise(signal);                              // pending: this handler blocks it
    sigprocmask(SIG_UNBLOCK, &only, nullptr);  // the process stops here
    sigaction(signal, &own, nullptr);
    OnContinue(SIGCONT);
    errno = savedErrno;
}

void OnResize(int) { gLeave.resized = 1; }

void Install(int signal, void (*handler)(int)) {
    if (signal <= 0 || signal >= NSIG || gSavedActions[static_cast<std::size_t>(signal)].installed) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    struct sigaction before {};
    if (sigaction(signal, &action, &before) == 0) gSavedActions[static_cast<std::size_t>(signal)] = Saved(before);
}

// As Install, but a signal that was ignored stays ignored: the handler
// found SIG_IGN in its place and is taken out again.
void InstallUnlessIgnored(int signal, void (*handler)(int)) {
    Install(signal, handler);
    SavedAction& saved = gSavedActions[static_cast<std::size_t>(signal)];
    if (!saved.installed || saved.handler != SIG_IGN) return;
    PutBack(signal, saved);
    saved.installed = false;
}

}  // namespace

void TakeOverSignals(const termios& modesBefore) {
    gLeave.modesBefore = modesBefore;
    gLeave.programModesKnown = 0;
    gLeave.buffers[gLeave.current].length = 0;
    gLeave.continued = 0;
    gLeave.resized = 0;
    std::atomic_signal_fence(std::memory_order_release);
    gLeave.armed = 1;
    // Until their handlers are in place (TakeOverLateSignals) the signals
    // from outside are held back, so that none finds the terminal taken
    // and no handler to give it back; a resize and the real-time signals
    // stay held back but for the waits after that.
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kEndingSignals) sigaddset(&held, signal);
    sigaddset(&held, kStopSignal);
    sigaddset(&held, SIGCONT);
    sigaddset(&held, kResizeSignal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&held, signal);
    gMaskTaken = sigprocmask(SIG_BLOCK, &held, &gMaskBefore) == 0;
    gWaitMask = gMaskBefore;
    sigemptyset(&gMaskAdded);
    sigemptyset(&gMaskReleasedLate);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&held, signal) != 1 || sigismember(&gMaskBefore, signal) != 0) continue;
        sigdelset(&gWaitMask, signal);
        const bool heldInWaits = signal == kResizeSignal || (signal >= SIGRTMIN && signal <= SIGRTMAX);
        sigaddset(heldInWaits ? &gMaskAdded : &gMaskReleasedLate, signal);
    }
    // A fault cannot be held back: its handlers come at once.
    for (int signal : kCrashSignals) Install(signal, OnCrashSignal);
}

void TakeOverLateSignals() {
    for (int signal : kEndingSignals) Install(signal, OnEndingSignal);
    InstallUnlessIgnored(kStopSignal, OnStopSignal);
    Install(SIGCONT, OnContinue);
    InstallUnlessIgnored(kResizeSignal, OnResize);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) Install(signal, OnEndingSignal);
    if (gMaskTaken) sigprocmask(SIG_UNBLOCK, &gMaskReleasedLate, nullptr);
}

void NoteProgramModes(const termios& programModes) {
    gLeave.programModes = programModes;
    std::atomic_signal_fence(std::memory_order_release);
    gLeave.programModesKnown = 1;
}

void SetLeavingBytes(std::string_view bytes) {
    const int next = 1 - gLeave.current;
    LeaveBytes& leaving = gLeave.buffers[static_cast<std::size_t>(next)];
    leaving.length = std::min(bytes.size(), sizeof leaving.bytes);
    std::memcpy(leaving.bytes, bytes.data(), leaving.length);
    // The bytes are complete before a signal handler can take the buffer:
    // without the fence the compiler may move the copy past the switch.
    std::atomic_signal_fence(std::memory_order_release);
    gLeave.current = next;
}

void GiveTerminalBack() {
    if (!gLeave.armed) return;
    gLeave.armed = 0;
    WriteLeaving();
}

void ReleaseSignals() {
    gLeave.armed = 0;
    for (int signal = 1; signal < NSIG; ++signal) {
        SavedAction& saved = gSavedActions[static_cast<std::size_t>(signal)];
        if (!saved.installed) continue;
        PutBack(signal, saved);
        saved.installed = false;
    }
    if (gMaskTaken) sigprocmask(SIG_UNBLOCK, &gMaskAdded, nullptr);
    gMaskTaken = false;
}

bool TakeContinued() {
    if (!gLeave.continued) return false;
    gLeave.continued = 0;
    return true;
}

bool TakeResized() {
    if (!gLeave.resized) return false;
    gLeave.resized = 0;
    return true;
}

InputWait WaitForInput(int fd, int timeoutMs) {
    pollfd input{fd, POLLIN, 0};
    const timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    const int ready = ppoll(&input, 1, timeoutMs < 0 ? nullptr : &timeout, gMaskTaken ? &gWaitMask : nullptr);
    if (ready < 0) return errno == EINTR ? InputWait::Interrupted : InputWait::Gone;
    if (ready == 0) return InputWait::TimedOut;
    return (input.revents & kInputGone) != 0 ? InputWait::Gone : InputWait::Ready;
}

void EndAsHangUp() {
    GiveTerminalBack();
    _exit(128 + SIGHUP);
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

}  // namespace korvel
