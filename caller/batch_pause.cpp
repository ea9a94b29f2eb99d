#include "caller/batch_pause.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace korvel {

namespace {

// The modes to give back if a signal ends the wait.
termios savedModes{};
int pausedFd = -1;

constexpr std::array kEndingSignals = {SIGHUP, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};

extern "C" void RestoreAndEnd(int signal) {
    tcsetattr(pausedFd, TCSANOW, &savedModes);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// One key: every byte that arrives in one read, so that a key that sends a
// sequence (an arrow key) is taken whole and leaves nothing for the next
// program.  Ctrl+C is a key here, as it is no signal in this mode.
void ReadOneKey(int fd) {
    std::array<char, 64> bytes;
    while (read(fd, bytes.data(), bytes.size()) < 0 && errno == EINTR) {
    }
}

}  // namespace

void PauseForKey(int fd) {
    std::fputs(kPausePrompt, stdout);
    std::fflush(stdout);
    if (isatty(fd) && tcgetattr(fd, &savedModes) == 0) {
        termios raw = savedModes;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        pausedFd = fd;
        std::array<struct sigaction, kEndingSignals.size()> before{};
        struct sigaction restore {};
        restore.sa_handler = RestoreAndEnd;
        sigemptyset(&restore.sa_mask);
        // A signal ignored when korvel-batch started stays ignored.
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
            sigaction(kEndingSignals[i], nullptr, &before[i]);
            if (before[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &restore, nullptr);
        }
        if (tcsetattr(fd, TCSANOW, &raw) == 0) {
            ReadOneKey(fd);
            tcsetattr(fd, TCSANOW, &savedModes);
        }
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i) sigaction(kEndingSignals[i], &before[i], nullptr);
    }
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

}  // namespace korvel
