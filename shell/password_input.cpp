#include "shell/password_input.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <iostream>

namespace korvel {

namespace {

// The terminal's modes while a password is read without echo, so that an
// ending signal can put them back before the program goes.  A signal that
// was ignored when the program started stays ignored.
termios savedModes{};
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void RestoreEchoAndEnd(int signal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void CatchEndingSignals(void (*handler)(int)) {
    for (const int signal : kEndingSignals) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        if (before.sa_handler != SIG_IGN) std::signal(signal, handler);
    }
}

}  // namespace

std::optional<std::string> ReadPasswordLine() {
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &savedModes) == 0;
    if (terminal) {
        termios quiet = savedModes;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        CatchEndingSignals(RestoreEchoAndEnd);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fputs("Password: ", stderr);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
        CatchEndingSignals(SIG_DFL);
    }
    if (!read && line.empty()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace korvel
