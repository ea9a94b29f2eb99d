// Writing to a file descriptor without stdio: for the terminal host's
// signal handlers, which may only make system calls, and for the
// companion's report to the calling script.
#pragma once

#include <string_view>

namespace korvel {

// Writes all of bytes, again after an interrupted or partial write; false
// when a write fails.  Safe in a signal handler.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace korvel
