// The program's entry on a POSIX terminal: the emulated PC on the terminal
// host, started in the current directory with the arguments as its
// command tail.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/pc.h"
#include "platform/terminal_host.h"
#include "platform/working_directory.h"
#include "shell/KORVEL.h"
#include "shell/menu_check.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--check")
        return korvel::CheckMenuFiles(std::vector<std::string>(argv + 2, argv + argc));
    const std::optional<std::string> hostDirectory = korvel::HostWorkingDirectory();
    if (!hostDirectory) {
        std::perror("korvel: the current directory");
        return korvel::kExitFailure;
    }
    korvel::TerminalHost host;
    korvel::Pc pc(host);
    pc.setAdapter(!host.showsColour());
    pc.dos.commandTail = CommandTailOf(argc, argv);
    pc.dos.currentDirectory = korvel::DosDirectoryOf(host.driveRoot(), *hostDirectory);
    host.attach(pc);
    korvel::ProgramEnd end{korvel::kExitFailure};
    try {
        end = korvel::RunMenuShell(pc);
    } catch (const std::exception& failure) {
        host.restore();
        std::fprintf(stderr, "korvel: %s\n", failure.what());
        return korvel::kExitFailure;
    }
    host.restore();
    if (!end.diagnostic.empty()) std::fprintf(stderr, "%s\n", end.diagnostic.c_str());
    return end.status;
}
