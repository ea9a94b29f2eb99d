// Number and text conversions shared by every subsystem.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// The decimal digits of n, after a blank when n is not negative, else "-".
std::string NumberText(long n);

// The number a text begins with after its leading blanks (digits, an
// optional sign and decimal point); 0 when it begins with none.
double TextNumber(std::string_view text);

// A fraction to an integer: to the nearest, halves to the even neighbour.
long RoundHalfEven(double value);

// The column where a centred text of this length starts: 40 - length / 2,
// rounded as above.
int CentredColumn(int length);

}  // namespace korvel
