// The record of what a menu's users did, for the system log (korvel
// --syslog): each launch, each burst of wrong passwords, the lockout, each
// Quick Setup addition, each idle logout and a menu file refused at
// start, with the user and the menu file.  Each message is an audit line
// (platform/audit_record.h): a short text, then key=value fields, the
// session id first when the login gave one.  Nothing typed at a password
// prompt is ever part of a message.  Without --syslog nothing is sent.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "menu/shell_state.h"

namespace korvel {

inline constexpr int kMasterPasswordTries = 4;
// Wrong passwords at one prompt within this time of the first make one
// line.
inline constexpr std::chrono::minutes kWrongPasswordBurstTime{1};

// Selection s (1 for A) was chosen and its commands written; a burst of
// wrong passwords not yet written goes first.
void LogLaunch(Shell& shell, int s);

// A wrong password at prompt: kMasterPrompt for the master lock, s for
// selection s.  Wrong tries at one prompt are counted into one line, a
// burst, written by LogWrongPasswordBurst; a burst at another prompt, or
// one older than kWrongPasswordBurstTime, is written before a new one
// starts.
inline constexpr int kMasterPrompt = 0;
void NoteWrongPassword(Shell& shell, int prompt);
// Writes the burst of wrong passwords not yet written, if there is one:
// when something else happens, and as the run ends.
void LogWrongPasswordBurst(Shell& shell);
// Writes it once it is kWrongPasswordBurstTime old: while keys are awaited.
void LogOldWrongPasswordBurst(Shell& shell);

// The menu locked up for good after the last wrong master password.
void LogLockout(Shell& shell);
// Quick Setup appended a selection to menuFile (a DOS name): its
// description, the command and the folder it runs in, as typed.
void LogQuickSetupAppend(Shell& shell, const std::string& menuFile, const std::string& description,
                         const std::string& command, const std::string& folder);
// The run ends after seconds without a key.
void LogIdleLogout(Shell& shell, long seconds);
// The menu file named (a DOS name) was refused at start, and why; line is
// the line at fault, 0 for none.
void LogMenuFileRefused(Shell& shell, const std::string& menuFile, long line, std::string_view reason);

// A text of the menu (code page 437 codes) as a log shows it: its glyphs
// in UTF-8, through AuditText, so that the control codes too show as
// their glyphs and none can break the line, cut to kAuditTextLimit
// characters with "..." after a longer one.
std::string LoggedText(std::string_view text);

}  // namespace korvel
