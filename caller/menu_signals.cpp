/*
 * Takes signals by waiting for them instead of through handlers. BlockServedSignals has to run
 * first, as sigtimedwait relies on the signals being blocked; the SignalWatch it returns is what
 * the waiting functions work from. EndAsSignalEnds finally lets the process die of a given signal.
 */
#include "caller/menu_signals.h"

#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>

namespace korvel {

namespace {

// The signals whose default is to end a program, the keyboard's apart;
// the real-time ones are added from SIGRTMIN to SIGRTMAX.
constexpr std::array kEndingSignals = {SIGHUP,  SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM,
                                       SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSYS,  SIGABRT,
                                       SIGILL,  SIGTRAP, SIGBUS,  SIGFPE,  SIGSEGV, SIGSTKFLT};
constexpr std::array kOtherServedSignals = {SIGINT, SIGQUIT, SIGCHLD, SIGTTOU, SIGTTIN};

// Passing no new action only queries the current one, so the answer holds for the start only while
// nothing has changed the dispositions yet.
bool IgnoredAtStart(int signal) {
    struct sigaction action {};
    return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

void AddEnding(SignalWatch& watch, int signal) {
    // Left out of both sets, so a SIGHUP ignored under nohup is neither blocked nor taken as an
    // ending.
    if (IgnoredAtStart(signal)) return;
    sigaddset(&watch.endings, signal);
    sigaddset(&watch.served, signal);
}

}  // namespace

SignalWatch BlockServedSignals() {
    SignalWatch watch;
    sigemptyset(&watch.served);
    sigemptyset(&watch.endings);
    for (const int signal : kEndingSignals) AddEnding(watch, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) AddEnding(watch, signal);
    for (const int signal : kOtherServedSignals) sigaddset(&watch.served, signal);
    sigprocmask(SIG_BLOCK, &watch.served, &watch.original);
    return watch;
}

int NextSignal(const SignalWatch& watch, std::chrono::milliseconds timeout) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    // The nanosecond field must stay below one second, hence the split: 1500 ms becomes 1 s and
    // 500000000 ns.
    const timespec wait = {static_cast<std::time_t>(seconds.count()),
                           static_cast<long>(std::chrono::nanoseconds(timeout - seconds).count())};
    while (true) {
        const int signal = sigtimedwait(&watch.served, nullptr, &wait);
        if (signal > 0) return signal;
        // An interrupted wait starts again with the full timeout; a timeout or another error gives
        // 0.
        if (errno != EINTR) return 0;
    }
}

bool IsEndingSignal(const SignalWatch& watch, int signal) { return sigismember(&watch.endings, signal) == 1; }

int ArrivedEndingSignal(const SignalWatch& watch) {
    // A zero timeout only polls. Served signals that end nothing, such as SIGCHLD, are taken and
    // dropped on the way.
    for (int signal = NextSignal(watch, {}); signal != 0; signal = NextSignal(watch, {}))
        if (IsEndingSignal(watch, signal)) return signal;
    return 0;
}

void EndAsSignalEnds(int number) {
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(number, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    // If the signal is blocked it stays pending here and strikes when the next call unblocks it.
    kill(getpid(), number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + number);
}

std::string SignalName(int signal) {
    if (signal >= SIGRTMIN && signal <= SIGRTMAX) {
        const int fromMax = SIGRTMAX - signal;
        const int fromMin = signal - SIGRTMIN;
        // Counts from the nearer end. With a range of 34 to 64, 36 is RTMIN+2 and 50 is RTMAX-14.
        if (fromMin <= fromMax) return fromMin == 0 ? "RTMIN" : "RTMIN+" + std::to_string(fromMin);
        return fromMax == 0 ? "RTMAX" : "RTMAX-" + std::to_string(fromMax);
    }
    const char* name = sigabbrev_np(signal);
    return name != nullptr ? name : std::to_string(signal);
}

}  // namespace korvel
