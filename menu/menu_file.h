// The menu file: its name, its lines and how they fill the loaded menu.
//
// A line that begins with "^" or "~" uses that character as its delimiter;
// any other line must contain a caret, and the text before the first caret
// is the entry's password field.  A field is the text strictly between two
// delimiters, so "^Title^7^" has the fields "Title" and "7".  Every caret
// line (and every tilde line that contains a caret) opens the next entry:
// entry 0 is the header, then the selections A to Z.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "menu/menu_model.h"
#include "menu/shell_state.h"

namespace korvel {

inline constexpr char kCaret = '^';
inline constexpr char kTilde = '~';
inline constexpr char kSanitisedDelimiter = static_cast<char>(255);
inline constexpr const char* kDefaultMenuFile = "MAIN.KAV";
inline constexpr std::string_view kNotAMenuFileName = "does not end in KAV";
// Why a menu file that could not be opened was refused, when the system
// gave no other reason.
inline constexpr std::string_view kMissingMenuFile = "does not exist";

// The menu file name from the command tail (already in capitals), or
// nothing when its last three characters are not KAV.
std::optional<std::string> ResolveMenuFileName(const std::string& commandTail);

enum class LineResult { Accepted, Malformed, MenuFull };
enum class Severity { Error, Warning };

// Reads one line into the menu.  A 27th selection is refused with MenuFull
// (it and every later line are ignored); a line with no delimiter is
// Malformed.
LineResult AddMenuLine(LoadedMenu& menu, std::string_view line);

// Why a line was Malformed, in the words of a diagnostic.
std::string_view MalformedReason(std::string_view line);

// One problem of a menu file in the form compilers use: "FILE:LINE: error:
// reason", or "FILE: error: reason" for line 0, a problem of the whole file.
std::string Diagnostic(std::string_view file, long line, Severity severity, std::string_view reason);

// Whether the text before a line's first caret counts as a password field:
// it begins and ends with a digit.  Any other text there is ignored.
bool IsPasswordField(std::string_view text);

// Header fields 2 to 21 as the numbers S1 to S20, rounded halves to even.
void ConvertSettings(LoadedMenu& menu);

// Once every line is in: a UTF-8 file's texts (titles, selection texts,
// explanation and help lines, password fields) become code page 437 codes,
// its commands stay as written; then the settings are read.
void FinishMenu(LoadedMenu& menu, bool utf8);

// The clear text of a password field: characters 2 to length - 1, each
// lowered by the shift 10 x first digit + last digit.  A field of one digit
// stands for the empty password.
std::string DecodePassword(std::string_view field);

// Replaces every caret and tilde by code 255, in place.
void SanitiseField(std::string& text);

// From the error handler: a failure to open or read the menu file that the
// host explained becomes the diagnostic written when the program has ended.
void NoteMenuFileFailure(Shell& shell);

// Loads shell.menuFileName into shell.menu.  A file that cannot be opened
// goes to the error handler as a missing menu file, a malformed line ends
// the program with its message; neither returns.
void LoadMenuFile(Shell& shell);

}  // namespace korvel
