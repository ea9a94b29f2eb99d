#include "platform/terminal_parameters.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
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

// The static variables, A to Z: as in the curses library they keep their
// values from one run to the next (a description's sgr may set what its
// colour strings read back).
std::array<int, 26> gStaticVariables{};

// The run of a checked program: its stack, its dynamic variables (a to z),
// and the bytes it printed.
struct Run {
    std::string_view text;
    std::size_t at = 0;
    std::array<int, kMostParameters> parameters{};
    std::array<int, kDeepestStack> stack{};
    int depth = 0;
    std::array<int, 26> variables{};
    std::string out;

    bool more() const { return at < text.size(); }
    char next() { return more() ? text[at++] : '\0'; }
    void push(int value) {
        if (depth < kDeepestStack) stack[static_cast<std::size_t>(depth++)] = value;
    }
    int pop() { return depth > 0 ? stack[static_cast<std::size_t>(--depth)] : 0; }
    // A name that is no letter (in a string not checked) takes the first.
    int& variable(char name) {
        if (name >= 'a' && name <= 'z') return variables[static_cast<std::size_t>(name - 'a')];
        if (name >= 'A' && name <= 'Z') return gStaticVariables[static_cast<std::size_t>(name - 'A')];
        return variables[0];
    }
    // A parameter that is none (in a string not checked) is 0.
    int parameter(char digit) const {
        const int index = digit - '1';
        return index >= 0 && index < kMostParameters ? parameters[static_cast<std::size_t>(index)] : 0;
    }
};

int Binary(char op, int x, int y) {
    switch (op) {
        case '+': return x + y;
        case '-': return x - y;
        case '*': return x * y;
        case '/': return y != 0 ? x / y : 0;
        case 'm': return y != 0 ? x % y : 0;
        case '&': return x & y;
        case '|': return x | y;
        case '^': return x ^ y;
        case '=': return x == y;
        case '<': return x < y;
        case '>': return x > y;
        case 'A': return x && y;
        default: return x || y;  // 'O'
    }
}

// Passes over a conditional's part that is not taken: up to the %e or %;
// of its own level (after it), or with untilEnd only up to the %;.
void SkipPart(Run& run, bool untilEnd) {
    int level = 0;
    while (run.more()) {
        if (run.next() != '%') continue;
        const char op = run.next();
        if (op == '?') ++level;
        else if (op == ';' && level-- == 0) return;
        else if (op == 'e' && level == 0 && !untilEnd) return;
    }
}

// A width or precision, cut to the widest field any terminal uses.
int ReadWidth(Run& run) {
    int width = 0;
    while (run.more() && IsDigit(run.text[run.at])) width = std::min(width * 10 + (run.next() - '0'), kWidestField);
    return width;
}

// %[[:]flags][width[.precision]][doxX]: a plain %d written here (a cursor
// move has two), any other form printed with the C library's printf from
// a format made of what was read, so that no string can print more.
void RunFormatted(Run& run) {
    if (run.more() && run.text[run.at] == ':') ++run.at;
    std::string format = "%";
    while (run.more() && std::string_view("-+# ").find(run.text[run.at]) != std::string_view::npos) format += run.next();
    // A width that starts with 0 pads with zeros.
    if (run.more() && run.text[run.at] == '0') format += run.next();
    const int width = ReadWidth(run);
    const bool precise = run.more() && run.text[run.at] == '.';
    if (precise) ++run.at;
    const int precision = precise ? ReadWidth(run) : 0;
    const char conversion = run.next();
    const int value = run.pop();
    if (kNumberConversions.find(conversion) == std::string_view::npos) return;
    if (format.size() == 1 && width == 0 && !precise && conversion == 'd') {
        run.out += std::to_string(value);
        return;
    }
    format += std::to_string(width);
    if (precise) format += "." + std::to_string(precision);
    format += conversion;
    char printed[2 * kWidestField + 8];
    const int length = std::snprintf(printed, sizeof printed, format.c_str(), value);
    if (length > 0) run.out.append(printed, std::min(static_cast<std::size_t>(length), sizeof printed - 1));
}

void RunOperation(Run& run) {
    const char op = run.next();
    switch (op) {
        case '%': run.out += '%'; return;
        case 'i': ++run.parameters[0], ++run.parameters[1]; return;
        case '?': case ';': return;
        case 't': if (run.pop() == 0) SkipPart(run, false); return;
        case 'e': SkipPart(run, true); return;
        case 'c': {
            // A 0 would be a NUL, which ends a string for the terminal's
            // writers: it goes as 0200, as the curses library sends it.
            const int value = run.pop();
            run.out += value != 0 ? static_cast<char>(value) : '\200';
            return;
        }
        case 'p': run.push(run.parameter(run.next())); return;
        case 'P': run.variable(run.next()) = run.pop(); return;
        case 'g': run.push(run.variable(run.next())); return;
        case '\'': run.push(static_cast<unsigned char>(run.next())); run.next(); return;
        case '{': {
            int value = 0;
            const bool negative = run.more() && run.text[run.at] == '-';
            if (negative) ++run.at;
            while (run.more() && IsDigit(run.text[run.at])) value = value * 10 + (run.next() - '0');
            run.next();  // the }
            run.push(negative ? -value : value);
            return;
        }
        case '!': run.push(!run.pop()); return;
        case '~': run.push(~run.pop()); return;
        default: break;
    }
    if (kBinaryOperators.find(op) != std::string_view::npos) {
        const int y = run.pop();
        const int x = run.pop();
        run.push(Binary(op, x, y));
        return;
    }
    --run.at;
    RunFormatted(run);
}

}  // namespace

std::string RunParameters(std::string_view capability, std::initializer_list<int> numbers) {
    Run run;
    run.text = capability;
    std::copy_n(numbers.begin(), std::min<std::size_t>(numbers.size(), kMostParameters), run.parameters.begin());
    while (run.more()) {
        const char c = run.next();
        if (c == '%') RunOperation(run);
        else run.out += c;
    }
    return run.out;
}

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
