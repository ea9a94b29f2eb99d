#include "platform/terminal_parameters.h"

#include <bitset>
#include <string_view>

namespace korvel {

namespace {

constexpr int kMostParameters = 9;
// The interpreter's stack holds 20 entries; a deeper program is refused.
constexpr int kDeepestStack = 20;
// A printed number wider than this is no terminal's use, only a way to
// make the interpreter write without end.
constexpr int kWidestField = 64;

// Operators that pop two numbers and push one: arithmetic, bit and logic
// operations, comparisons.
constexpr std::string_view kBinaryOperators = "+-*/m&|^=<>AO";
// Operators that pop one number and push one.
constexpr std::string_view kUnaryOperators = "!~";
// Conversions that pop a number and print it.
constexpr std::string_view kNumberConversions = "doxX";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsVariable(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The program being checked: where it is, how deep its stack is, which
// parameters it named.
struct Check {
    std::string_view text;
    std::size_t at = 0;
    int depth = 0;
    int count = 0;
    std::bitset<kMostParameters + 1> named;

    bool more() const { return at < text.size(); }
    char next() { return more() ? text[at++] : '\0'; }
    bool pop(int n) {
        depth -= n;
        return depth >= 0;
    }
    bool push() { return ++depth <= kDeepestStack; }
};

// Skips a field width or precision; false when it is wider than any
// terminal uses.
bool SkipWidth(Check& check) {
    int width = 0;
    while (check.more() && IsDigit(check.text[check.at])) {
        width = width * 10 + (check.next() - '0');
        if (width > kWidestField) return false;
    }
    return true;
}

// %[[:]flags][width[.precision]][doxXs] after the %, up to its conversion.
bool CheckFormatted(Check& check) {
    if (check.more() && check.text[check.at] == ':') ++check.at;
    while (check.more() && std::string_view("-+# ").find(check.text[check.at]) != std::string_view::npos) ++check.at;
    if (!SkipWidth(check)) return false;
    if (check.more() && check.text[check.at] == '.') {
        ++check.at;
        if (!SkipWidth(check)) return false;
    }
    const char conversion = check.next();
    return kNumberConversions.find(conversion) != std::string_view::npos && check.pop(1);
}

// %{number}: a constant.
bool CheckConstant(Check& check) {
    std::size_t digits = 0;
    if (check.more() && check.text[check.at] == '-') ++check.at;
    while (check.more() && IsDigit(check.text[check.at])) {
        ++check.at;
        ++digits;
    }
    return digits > 0 && digits <= 9 && check.next() == '}' && check.push();
}

// One operation after a %.
bool CheckOperation(Check& check) {
    const char op = check.next();
    if (op == '%' || op == 'i' || op == '?' || op == 'e' || op == ';') return true;
    if (op == 't' || op == 'c') return check.pop(1);
    if (op == 'p') {
        const char digit = check.next();
        const int parameter = digit - '0';
        if (!IsDigit(digit) || parameter < 1 || parameter > check.count) return false;
        check.named.set(static_cast<std::size_t>(parameter));
        return check.push();
    }
    if (op == 'P') return IsVariable(check.next()) && check.pop(1);
    if (op == 'g') return IsVariable(check.next()) && check.push();
    if (op == '\'') return check.next() != '\0' && check.next() == '\'' && check.push();
    if (op == '{') return CheckConstant(check);
    if (kBinaryOperators.find(op) != std::string_view::npos) return check.pop(2) && check.push();
    if (kUnaryOperators.find(op) != std::string_view::npos) return check.pop(1) && check.push();
    // A conversion, with or without a format: %d, %2d, %:-3x ...
    --check.at;
    return CheckFormatted(check);
}

}  // namespace

bool TakesNumbers(std::string_view capability, int count, ParameterUse use) {
    if (count < 1 || count > kMostParameters) return false;
    Check check;
    check.text = capability;
    check.count = count;
    while (check.more()) {
        if (check.next() != '%') continue;
        if (!check.more() || !CheckOperation(check)) return false;
    }
    if (use == ParameterUse::Some) return true;
    for (int parameter = 1; parameter <= count; ++parameter)
        if (!check.named.test(static_cast<std::size_t>(parameter))) return false;
    return true;
}

}  // namespace korvel
