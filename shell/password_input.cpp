#include "shell/password_input.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/terminal_signals.h"

namespace korvel {

namespace {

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
    termios modesBefore{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &modesBefore) == 0;
    if (terminal) {
        termios quiet = modesBefore;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        // The menu's own way of leaving the terminal: every ending signal,
        // a stop and a continue keep the echo right.
        TakeOverSignals(modesBefore);
        TakeOverLateSignals();
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        NoteProgramModes(quiet);
        std::fputs("Password: ", stderr);
    }
    const PasswordRead read = ReadBoundedLine(longestBytes, line);
    if (terminal) {
        const int readError = errno;
        GiveTerminalBack();
        ReleaseSignals();
        errno = readError;
    }
    return read;
}

}  // namespace korvel
