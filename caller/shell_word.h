// The path of a CD line read as a POSIX shell reads one word, for users who
// write CD as they would at a Linux prompt: a leading "~" or "~user",
// "$NAME" and "${NAME}", and single and double quotes.  Nothing is ever run
// to expand a word: a line that asks for a command's output, or that holds
// the shell's operators, is one for the shell itself (see HasShellOperator).
//
// The word is the whole rest of the CD line: its blanks stay as they stand,
// as DOS's CD takes the rest of its line, and the word is never split or
// matched against file names.  A backslash separates folders as on DOS; it
// is not the shell's escape character.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// Where the values of a word's expansions come from.
struct WordLookups {
    // An environment variable's value; nullopt when it is not set.
    std::function<std::optional<std::string>(const std::string& name)> variable;
    // A user's home folder ("" names the user running the program);
    // nullopt when there is no such user.
    std::function<std::optional<std::string>(const std::string& user)> homeOf;
};

// The lookups of the running program: its environment and the user database.
WordLookups SystemLookups();

// Whether text holds what only the shell can carry out: outside quotes
// ";", "&", "|", "<", ">", a backquote or "$("; inside double quotes a
// backquote or "$(".
bool HasShellOperator(std::string_view text);

// The word after tilde expansion, parameter expansion and quote removal, as
// a shell makes them; an unset variable gives nothing.  nullopt for what
// cannot be expanded without running something or is not a whole word: a
// quote that is not closed, a command substitution, "${...}" holding more
// than a name, a special or positional parameter ("$1", "$?").
std::optional<std::string> ExpandShellWord(std::string_view word, const WordLookups& lookups);

}  // namespace korvel
