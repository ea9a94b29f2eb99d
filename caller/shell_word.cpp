/*
 * Expands a shell-style word without starting a shell. ExpandShellWord tries a leading tilde
 * first, then walks the word once, handing double-quoted parts and "$" to helpers that share its
 * index and output string: on success each appends its result and leaves the index on the next
 * unread character. A false result from a helper ends the whole expansion, so partial output is
 * never returned. Values come through WordLookups, which SystemLookups fills from the environment
 * and the user database. HasShellOperator is a separate scan that expands nothing.
 */
#include "caller/shell_word.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace korvel {

namespace {

constexpr std::string_view kUnquotedOperators = ";&|<>`";
constexpr std::string_view kSpecialParameters = "@*#?-$!";
constexpr std::string_view kTildeEnds = "/\\";  // a folder separator ends "~user"

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameCharacter(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9');
}

bool IsName(std::string_view text) {
    if (text.empty() || !IsNameStart(text.front())) return false;
    for (char c : text)
        if (!IsNameCharacter(c)) return false;
    return true;
}

bool StartsCommandSubstitution(std::string_view text, std::size_t i) {
    return text[i] == '`' || (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '(');
}

// Reads the parameter expansion at word[i] == '$' into out and moves i past
// it; false when it cannot be expanded without running something.
bool ExpandParameter(std::string_view word, std::size_t& i, const WordLookups& lookups, std::string& out) {
    const std::size_t start = i + 1;
    std::string name;
    if (start < word.size() && word[start] == '{') {
        const std::size_t close = word.find('}', start);
        // IsName also refuses an empty name, so "${}" fails as "${A:-x}" does.
        if (close == std::string_view::npos || !IsName(word.substr(start + 1, close - start - 1))) return false;
        name = std::string(word.substr(start + 1, close - start - 1));
        i = close + 1;
    } else if (start < word.size() && IsNameStart(word[start])) {
        // The longest run of name characters is taken: "$HOME2/x" looks up HOME2, not HOME.
        std::size_t end = start;
        while (end < word.size() && IsNameCharacter(word[end])) ++end;
        name = std::string(word.substr(start, end - start));
        i = end;
    } else if (start < word.size() &&
               (kSpecialParameters.find(word[start]) != std::string_view::npos || (word[start] >= '0' && word[start] <= '9'))) {
        return false;
    } else {
        out += '$';  // a "$" that starts no expansion stands for itself
        // Only the "$" is used up, so the caller still sees what follows, such as a closing quote.
        i = start;
        return true;
    }
    // The value is appended without being scanned again, so a "$" or a quote in it stays literal.
    out += lookups.variable(name).value_or("");
    return true;
}

// The text of a double-quoted part starting after its opening quote, with
// its expansions; i ends after the closing quote.
bool ExpandDoubleQuoted(std::string_view word, std::size_t& i, const WordLookups& lookups, std::string& out) {
    while (i < word.size() && word[i] != '"') {
        // This comes before the "$" case because ExpandParameter would keep the "$" of "$(" as
        // plain text.
        if (StartsCommandSubstitution(word, i)) return false;
        if (word[i] == '$') {
            if (!ExpandParameter(word, i, lookups, out)) return false;
        } else {
            out += word[i++];
        }
    }
    if (i == word.size()) return false;
    ++i;
    return true;
}

// A leading "~" or "~user" up to the first folder separator, as that user's
// home folder; i moves past it.  A prefix holding anything but plain name
// characters is no tilde-prefix, and an unknown user's stays as written.
void ExpandTilde(std::string_view word, std::size_t& i, const WordLookups& lookups, std::string& out) {
    if (word.empty() || word.front() != '~') return;
    // With no separator find_first_of gives npos, and min makes the prefix the whole word. For
    // "~ann/x" end is 4 and user is "ann".
    const std::size_t end = std::min(word.find_first_of(kTildeEnds), word.size());
    const std::string user(word.substr(1, end - 1));
    for (char c : user)
        if (!IsNameCharacter(c) && c != '.' && c != '-') return;
    // A HOME that is set but empty still counts as found; only an unset one falls back to homeOf.
    std::optional<std::string> home = user.empty() ? lookups.variable("HOME") : std::nullopt;
    if (!home) home = lookups.homeOf(user);
    if (!home) return;
    out += *home;
    i = end;
}

}  // namespace

WordLookups SystemLookups() {
    WordLookups lookups;
    lookups.variable = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
    lookups.homeOf = [](const std::string& user) -> std::optional<std::string> {
        const passwd* entry = user.empty() ? getpwuid(getuid()) : getpwnam(user.c_str());
        if (!entry || !entry->pw_dir) return std::nullopt;
        // The entry may lie in static storage that a later call overwrites, so the folder is
        // copied before returning.
        return std::string(entry->pw_dir);
    };
    return lookups;
}

bool HasShellOperator(std::string_view text) {
    // Holds the quote character that is open, or 0 outside quotes: 'a;b' has no operator, 'a';b
    // has one.
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote == '\'') {
            if (c == '\'') quote = 0;
        } else if (quote == '"') {
            if (StartsCommandSubstitution(text, i)) return true;
            if (c == '"') quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (kUnquotedOperators.find(c) != std::string_view::npos || StartsCommandSubstitution(text, i)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> ExpandShellWord(std::string_view word, const WordLookups& lookups) {
    std::string out;
    std::size_t i = 0;
    ExpandTilde(word, i, lookups, out);
    while (i < word.size()) {
        const char c = word[i];
        if (StartsCommandSubstitution(word, i)) return std::nullopt;
        if (c == '\'') {
            const std::size_t close = word.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            // Copied as it stands, and neighbouring parts join without a gap: a'b c'd gives ab cd.
            out += word.substr(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == '"') {
            ++i;
            if (!ExpandDoubleQuoted(word, i, lookups, out)) return std::nullopt;
        } else if (c == '$') {
            if (!ExpandParameter(word, i, lookups, out)) return std::nullopt;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace korvel
