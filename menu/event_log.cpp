#include "menu/event_log.h"

#include "platform/code_page_437.h"
#include "platform/dos_path.h"
#include "platform/drive.h"
#include "platform/host.h"
#include "platform/text_encoding.h"

namespace korvel {

namespace {

constexpr char kFirstLetter = 'A';

void Send(Shell& shell, LogLevel level, const std::string& message) {
    if (shell.options.syslog) shell.pc.host.logEvent(level, message);
}

// The host path of a file the program names, from the current directory.
std::string HostPathOf(const Shell& shell, const std::string& dosName) {
    const Pc& pc = shell.pc;
    const DosLocation here{pc.dos.currentDrive, pc.dos.currentDirectory};
    return pc.host.drive().resolve(here, dosName).hostPath;
}

std::string MenuPath(const Shell& shell) {
    return HostPathOf(shell, shell.menuFileName);
}

std::string UserPart(const Shell& shell) {
    return "user " + shell.options.userName;
}

// The selection's text without the "(A) " that the menu puts before it.
std::string SelectionPart(const Shell& shell, int s) {
    const char letter = static_cast<char>(kFirstLetter + s - 1);
    const std::string shown = std::string("(") + letter + ") ";
    std::string_view text = shell.menu.text(s);
    if (text.starts_with(shown)) text.remove_prefix(shown.size());
    return "selection " + std::string(1, letter) + " " + LoggedText(text);
}

}  // namespace

std::string LoggedText(std::string_view text) {
    std::string out = "\"";
    std::size_t count = 0;
    for (const char c : text) {
        if (count++ == kLoggedTextLimit) {
            out += "...";
            break;
        }
        const auto code = static_cast<std::uint8_t>(c);
        if (code >= ' ' && code < 127)
            out += c;
        else
            AppendUtf8(out, Cp437Glyph(code));
    }
    return out + "\"";
}

void LogLaunch(Shell& shell, int s) {
    Send(shell, LogLevel::Info,
         UserPart(shell) + " launched " + SelectionPart(shell, s) + " of " + MenuPath(shell));
}

void LogRefusedPassword(Shell& shell, int s) {
    Send(shell, LogLevel::Notice,
         UserPart(shell) + " gave a wrong password for " + SelectionPart(shell, s) + " of " + MenuPath(shell));
}

void LogRefusedMasterPassword(Shell& shell, int tries) {
    Send(shell, LogLevel::Notice,
         UserPart(shell) + " gave a wrong master password (try " + std::to_string(tries) + " of " +
             std::to_string(kMasterPasswordTries) + ") for " + MenuPath(shell));
}

void LogLockout(Shell& shell) {
    Send(shell, LogLevel::Warning,
         UserPart(shell) + " locked out of " + MenuPath(shell) + " after " + std::to_string(kMasterPasswordTries) +
             " wrong master passwords");
}

void LogQuickSetupAppend(Shell& shell, const std::string& menuFile, const std::string& description,
                         const std::string& command, const std::string& folder) {
    Send(shell, LogLevel::Notice,
         UserPart(shell) + " added selection " + LoggedText(description) + " (command " + LoggedText(command) +
             " in " + LoggedText(folder) + ") to " + HostPathOf(shell, menuFile));
}

void LogIdleLogout(Shell& shell, long seconds) {
    Send(shell, LogLevel::Info,
         UserPart(shell) + " logged out after " + std::to_string(seconds) + " seconds without a key in " +
             MenuPath(shell));
}

}  // namespace korvel
