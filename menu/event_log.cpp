/*
 * Turns what the users did into audit lines and hands them to the host's log. Wrong passwords are
 * held back: NoteWrongPassword counts them in shell.wrongPasswords, and LogWrongPasswordBurst
 * writes the count as one line and clears it. Launch, lockout and idle logout write a waiting
 * burst first, so that the log keeps the order of events.
 */
#include "menu/event_log.h"

#include "platform/audit_record.h"
#include "platform/dos_path.h"
#include "platform/drive.h"
#include "platform/host.h"
#include "platform/text_encoding.h"

namespace korvel {

namespace {

constexpr char kFirstLetter = 'A';

// The option is tested here alone; callers build their messages and keep the burst count up to
// date with or without it.
void Send(Shell& shell, LogLevel level, const std::string& message) {
    if (shell.options.syslog) shell.pc.host.logEvent(level, message);
}

// The host path of a file the program names, from the current directory,
// as the log shows it.
std::string HostPathOf(const Shell& shell, const std::string& dosName) {
    const Pc& pc = shell.pc;
    const DosLocation here{pc.dos.currentDrive, pc.dos.currentDirectory};
    return AuditText(pc.host.drive().resolve(here, dosName).hostPath);
}

AuditField User(const Shell& shell) { return {"user", AuditText(shell.options.userName)}; }
AuditField Menu(const Shell& shell) { return {"menu", HostPathOf(shell, shell.menuFileName)}; }

std::string Letter(int s) { return std::string(1, static_cast<char>(kFirstLetter + s - 1)); }

// The selection's text without the "(A) " that the menu puts before it.
AuditField SelectionText(const Shell& shell, int s) {
    // The prefix is removed only when it matches this selection's letter: for s = 3, "(C) Editor"
    // is logged as "Editor", and a text without "(C) " is logged whole.
    const std::string shown = "(" + Letter(s) + ") ";
    std::string_view text = shell.menu.text(s);
    if (text.starts_with(shown)) text.remove_prefix(shown.size());
    return {"text", LoggedText(text)};
}

// A count of zero is the one mark of no burst; burstPrompt and burstStart mean something only
// while it is above zero.
bool BurstOpen(const Shell& shell) { return shell.wrongPasswords.burstTries > 0; }

}  // namespace

std::string LoggedText(std::string_view text) {
    return AuditText(Utf8FromCp437(text));
}

void LogLaunch(Shell& shell, int s) {
    LogWrongPasswordBurst(shell);
    Send(shell, LogLevel::Info,
         AuditLine("launch", {User(shell), {"selection", Letter(s)}, SelectionText(shell, s), Menu(shell)}));
}

void NoteWrongPassword(Shell& shell, int prompt) {
    WrongPasswords& wrong = shell.wrongPasswords;
    const std::chrono::milliseconds now = shell.pc.host.steadyTime();
    // The time runs from the first try, not the last: tries at 0, 20 and 59 seconds make one burst
    // of 3, and a try at 60 seconds writes that burst and starts another with 1.
    if (BurstOpen(shell) && (wrong.burstPrompt != prompt || now - wrong.burstStart >= kWrongPasswordBurstTime))
        LogWrongPasswordBurst(shell);
    if (!BurstOpen(shell)) {
        wrong.burstPrompt = prompt;
        wrong.burstStart = now;
    }
    ++wrong.burstTries;
}

void LogWrongPasswordBurst(Shell& shell) {
    WrongPasswords& wrong = shell.wrongPasswords;
    if (!BurstOpen(shell)) return;
    const std::string tries = std::to_string(wrong.burstTries);
    const int s = wrong.burstPrompt;
    // The count is already copied into tries; clearing it here closes the burst, so that no later
    // call writes it twice.
    wrong.burstTries = 0;
    if (s == kMasterPrompt)
        Send(shell, LogLevel::Notice, AuditLine("wrong master password", {User(shell), {"tries", tries}, Menu(shell)}));
    else
        Send(shell, LogLevel::Notice,
             AuditLine("wrong password", {User(shell), {"selection", Letter(s)}, SelectionText(shell, s),
                                          {"tries", tries}, Menu(shell)}));
}

void LogOldWrongPasswordBurst(Shell& shell) {
    const WrongPasswords& wrong = shell.wrongPasswords;
    // NoteWrongPassword closes an old burst only when another wrong password comes; this call
    // writes it when none follows.
    if (BurstOpen(shell) && shell.pc.host.steadyTime() - wrong.burstStart >= kWrongPasswordBurstTime)
        LogWrongPasswordBurst(shell);
}

void LogLockout(Shell& shell) {
    LogWrongPasswordBurst(shell);
    // The tries given here are the fixed limit, while the burst line before it can show fewer if
    // the tries were spread over more than a minute.
    Send(shell, LogLevel::Warning,
         AuditLine("lockout", {User(shell), {"tries", std::to_string(kMasterPasswordTries)}, Menu(shell)}));
}

void LogQuickSetupAppend(Shell& shell, const std::string& menuFile, const std::string& description,
                         const std::string& command, const std::string& folder) {
    Send(shell, LogLevel::Notice,
         AuditLine("selection added", {User(shell),
                                   {"text", LoggedText(description)},
                                   {"command", LoggedText(command)},
                                   {"folder", LoggedText(folder)},
                                   {"menu", HostPathOf(shell, menuFile)}}));
}

void LogIdleLogout(Shell& shell, long seconds) {
    LogWrongPasswordBurst(shell);
    Send(shell, LogLevel::Info, AuditLine("idle logout", {User(shell), {"seconds", std::to_string(seconds)}, Menu(shell)}));
}

void LogMenuFileRefused(Shell& shell, const std::string& menuFile, long line, std::string_view reason) {
    const AuditField path{"menu", HostPathOf(shell, menuFile)};
    const AuditField why{"reason", AuditText(reason)};
    if (line > 0)
        Send(shell, LogLevel::Warning,
             AuditLine("menu file refused", {User(shell), path, {"line", std::to_string(line)}, why}));
    else
        Send(shell, LogLevel::Warning, AuditLine("menu file refused", {User(shell), path, why}));
}

}  // namespace korvel
