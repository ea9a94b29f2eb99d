// Where the program was started on the host: the directory that becomes the
// current directory of drive C:.
#pragma once

#include <optional>
#include <string>

namespace korvel {

// The process's current directory, however long; nothing when it cannot
// be read (errno tells why).
std::optional<std::string> HostWorkingDirectory();

}  // namespace korvel
