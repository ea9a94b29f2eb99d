#include "shell/password_input.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

// Wipes bytes of a secret's storage that are given up.
void Wipe(char* from, std::size_t count) {
    volatile char* cell = from;
    for (std::size_t i = 0; i < count; ++i) cell[i] = '\0';
}

// Reads up to the first LF into one buffer made at its full size at once,
// so that no copy of the secret is left in storage given back; at most
// longestBytes + 1 bytes, the last telling a line that is too long.
PasswordRead ReadBoundedLine(std::size_t longestBytes, std::string& line) {
    std::string buffer(longestBytes + 1, '\0');
    std::size_t got = 0;
    std::size_t end = std::string::npos;
    while (end == std::string::npos && got < buffer.size()) {
        const ssize_t n = read(STDIN_FILENO, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Wipe(buffer.data(), got);
            return PasswordRead::Failed;
        }
        if (n == 0) break;
        const auto* found = static_cast<const char*>(std::memchr(buffer.data() + got, '\n', static_cast<std::size_t>(n)));
        got += static_cast<std::size_t>(n);
        if (found) end = static_cast<std::size_t>(found - buffer.data());
    }
    if (end == std::string::npos && got == buffer.size()) {
        Wipe(buffer.data(), got);
        return PasswordRead::TooLong;
    }
    if (end == std::string::npos) {
        if (got == 0) return PasswordRead::NoInput;
        end = got;  // a last line without its end
    }
    if (end > 0 && buffer[end - 1] == '\r') --end;
    Wipe(buffer.data() + end, got - end);
    buffer.resize(end);
    line.swap(buffer);
    return PasswordRead::Line;
}

}  // namespace

PasswordRead ReadPasswordLine(std::size_t longestBytes, std::string& line) {
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &savedModes) == 0;
    if (terminal) {
        termios quiet = savedModes;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        CatchEndingSignals(RestoreEchoAndEnd);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fputs("Password: ", stderr);
    }
    const PasswordRead read = ReadBoundedLine(longestBytes, line);
    if (terminal) {
        const int readError = errno;
        tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
        CatchEndingSignals(SIG_DFL);
        errno = readError;
    }
    return read;
}

}  // namespace korvel
