// The record of what a menu's users did, for the system log (korvel
// --syslog): each launch, each refused password, the lockout, each Quick
// Setup addition and each idle logout, with the user and the menu file.
// Nothing typed at a password prompt is ever part of a message.  Without
// --syslog nothing is sent.
#pragma once

#include <string>
#include <string_view>

#include "menu/shell_state.h"

namespace korvel {

inline constexpr int kMasterPasswordTries = 4;

// Selection s (1 for A) was chosen and its commands written.
void LogLaunch(Shell& shell, int s);
// A wrong password was typed for selection s.
void LogRefusedPassword(Shell& shell, int s);
// The try-th wrong master password (1 to kMasterPasswordTries).
void LogRefusedMasterPassword(Shell& shell, int tries);
// The menu locked up for good after the last wrong master password.
void LogLockout(Shell& shell);
// Quick Setup appended a selection to menuFile (a DOS name): its
// description, the command and the folder it runs in, as typed.
void LogQuickSetupAppend(Shell& shell, const std::string& menuFile, const std::string& description,
                         const std::string& command, const std::string& folder);
// The run ends after seconds without a key.
void LogIdleLogout(Shell& shell, long seconds);

// A text of the menu (code page 437 codes) as a log shows it: UTF-8, the
// control codes as their glyphs so that none can break the line, cut to
// kLoggedTextLimit characters with "..." after a longer one, in quotes.
inline constexpr std::size_t kLoggedTextLimit = 120;
std::string LoggedText(std::string_view text);

}  // namespace korvel
