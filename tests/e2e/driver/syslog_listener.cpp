// A stand-in for the system logger, for end-to-end tests: binds a datagram
// socket at the path given (the test's own /dev/log, in a mount namespace
// of its own) and writes each message it receives on a line of standard
// output as it arrives, until it is ended by a signal.
//   syslog_listener SOCKET
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: syslog_listener SOCKET\n");
        return 2;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(argv[1]) >= sizeof address.sun_path) {
        std::fprintf(stderr, "syslog_listener: the path is too long\n");
        return 2;
    }
    std::strcpy(address.sun_path, argv[1]);
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    unlink(argv[1]);
    if (socket < 0 || bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("syslog_listener");
        return 1;
    }
    std::array<char, 65536> message;
    for (;;) {
        const ssize_t got = recv(socket, message.data(), message.size(), 0);
        if (got < 0) continue;
        std::size_t length = static_cast<std::size_t>(got);
        while (length > 0 && (message[length - 1] == '\0' || message[length - 1] == '\n')) --length;
        std::fwrite(message.data(), 1, length, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}
