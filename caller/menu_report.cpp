/*
 * Reads a report written as shell text by splitting it into statements of plain words and matching
 * each against the few forms it knows. An open quote, an unknown statement or a missing folder or
 * flag makes the whole report nullopt, so a caller never gets a half-filled outcome.
 */
#include "caller/menu_report.h"

namespace korvel {

namespace {

using Statement = std::vector<std::string>;

// The statements of the report, each as its words: words are split at
// blanks and statements at line ends, outside single quotes; a backslash
// keeps the character after it.  nullopt when a quote is left open.
std::optional<std::vector<Statement>> StatementsOf(std::string_view text) {
    std::vector<Statement> statements(1);
    std::string word;
    // Tells an empty quoted word from no word at all: '' yields an empty word, while a run of
    // blanks yields none.
    bool inWord = false;
    auto endWord = [&] {
        if (inWord) statements.back().push_back(word);
        word.clear();
        inWord = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            // Appended rather than started afresh, since quoted and bare pieces that touch form
            // one word: 'it'\''s' reads as it's. Line ends inside the quotes are kept.
            word += text.substr(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            endWord();
        } else if (c == '\n') {
            endWord();
            statements.emplace_back();
        } else {
            word += c;
            inWord = true;
        }
    }
    endWord();
    return statements;
}

// The value of "name=value", or nullopt for another statement.
std::optional<std::string> AssignedValue(const Statement& statement, std::string_view name) {
    if (statement.size() != 1) return std::nullopt;
    const std::string& word = statement.front();
    // The size test comes first and keeps the index of the "=" within the word. "korvel_dir="
    // passes and gives an empty value, not nullopt.
    if (word.size() <= name.size() || word.compare(0, name.size(), name) != 0 || word[name.size()] != '=')
        return std::nullopt;
    return word.substr(name.size() + 1);
}

}  // namespace

std::optional<BatchOutcome> ReadBatchReport(std::string_view report) {
    const std::optional<std::vector<Statement>> statements = StatementsOf(report);
    if (!statements) return std::nullopt;
    BatchOutcome outcome;
    bool directory = false, again = false;
    for (const Statement& statement : *statements) {
        // Blank lines, and the empty statement left after a final line end, carry nothing.
        if (statement.empty()) continue;
        if (const auto dir = AssignedValue(statement, "korvel_dir")) {
            outcome.directory = *dir;
            directory = true;
        } else if (const auto value = AssignedValue(statement, "korvel_again"); value && (*value == "0" || *value == "1")) {
            outcome.again = *value == "1";
            again = true;
        } else if (statement.size() >= 2 && statement[0] == "set" && statement[1] == "--") {
            outcome.menuArguments.assign(statement.begin() + 2, statement.end());
        } else {
            return std::nullopt;
        }
    }
    // The flags are needed because an empty folder or a false again could also have been read from
    // the report. A "set --" line is optional; without it menuArguments stays empty.
    if (!directory || !again) return std::nullopt;
    return outcome;
}

}  // namespace korvel
