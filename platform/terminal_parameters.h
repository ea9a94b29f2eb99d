// A terminfo capability's parameter code: checked before it is run, and run.
//
// A parameterised string (cup, setaf ...) is a small stack program: %p1
// pushes the first parameter, %d pops a number and prints it, %s pops a
// string.  The interpreter that runs it trusts the description: a %s on a
// number, or more pops than pushes, reads what was never passed and may
// crash.  A description can come from anywhere (TERMINFO, ~/.terminfo), so
// each string is checked for its use first: every operation known, only
// numbers, the parameters it names among those it is given, each of them
// used, and the stack never popped below empty or grown past the
// interpreter's.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace korvel {

// Whether a capability must use each of its parameters (cup, setaf) or
// may leave some out (sgr, whose nine switches a terminal may lack).
enum class ParameterUse { Each, Some };

// Whether capability is a parameterised string that takes count numeric
// parameters (1 to 9), each of them or some as use says, in a form that
// cannot pop what was never pushed.
bool TakesNumbers(std::string_view capability, int count, ParameterUse use = ParameterUse::Each);

// The bytes of a parameterised string run with the numbers given, as the
// curses library's tparm runs it (its static variables, %PA to %PZ, kept
// from one run to the next).  Meant for a string that TakesNumbers
// passed for that many numbers (checked once, when the description is
// read); any other string runs without harm to the program, to bytes of
// no use.
std::string RunParameters(std::string_view capability, std::initializer_list<int> numbers);

}  // namespace korvel
