#include "caller/login_terminal.h"

#include <term.h>
#include <unistd.h>

namespace korvel {

namespace {
constexpr int kTerminfoOk = 0;  // what setupterm answers when it found the description
}  // namespace

bool TerminalTypeKnown(const std::string& type) {
    if (type.empty()) return false;
    int error = 0;
    // With an error pointer setupterm reports instead of printing and ending.
    if (setupterm(type.c_str(), STDOUT_FILENO, &error) != kTerminfoOk) return false;
    del_curterm(cur_term);
    return error == 1;
}

}  // namespace korvel
