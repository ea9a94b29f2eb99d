// Reading a password from standard input for --password: on a terminal it
// is asked for on stderr and not echoed, and a signal that ends the program
// meanwhile puts the terminal's echo back first.
#pragma once

#include <optional>
#include <string>

namespace korvel {

// One line of standard input, without its line end; nothing at the end of
// the input.
std::optional<std::string> ReadPasswordLine();

}  // namespace korvel
