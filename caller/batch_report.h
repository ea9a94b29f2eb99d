// What the companion tells the calling script when a batch file is done:
// the directory it ended in, and whether it reached a MENU line and with
// which arguments.  The report is a few lines of POSIX shell for the script
// to evaluate; every value in it is quoted, so no directory name or menu
// argument can become a command.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// word in single quotes, each quote inside written as '\'' : "it's" gives
// 'it'\''s'.
std::string ShellQuoted(std::string_view word);

// The arguments of a MENU line: its text split at blanks (spaces and tabs),
// as a batch file's parameters are.
std::vector<std::string> MenuArguments(std::string_view text);

// The report:
//   korvel_dir='<hostDirectory>'
//   korvel_again=0            (no MENU line was reached)
// or
//   korvel_again=1
//   set -- '<argument>' ...   (the MENU line's arguments)
std::string BatchReport(std::string_view hostDirectory, const std::optional<std::string>& menuLineArguments);

}  // namespace korvel
