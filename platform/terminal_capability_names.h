// The names of the standard terminfo capabilities, in the order the
// compiled format stores them: the flags, numbers and strings of a
// description's standard part are known by their place in these lists.
#pragma once

#include "platform/terminal_terminfo_file.h"

namespace korvel {

extern const TerminfoNames kStandardCapabilityNames;

}  // namespace korvel
