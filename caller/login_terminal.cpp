/*
 * Counts a terminal type as known only when its terminfo description is found and also parses; one
 * that does not parse is unknown.
 */
#include "caller/login_terminal.h"

#include <optional>

#include "platform/terminal_capability_names.h"
#include "platform/terminal_terminfo_file.h"

namespace korvel {

bool TerminalTypeKnown(const std::string& type) {
    const std::optional<std::string> bytes = ReadTerminfoFile(type);
    return bytes && ParseTerminfo(*bytes, kStandardCapabilityNames).has_value();
}

}  // namespace korvel
