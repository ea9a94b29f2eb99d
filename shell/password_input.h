// Reading a password from standard input for --password: on a terminal it
// is asked for on stderr and not echoed, and the terminal is left as the
// menu leaves it (terminal_signals.h): a signal that ends the program
// meanwhile puts its modes back first, a stop gives them back until the
// continue.
#pragma once

#include <cstddef>
#include <string>

namespace korvel {

// What reading the line came to.
enum class PasswordRead { Line, NoInput, TooLong, Failed };

// One line of standard input into line, without its line end (LF, or CR
// LF).  At most longestBytes + 1 bytes are read, whatever the input is (a
// pipe without a line end, /dev/zero): a line longer than longestBytes is
// TooLong and line stays empty.  NoInput when the input ends before a
// line; Failed when a read fails (errno tells why).
PasswordRead ReadPasswordLine(std::size_t longestBytes, std::string& line);

}  // namespace korvel
