// The program's entry on a POSIX terminal: the emulated PC on the terminal
// host, started in the current directory with the arguments as its
// command tail.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/pc.h"
#include "platform/terminal_host.h"
#include "shell/KORVEL.h"

namespace {

// The arguments as DOS hands a program its command tail: each one after a blank.
std::string CommandTailOf(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        tail += ' ';
        tail += argv[i];
    }
    return tail;
}

bool CurrentHostDirectory(std::string& directory) {
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return false;
        buffer.resize(buffer.size() * 2);
    }
    directory = buffer.data();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string hostDirectory;
    if (!CurrentHostDirectory(hostDirectory)) {
        std::perror("korvel: the current directory");
        return korvel::kExitFailure;
    }
    korvel::TerminalHost host;
    korvel::Pc pc(host);
    pc.setAdapter(!host.showsColour());
    pc.dos.commandTail = CommandTailOf(argc, argv);
    pc.dos.currentDirectory = korvel::DosDirectoryOf(host.driveRoot(), hostDirectory);
    host.attach(pc);
    int status = korvel::kExitFailure;
    try {
        status = korvel::RunKorvel(pc);
    } catch (const std::exception& failure) {
        host.restore();
        std::fprintf(stderr, "korvel: %s\n", failure.what());
        return korvel::kExitFailure;
    }
    host.restore();
    return status;
}
