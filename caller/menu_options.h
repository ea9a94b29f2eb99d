// The command line of `menu`: its own options, each passed on to korvel or
// to korvel-batch at every start (or kept by menu itself), and the words
// that go to korvel as they stand.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvel {

// The longest --selection-idle-logout, in seconds, as for korvel's
// --idle-logout: nine digits.
inline constexpr long kLongestSelectionIdleLogout = 999999999;

struct MenuOptions {
    std::vector<std::string> korvelOptions;  // --no-setup, --no-mouse, --syslog, --idle-logout=N, in that order
    std::vector<std::string> batchOptions;   // --contained, then each --allow-exec=PATH as given
    std::vector<std::string> menuWords;      // what follows the options: the menu file and korvel's arguments
    bool syslog = false;
    bool contained = false;  // --contained: the batch file is carried out in a process of its own
    long selectionIdleSeconds = 0;  // 0: a selection is never ended for want of keys
};

enum class MenuAction { Run, Help, Version, UsageError };

struct MenuCommandLine {
    MenuAction action = MenuAction::Run;
    MenuOptions options;
    std::string usageError;  // the line before the usage, for UsageError
};

// Reads the words after the program's name.  An option that takes a value
// takes it as the next word or after "=", in both forms; the first word
// that is no option (or what follows "--") ends the options.
MenuCommandLine ReadMenuCommandLine(const std::vector<std::string>& words);

// The usage that --help prints and a usage error follows.
extern const char* const kMenuUsage;

}  // namespace korvel
