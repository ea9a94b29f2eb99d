/*
 * Retries getcwd with a doubled buffer, starting at 256 bytes, until the path fits; other errors
 * end the search.
 */
#include "platform/working_directory.h"

#include <unistd.h>

#include <cerrno>

namespace korvel {

std::optional<std::string> HostWorkingDirectory() {
    std::string buffer(256, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.c_str());
}

}  // namespace korvel
