/*
 * Captures whether standard input is a terminal whose foreground this process group holds, with
 * its modes; the restoring calls do nothing without such a capture.
 */
#include "caller/menu_terminal.h"

#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

TerminalHold HoldTerminal() {
    TerminalHold hold;
    // Tested in this order, so modes is filled only when the group is in the foreground.
    hold.held = isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp() &&
                tcgetattr(STDIN_FILENO, &hold.modes) == 0;
    return hold;
}

// SIGTTOU is blocked, so that a group in the background may do this.
void TakeForegroundBack(const TerminalHold& hold) {
    if (hold.held) tcsetpgrp(STDIN_FILENO, getpgrp());
}

void TakeTerminalBack(const TerminalHold& hold) {
    if (!hold.held) return;
    TakeForegroundBack(hold);
    tcsetattr(STDIN_FILENO, TCSANOW, &hold.modes);
}

std::optional<std::chrono::system_clock::time_point> TerminalInputTime() {
    struct stat info {};
    if (!isatty(STDIN_FILENO) || fstat(STDIN_FILENO, &info) != 0) return std::nullopt;
    const auto since = std::chrono::seconds(info.st_atim.tv_sec) + std::chrono::nanoseconds(info.st_atim.tv_nsec);
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

bool UnderJobControl() {
    if (getsid(0) == getpid()) return false;
    const pid_t parent = getppid();
    // A shell with job control gives each job its own group; a parent in the same group would stop
    // along with menu.
    return getsid(parent) == getsid(0) && getpgid(parent) != getpgrp();
}

}  // namespace korvel
