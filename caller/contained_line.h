// A batch file's command line read for running contained: korvel-batch
// starts the line's programs itself, so that no shell is there for a
// contained program to start again.  What such a line may hold is the
// plain part of the POSIX shell's language:
//   - words with single and double quotes, the backslash escape, a leading
//     "~" or "~user", "$NAME" and "${NAME}" (a value is never split into
//     more words), and file name patterns ("*.log") of plain text;
//   - NAME=value before a program's name, for that program alone;
//   - redirections: "< FILE", "> FILE", ">> FILE", each after a descriptor
//     digit or not ("2> FILE"), and "N>&M" / "N<&M";
//   - pipelines ("a | b") joined by "&&", "||" and ";"; a "#" that starts a
//     word begins a comment.
// Everything else is refused with the reason, before anything runs:
// command substitution, a background "&", subshells and groups, here
// documents, the shell's keywords (if, for, while, case...), and the
// shell's own commands that no program file carries out (cd, read, exit...).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "caller/shell_word.h"

namespace korvel {

// One word of a line: either text for ExpandShellWord (the backslash
// escapes already written as single quotes), or a file name pattern.
struct LineWord {
    std::string text;
    bool pattern = false;  // holds an unquoted "*", "?" or "[" and nothing to expand
};

enum class RedirectionKind { Read, Write, Append, Duplicate };

struct Redirection {
    int fd = 0;                // the descriptor it sets
    RedirectionKind kind = RedirectionKind::Read;
    LineWord target;           // the file, for Read, Write and Append
    int sourceFd = 0;          // the descriptor copied, for Duplicate
};

struct LineCommand {
    std::vector<LineWord> assignments;  // NAME=value, for this program's environment
    std::vector<LineWord> words;        // the program's name and its arguments
    std::vector<Redirection> redirections;
};

// How a pipeline follows the one before it.
enum class Joint { First, Then, And, Or };  // -, ";", "&&", "||"

struct LinePipeline {
    Joint joint = Joint::First;
    std::vector<LineCommand> commands;
};

struct ContainedLine {
    std::vector<LinePipeline> pipelines;
    std::string refusal;  // why the line cannot run contained, "" when it can
};

ContainedLine ReadContainedLine(std::string_view text);

// A word's values: one for a plain word; for a pattern, the file names it
// matches in order, or the pattern itself when it matches none (as the
// shell leaves it).
std::vector<std::string> ExpandLineWord(const LineWord& word, const WordLookups& lookups);

}  // namespace korvel
