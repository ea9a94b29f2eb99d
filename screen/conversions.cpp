#include "screen/conversions.h"

#include <cctype>
#include <cstdlib>
#include <limits>

namespace korvel {

std::string NumberText(long n) {
    return (n < 0 ? "" : " ") + std::to_string(n);
}

namespace {

// Digits a double holds exactly, whatever they are.
constexpr std::size_t kExactDigits = 15;

// A sign and digits, as strtod reads them; a short one is added up here,
// exactly as strtod would give it, without strtod's first call, which
// costs the start (the menu's settings are such numbers) pages of the C
// library.
double WholeNumber(const std::string& number) {
    const bool sign = number[0] == '+' || number[0] == '-';
    if (number.size() - (sign ? 1 : 0) > kExactDigits) return std::strtod(number.c_str(), nullptr);
    long long value = 0;
    for (std::size_t i = sign ? 1 : 0; i < number.size(); ++i) value = value * 10 + (number[i] - '0');
    return number[0] == '-' ? -static_cast<double>(value) : static_cast<double>(value);
}

}  // namespace

double TextNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // Take the longest prefix of sign, digits and one decimal point.
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
            digits = true;
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    if (!point) return WholeNumber(number);
    return std::strtod(number.c_str(), nullptr);
}

// Done by hand: the maths library's lrint would be the only thing the
// program loads that library for.
long RoundHalfEven(double value) {
    // Beyond long's range, and for NaN, the answer is lrint's for a value it
    // cannot convert: the lowest long.  Converting such a value to long
    // would be undefined.
    constexpr double kLongLimit = 9223372036854775808.0;  // 2^63
    if (!(value > -kLongLimit && value < kLongLimit)) return std::numeric_limits<long>::min();
    long whole = static_cast<long>(value);  // towards zero
    const double rest = value - static_cast<double>(whole);
    const bool odd = (whole & 1) != 0;
    if (rest > 0.5 || (rest == 0.5 && odd)) ++whole;
    if (rest < -0.5 || (rest == -0.5 && odd)) --whole;
    return whole;
}

int CentredColumn(int length) {
    constexpr double kMiddleColumn = 40;
    return static_cast<int>(RoundHalfEven(kMiddleColumn - length / 2.0));
}

}  // namespace korvel
