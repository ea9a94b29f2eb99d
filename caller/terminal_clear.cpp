/*
 * Builds the clear sequence in memory from the terminal's description, then writes it to the
 * descriptor.
 */
#include "caller/terminal_clear.h"

#include <termios.h>

#include "platform/terminal_output.h"
#include "platform/terminal_terminfo.h"

namespace korvel {

void ClearTerminalScreen(int fd) {
    TerminalDescription description = ReadTerminalDescription();
    termios modes{};
    // Padding depends on the line's speed; when fd is no terminal, the description's baud stays.
    if (tcgetattr(fd, &modes) == 0) description.padding.baud = BaudOfSpeed(static_cast<unsigned>(cfgetospeed(&modes)));
    TerminalOutput out;
    AppendPadded(out, description.clearScreen, description.padding, description.statedRows);
    WriteOutput(fd, out);
}

}  // namespace korvel
