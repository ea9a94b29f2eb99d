// korvel's command line: the arguments as a plain record of what to do.
//
// Options start with "-"; a menu file name never does, since it must end
// in KAV.  Options may stand before or after the menu file name, and "--"
// ends them: every later argument is part of the menu file name.  A "-"
// alone is no option either.  The words that are no options make the
// command tail, joined by blanks as DOS hands them to a program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvel {

// A usage error: an unknown option, a missing option argument, words that
// the action takes none of.
inline constexpr int kExitUsage = 2;
// The longest --idle-logout, in seconds: nine digits.
inline constexpr long kLongestIdleLogout = 999999999;

enum class CommandAction { Run, Help, Version, Password, Check, UsageError };

struct CommandLine {
    CommandAction action = CommandAction::Run;
    bool noSetup = false;
    bool noMouse = false;
    bool syslog = false;
    bool contained = false;  // --check: the lines will run contained
    long idleLogoutSeconds = 0;  // 0: never
    std::optional<std::string> batchDirectory;  // a host path, as given
    std::optional<std::string> passwordText;    // nothing: read it from standard input
    std::vector<std::string> checkFiles;
    std::vector<std::string> menuWords;  // the words of the command tail
    std::string usageError;              // what was wrong, for UsageError
};

// Reads the arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The words as a DOS command tail: each one after a blank.
std::string CommandTailOf(const std::vector<std::string>& words);

// The text --help prints: how to call the program and every option.
std::string UsageText();

// The DOS form of the folder dir names (relative to workingDirectory when
// not absolute) on the drive whose root is driveRoot; "." and ".." are
// folded by their names.  workingDirectory is absolute.
std::string DosFolderOfArgument(const std::string& driveRoot, const std::string& workingDirectory,
                                const std::string& dir);

}  // namespace korvel
