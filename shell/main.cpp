// The program's entry on a POSIX terminal: the command line's options are
// answered without the terminal; the menu runs on the emulated PC on the
// terminal host, started in the current directory with the words that are
// no options as its command tail.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/keyboard_signals.h"
#include "platform/pc.h"
#include "platform/terminal_host.h"
#include "platform/terminal_keys.h"
#include "platform/text_encoding.h"
#include "platform/user_name.h"
#include "platform/working_directory.h"
#include "shell/command_line.h"
#include "shell/menu_check.h"
#include "shell/menu_shell.h"
#include "shell/password_check.h"
#include "shell/password_field.h"
#include "shell/password_input.h"

namespace {

// Standard output as a result: a write that failed (a full disk, a closed
// pipe) is a failure, not a success.
int Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    // Standard output is buffered, so a full disk may show only at the flush; ferror also catches
    // a write that failed earlier, inside fputs.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return korvel::kExitBatchWritten;
    std::perror("korvel: standard output");
    return korvel::kExitFailure;
}

int Complain(const std::string& message, int status) {
    std::fprintf(stderr, "korvel: %s\n", message.c_str());
    return status;
}

void Warn(const std::string& message) {
    std::fprintf(stderr, "korvel: warning: %s\n", message.c_str());
}

// The password as the prompt receives it: each character as the code that
// typing it delivers.
std::optional<std::string> TypedCodesOf(const std::u32string& characters, char32_t& untypable) {
    std::string codes;
    // The first character without a key ends the conversion, and untypable tells the caller which
    // one it was; on success untypable is left alone.
    for (const char32_t c : characters) {
        const std::optional<korvel::KeyPair> key = korvel::CharacterKeyPair(c);
        if (!key) {
            untypable = c;
            return std::nullopt;
        }
        codes += static_cast<char>(key->ascii);
    }
    return codes;
}

// Why a prompt cannot take a password.
std::string SelectionPromptLimit() {
    return "a selection's prompt takes up to " + std::to_string(korvel::kLongestSelectionPassword) +
           " characters, without Esc or Enter";
}
std::string MasterPromptLimit() {
    return "the master password prompt takes codes 1 to " + std::to_string(korvel::kHighestMasterPasswordCode) +
           ", without Enter";
}

std::string PasswordTooLong() {
    return "the password is longer than " + std::to_string(korvel::kLongestPassword) +
           " characters, more than a line of a menu file holds";
}

// Turns a password into the field a menu file stores and prints it. The text is decoded and
// translated to typed codes first, so that the length and prompt checks see what the prompts would
// receive. It is taken by value because this copy is wiped once decoded.
int PrintPasswordField(std::string text) {
    const std::optional<std::u32string> characters = korvel::DecodeUtf8(text);
    korvel::ForgetSecret(text);
    if (!characters) return Complain("the password is not UTF-8 text", korvel::kExitFailure);
    char32_t untypable = 0;
    std::optional<std::string> codes = TypedCodesOf(*characters, untypable);
    if (!codes) {
        // Room for U+, eight hexadecimal digits and the closing zero, 11 bytes; a code point
        // prints as four to six digits, as in U+20AC.
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(untypable));
        return Complain(std::string("the password holds ") + code + ", which code page 437 has no code for",
                        korvel::kExitFailure);
    }
    // Counts codes, not the bytes given: a character of two UTF-8 bytes is one code here.
    if (codes->size() > korvel::kLongestPassword) {
        korvel::ForgetSecret(*codes);
        return Complain(PasswordTooLong(), korvel::kExitFailure);
    }
    // One prompt that takes the password is enough to go on; the other's limit becomes a warning
    // below.
    const korvel::PromptFit fit = korvel::PromptsTaking(*codes);
    if (!fit.selectionPrompt && !fit.masterPrompt) {
        korvel::ForgetSecret(*codes);
        return Complain("no prompt can take this password: " + SelectionPromptLimit() + "; " + MasterPromptLimit(),
                        korvel::kExitFailure);
    }
    const std::optional<std::string> field = korvel::EncodePasswordField(*codes);
    korvel::ForgetSecret(*codes);
    if (!field)
        return Complain("no shift from 00 to 99 stores this password without a caret, tilde or control character",
                        korvel::kExitFailure);
    // The warnings go to standard error, so standard output carries the field alone and can be
    // redirected into a file.
    if (!fit.selectionPrompt) Warn(SelectionPromptLimit() + ": this one works as the master password only");
    if (!fit.masterPrompt) Warn(MasterPromptLimit() + ": this one works for a selection only");
    if (!korvel::PortableField(*field)) Warn("the field holds characters beyond ASCII: put it in a code page 437 menu file");
    return Print(*field + "\n");
}

int AnswerPassword(const std::optional<std::string>& text) {
    if (text) return PrintPasswordField(*text);
    std::string line;
    // The limit here is in bytes; a line within it may still be refused by PrintPasswordField,
    // which counts characters.
    switch (korvel::ReadPasswordLine(korvel::kLongestPasswordBytes, line)) {
        case korvel::PasswordRead::Line: return PrintPasswordField(std::move(line));
        case korvel::PasswordRead::NoInput: return Complain("no password on standard input", korvel::kExitFailure);
        case korvel::PasswordRead::TooLong: return Complain(PasswordTooLong(), korvel::kExitFailure);
        case korvel::PasswordRead::Failed: break;
    }
    // Reached only by a failed read. errno must still hold that read's error, so no call that may
    // change it can be put before this.
    return Complain(std::string("standard input: ") + std::strerror(errno), korvel::kExitFailure);
}

// Sets up the emulated PC and the options, runs the menu and gives the terminal back. The host
// must exist before the Pc built on it, and the adapter, command tail, directory and options are
// set before attach and RunMenuShell.
int RunMenu(const korvel::CommandLine& line) {
    const std::optional<std::string> hostDirectory = korvel::HostWorkingDirectory();
    if (!hostDirectory) {
        std::perror("korvel: the current directory");
        return korvel::kExitFailure;
    }
    korvel::TerminalHost host;
    host.useMouse(!line.noMouse);
    korvel::Pc pc(host);
    pc.setAdapter(!host.showsColour());
    pc.dos.commandTail = korvel::CommandTailOf(line.menuWords);
    pc.dos.currentDirectory = korvel::DosDirectoryOf(host.drive().root(), *hostDirectory);
    korvel::ShellOptions options;
    options.quickSetup = !line.noSetup;
    options.syslog = line.syslog;
    // Looked up only for the log: the user database may load modules.
    if (line.syslog) options.userName = korvel::UserName();
    options.idleLogoutSeconds = line.idleLogoutSeconds;
    // Without the option the default in ShellOptions stays. A relative folder counts from the
    // starting directory: from /srv/menus, ../out names /srv/out, which is then put in DOS form
    // for the host's drive.
    if (line.batchDirectory)
        options.batchDirectory = korvel::DosFolderOfArgument(host.drive().root(), *hostDirectory, *line.batchDirectory);
    host.attach(pc);
    korvel::ProgramEnd end{korvel::kExitFailure};
    try {
        end = korvel::RunMenuShell(pc, options);
    } catch (const std::exception& failure) {
        // Same order as after a normal end: signals held, terminal restored, and the message last,
        // so that it is written to the restored terminal and not over the menu.
        korvel::HoldKeyboardSignals();
        host.restore();
        std::fprintf(stderr, "korvel: %s\n", failure.what());
        return korvel::kExitFailure;
    }
    // The outcome is decided (TEMP.BAT written, or not): no key typed while
    // the terminal is given back may change it.
    korvel::HoldKeyboardSignals();
    host.restore();
    if (!end.diagnostic.empty()) std::fprintf(stderr, "%s\n", end.diagnostic.c_str());
    return end.status;
}

}  // namespace

int main(int argc, char** argv) {
    const korvel::CommandLine line = korvel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // Each case but Run returns, so only Run reaches RunMenu below; a new action left without a
    // case would start the menu.
    switch (line.action) {
        case korvel::CommandAction::Help:
            return Print(korvel::UsageText());
        case korvel::CommandAction::Version:
            return Print(std::string("korvel ") + KORVEL_VERSION + "\n");
        case korvel::CommandAction::UsageError:
            std::fprintf(stderr, "korvel: %s\nTry 'korvel --help' for more information.\n", line.usageError.c_str());
            return korvel::kExitUsage;
        case korvel::CommandAction::Password:
            return AnswerPassword(line.passwordText);
        case korvel::CommandAction::Check:
            // Warnings alone leave the status at 0; one error in any of the files makes it 1.
            return korvel::CheckMenuFiles(line.checkFiles, line.contained ? korvel::LineRunner::Contained : korvel::LineRunner::Shell);
        case korvel::CommandAction::Run:
            break;
    }
    return RunMenu(line);
}
