/*
 * Turns decimal digits into a number up to a given limit, or into nothing.
 */
#include "platform/seconds_text.h"

#include <string>

namespace korvel {

std::optional<long> SecondsOf(std::string_view text, long longest) {
    if (text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const std::size_t significant = text.find_first_not_of('0');
    if (significant == std::string_view::npos) return 0;
    const std::string digits(text.substr(significant));
    // With longest 3600, 10000 fails here by its length; 9999 fits and fails the comparison below.
    if (digits.size() > std::to_string(longest).size()) return std::nullopt;
    const long seconds = std::stol(digits);
    if (seconds > longest) return std::nullopt;
    return seconds;
}

}  // namespace korvel
