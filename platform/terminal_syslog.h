// The terminal host's system log: messages go out through syslog(3) with
// the ident korvel and the facility authpriv, the one for records of who
// was let in and who was refused, each with the process number.
#pragma once

#include <string>

#include "platform/host.h"

namespace korvel {

void SendToSyslog(LogLevel level, const std::string& message);

}  // namespace korvel
