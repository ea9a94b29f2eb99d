/*
 * Splits a command line into pipelines, commands, words and redirections without running anything,
 * and refuses what would need a real shell. The reader makes one pass: characters gather in word_,
 * endWord moves the word into the current command, and endCommand checks that command before an
 * operator opens the next. Words keep their quotes and variables, rewritten where needed into
 * plain single and double quotes, and are expanded later by ExpandLineWord. A refused line still
 * holds whatever was read before the refusal, so callers must look at refusal before using the
 * pipelines.
 */
#include "caller/contained_line.h"

#include <glob.h>

#include <array>
#include <optional>

namespace korvel {

namespace {

// Command words that the shell reads as part of its language, and its own
// commands that no program file carries out: a contained line has no shell
// for either.
constexpr std::array<std::string_view, 20> kShellKeywords = {
    "if", "then", "else", "elif", "fi", "do", "done", "case", "esac", "while",
    "until", "for", "in", "{", "}", "!", "[[", "]]", "function", "select"};
constexpr std::array<std::string_view, 30> kShellOwnCommands = {
    "cd", "read", "set", "unset", "export", "readonly", "local", "exit", "return", "shift",
    "eval", "exec", ".", "source", "trap", "wait", "alias", "unalias", "umask", "ulimit",
    "break", "continue", "times", "getopts", "hash", "type", "command", "jobs", "fg", "bg"};

constexpr std::string_view kPatternCharacters = "*?[";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsNameCharacter(char c, bool first) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (!first && c >= '0' && c <= '9');
}

template <std::size_t N>
bool IsOneOf(std::string_view word, const std::array<std::string_view, N>& table) {
    for (std::string_view entry : table)
        if (word == entry) return true;
    return false;
}

// A character written inside single quotes, where nothing is special; a
// single quote itself goes inside double quotes.
std::string QuotedCharacter(char c) {
    return c == '\'' ? std::string("\"'\"") : "'" + std::string(1, c) + "'";
}

// Expansions that never run anything, for telling what cannot be expanded.
WordLookups NoLookups() {
    WordLookups lookups;
    lookups.variable = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    lookups.homeOf = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    return lookups;
}

// Reads the line from left to right into its pipelines; the first refusal
// stops it.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    ContainedLine read();

private:
    std::string_view text_;
    // The next unread character; a reading method that succeeds leaves it just past what it took.
    std::size_t at_ = 0;
    ContainedLine line_;
    // The word being read.
    std::string word_;
    bool inWord_ = false;
    bool quotedOrExpanded_ = false;  // holds a quote, an escape, "$" or a leading "~"
    bool patterned_ = false;         // holds an unquoted "*", "?" or "["
    // What the next word is for: a redirection's file, or nothing.
    std::optional<Redirection> pendingRedirection_;

    // Keeps the first reason and returns false, so a caller can end with "return refuse(...)" and
    // the false travels up to read(), which stops.
    bool refuse(std::string reason) {
        if (line_.refusal.empty()) line_.refusal = std::move(reason);
        return false;
    }
    // Valid once startPipeline has run, as every pipeline is created with one empty command in it.
    LineCommand& command() { return line_.pipelines.back().commands.back(); }
    bool endWord();
    bool endCommand();
    bool startPipeline(Joint joint);
    bool readSingleQuoted();
    bool readDoubleQuoted();
    bool readRedirection(char first);
    bool readOperator(char c);
    bool readCharacter();
};

bool LineReader::endWord() {
    if (!inWord_) return true;
    LineWord word{word_, patterned_};
    // A pattern's text goes to glob as it stands, and glob would take quotes for ordinary
    // characters and leave variables alone, so the two cannot be mixed in one word.
    if (patterned_ && quotedOrExpanded_)
        return refuse("a file name pattern that also holds quotes or expansions: " + word_);
    // A trial expansion whose result is dropped: it tells now, before anything runs, whether
    // ExpandShellWord can handle the form of this word.
    if (!patterned_ && !ExpandShellWord(word_, NoLookups()))
        return refuse("an expansion that needs the shell: " + word_);
    inWord_ = quotedOrExpanded_ = patterned_ = false;
    word_.clear();
    // The first word after a redirection is its file, not an argument. It joins the list only
    // here, once the file is known.
    if (pendingRedirection_) {
        pendingRedirection_->target = word;
        command().redirections.push_back(*pendingRedirection_);
        pendingRedirection_.reset();
        return true;
    }
    const std::size_t equals = word.text.find('=');
    // Leading NAME=value words are assignments for the program; after the first ordinary word they
    // are arguments. "CC=gcc make" sets CC, while "make CC=gcc" passes it on. "=x" and "1A=2" are
    // ordinary words, since their part before "=" is no variable name.
    bool assignment = command().words.empty() && equals != std::string::npos && equals > 0;
    for (std::size_t i = 0; assignment && i < equals; ++i) assignment = IsNameCharacter(word.text[i], i == 0);
    if (assignment) command().assignments.push_back(word);
    else command().words.push_back(word);
    return true;
}

// A command must name a program the line can start.
bool LineReader::endCommand() {
    // The word must end first: it may be the program's name, or the file that a pending
    // redirection waits for.
    if (!endWord()) return false;
    if (pendingRedirection_) return refuse("a redirection without a file");
    const LineCommand& ended = command();
    if (ended.words.empty())
        return refuse(ended.assignments.empty() ? "an empty command" : "a variable set for no program");
    const LineWord& name = ended.words.front();
    if (IsOneOf(name.text, kShellKeywords)) return refuse("the shell's keyword " + name.text);
    if (IsOneOf(name.text, kShellOwnCommands)) return refuse("the shell's own command " + name.text);
    return true;
}

bool LineReader::startPipeline(Joint joint) {
    // The very first pipeline has no command before it to check; later calls close the command
    // that stands before "&&", "||" or ";".
    if (!line_.pipelines.empty() && !endCommand()) return false;
    line_.pipelines.push_back({joint, {LineCommand{}}});
    return true;
}

bool LineReader::readSingleQuoted() {
    const std::size_t close = text_.find('\'', at_ + 1);
    if (close == std::string_view::npos) return refuse("a quote that is not closed");
    // The quotes are copied along with the text, so that the later expansion leaves a "$" between
    // them alone.
    word_ += text_.substr(at_, close + 1 - at_);
    at_ = close + 1;
    return true;
}

// Inside double quotes a backslash escapes only "$", "`", the double quote
// and itself; such a character is written single-quoted between two
// double-quoted parts.
bool LineReader::readDoubleQuoted() {
    word_ += '"';
    for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
        const char c = text_[at_];
        const bool escape = c == '\\' && at_ + 1 < text_.size() &&
                            std::string_view("$`\"\\").find(text_[at_ + 1]) != std::string_view::npos;
        if (escape) {
            // The double quotes are closed and reopened around the character: "a\$b" becomes
            // "a"'$'"b". The increment here skips the backslash, the loop's own skips the
            // character.
            word_ += "\"" + QuotedCharacter(text_[++at_]) + "\"";
        } else if (c == '`' || (c == '$' && at_ + 1 < text_.size() && text_[at_ + 1] == '(')) {
            return refuse("command substitution");
        } else {
            word_ += c;
        }
    }
    if (at_ == text_.size()) return refuse("a quote that is not closed");
    word_ += '"';
    ++at_;
    return true;
}

// "<", ">", ">>", ">|", "<&", ">&", after a descriptor digit written right
// before them or not.
bool LineReader::readRedirection(char first) {
    Redirection redirection;
    redirection.fd = first == '<' ? 0 : 1;
    // A lone unquoted digit touching the operator is the descriptor: "2>err" redirects 2. In
    // "a2>err" or "12>err" the text before ">" is a word of its own and descriptor 1 is
    // redirected.
    if (inWord_ && !quotedOrExpanded_ && !patterned_ && word_.size() == 1 && word_[0] >= '0' && word_[0] <= '9') {
        redirection.fd = word_[0] - '0';
        inWord_ = false;
        word_.clear();
    } else if (!endWord()) {
        return false;
    }
    // Whatever is still pending here met another operator before its file, as in "> >out" or ">
    // 2>&1".
    if (pendingRedirection_) return refuse("a redirection without a file");
    const char next = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
    at_ += 1;
    if (first == '<' && (next == '<' || next == '>')) return refuse("a here document or a read-write redirection");
    if (next == '&') {
        const char source = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
        const char after = at_ + 2 < text_.size() ? text_[at_ + 2] : '\0';
        // The character after the digit must end the word; otherwise "2>&12" would be read as a
        // copy of descriptor 1 followed by a word "2".
        if (source < '0' || source > '9' || (after != '\0' && !IsBlank(after) && std::string_view(";&|<>").find(after) == std::string_view::npos))
            return refuse("a descriptor copy that names no single descriptor");
        redirection.kind = RedirectionKind::Duplicate;
        redirection.sourceFd = source - '0';
        // A copy needs no file, so it is stored at once. Redirections stay in written order, which
        // matters: ">f 2>&1" sends both outputs to f, "2>&1 >f" only the first.
        command().redirections.push_back(redirection);
        at_ += 2;
        return true;
    }
    if (first == '<') {
        redirection.kind = RedirectionKind::Read;
    } else if (next == '>') {
        redirection.kind = RedirectionKind::Append;
        ++at_;
    } else {
        redirection.kind = RedirectionKind::Write;
        if (next == '|') ++at_;
    }
    pendingRedirection_ = redirection;
    return true;
}

bool LineReader::readOperator(char c) {
    const char next = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
    switch (c) {
        case '|':
            if (next == '|') {
                at_ += 2;
                return startPipeline(Joint::Or);
            }
            // A single "|" adds a command to the same pipeline, whereas "||" above starts a new
            // one; the longer operator has to be tested first.
            if (!endCommand()) return false;
            line_.pipelines.back().commands.push_back({});
            ++at_;
            return true;
        case '&':
            if (next != '&') return refuse("a program in the background (&)");
            at_ += 2;
            return startPipeline(Joint::And);
        case ';':
            ++at_;
            return startPipeline(Joint::Then);
        case '<':
        case '>': return readRedirection(c);
        default: return refuse("a subshell or a group ( )");
    }
}

bool LineReader::readCharacter() {
    const char c = text_[at_];
    if (IsBlank(c)) {
        ++at_;
        return endWord();
    }
    // "#" starts a comment only where a word could start; in "a#b" it is an ordinary character.
    if (!inWord_ && c == '#') {
        at_ = text_.size();
        return true;
    }
    if (std::string_view("|&;<>()").find(c) != std::string_view::npos) return readOperator(c);
    if (c == '`' || (c == '$' && at_ + 1 < text_.size() && text_[at_ + 1] == '('))
        return refuse("command substitution");
    const bool startsWord = !inWord_;
    inWord_ = true;
    if (c == '\'' || c == '"') {
        quotedOrExpanded_ = true;
        return c == '\'' ? readSingleQuoted() : readDoubleQuoted();
    }
    if (c == '\\' && at_ + 1 < text_.size()) {
        quotedOrExpanded_ = true;
        word_ += QuotedCharacter(text_[at_ + 1]);
        at_ += 2;
        return true;
    }
    if (c == '$' || (c == '~' && startsWord)) quotedOrExpanded_ = true;
    if (kPatternCharacters.find(c) != std::string_view::npos) patterned_ = true;
    word_ += c;
    ++at_;
    return true;
}

ContainedLine LineReader::read() {
    startPipeline(Joint::First);
    while (at_ < text_.size())
        if (!readCharacter()) return line_;
    // A line may end with ";", as a shell's may, and a line of nothing but
    // a comment runs nothing.
    const LinePipeline& last = line_.pipelines.back();
    // The last word has not been ended yet at this point, so inWord_ must be asked as well: in "a;
    // b" the b is still in word_ and the command's words are empty.
    const bool nothingYet = last.commands.size() == 1 && !inWord_ && last.commands[0].words.empty() &&
                            last.commands[0].assignments.empty() && last.commands[0].redirections.empty() &&
                            !pendingRedirection_;
    // "a ;" and "# note" pass, each losing its empty last pipeline; "a &&" and "a |" do not, and
    // endCommand refuses them as an empty command. A line of only a comment ends up with no
    // pipelines.
    const bool onlyComment = last.joint == Joint::First && text_.find('#') != std::string_view::npos;
    if (nothingYet && (last.joint == Joint::Then || onlyComment)) {
        line_.pipelines.pop_back();
        return line_;
    }
    // The result can be ignored, as a refusal is already recorded in line_.
    endCommand();
    return line_;
}

}  // namespace

ContainedLine ReadContainedLine(std::string_view text) {
    return LineReader(text).read();
}

std::vector<std::string> ExpandLineWord(const LineWord& word, const WordLookups& lookups) {
    // A word without a pattern gives exactly one result, even when a variable's value holds
    // blanks: it is not split as a shell would split it. A failed expansion gives an empty word.
    if (!word.pattern) return {ExpandShellWord(word.text, lookups).value_or("")};
    glob_t found{};
    std::vector<std::string> names;
    if (glob(word.text.c_str(), 0, nullptr, &found) == 0)
        for (std::size_t i = 0; i < found.gl_pathc; ++i) names.emplace_back(found.gl_pathv[i]);
    globfree(&found);
    // A pattern that matches no file stands for itself, as in the shell, so the result is never
    // empty.
    if (names.empty()) names.push_back(word.text);
    return names;
}

}  // namespace korvel
