#include "screen/conversions.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace korvel {

std::string NumberText(long n) {
    return (n < 0 ? "" : " ") + std::to_string(n);
}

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
    return digits ? std::strtod(number.c_str(), nullptr) : 0.0;
}

long RoundHalfEven(double value) {
    return std::lrint(value);  // the default rounding mode is to nearest, ties to even
}

int CentredColumn(int length) {
    constexpr double kMiddleColumn = 40;
    return static_cast<int>(RoundHalfEven(kMiddleColumn - length / 2.0));
}

}  // namespace korvel
