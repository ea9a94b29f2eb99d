/*
 * Turns the program's arguments into a CommandLine record and builds the usage text, both from one
 * table of options. The parser walks the words from left to right, gathers those that are no
 * options, and lets the table row of each option check for an argument and store its effect in the
 * record. Rules that depend on several words wait for a last step after the loop, so the options
 * may come in either order. A usage error is returned in the record as an action with a message,
 * not thrown.
 */
#include "shell/command_line.h"

#include <array>
#include <filesystem>
#include <string_view>

#include "platform/dos_path.h"
#include "platform/seconds_text.h"

namespace korvel {

namespace {

constexpr std::string_view kEndOfOptions = "--";

// Words: the option takes the words that are no options (--check's
// files); the first of them may also follow an equals sign.
enum class OptionArgument { None, Required, Optional, Words };

// The parser calls apply with an empty optional when the option came without an argument. For a
// Required option it has already refused a missing or empty one.
struct OptionRow {
    std::string_view name;
    OptionArgument argument;
    std::string_view argumentName;  // as the usage shows it
    std::string_view help;
    void (*apply)(CommandLine&, const std::optional<std::string>&);
};

// A second action other than the first one is a usage error; --help and
// --version end the reading before another can come.
void SetAction(CommandLine& line, CommandAction action) {
    // Repeating the same action passes, so "--check a --check b" checks both files.
    if (line.action != CommandAction::Run && line.action != action) {
        line.action = CommandAction::UsageError;
        line.usageError = "--password and --check cannot be used together";
        return;
    }
    line.action = action;
}

void ApplyHelp(CommandLine& line, const std::optional<std::string>&) {
    line.action = CommandAction::Help;
}
void ApplyVersion(CommandLine& line, const std::optional<std::string>&) {
    line.action = CommandAction::Version;
}
void ApplyCheck(CommandLine& line, const std::optional<std::string>& file) {
    SetAction(line, CommandAction::Check);
    // The file joins the ordinary words here and Finish moves them all to checkFiles, so
    // "--check=a b" gives a, then b.
    if (file) line.menuWords.push_back(*file);
}
void ApplyContained(CommandLine& line, const std::optional<std::string>&) {
    line.contained = true;
}
void ApplyPassword(CommandLine& line, const std::optional<std::string>& text) {
    SetAction(line, CommandAction::Password);
    // The last --password decides: one without a text also clears the text of an earlier one.
    line.passwordText = text;
}
void ApplyNoSetup(CommandLine& line, const std::optional<std::string>&) {
    line.noSetup = true;
}
void ApplyNoMouse(CommandLine& line, const std::optional<std::string>&) {
    line.noMouse = true;
}
void ApplyBatchDirectory(CommandLine& line, const std::optional<std::string>& dir) {
    line.batchDirectory = dir;
}
void ApplySyslog(CommandLine& line, const std::optional<std::string>&) {
    line.syslog = true;
}
// Digits alone, up to kLongestIdleLogout.
void ApplyIdleLogout(CommandLine& line, const std::optional<std::string>& seconds) {
    // The dereference relies on the Required kind in the option's row: the parser returns before
    // this call when no argument is there.
    const std::optional<long> value = SecondsOf(*seconds, kLongestIdleLogout);
    if (!value) {
        line.action = CommandAction::UsageError;
        line.usageError = "option '--idle-logout' takes a number of seconds from 0 to " +
                          std::to_string(kLongestIdleLogout) + ", not '" + *seconds + "'";
        return;
    }
    line.idleLogoutSeconds = *value;
}

// The array size must equal the number of rows. With fewer rows the rest would be filled with an
// empty name and a null apply. A line break in a help text starts a new line in the help column.
constexpr std::array<OptionRow, 10> kOptions = {{
    {"--help", OptionArgument::None, "", "show this help and end", ApplyHelp},
    {"--version", OptionArgument::None, "", "show the version and end", ApplyVersion},
    {"--check", OptionArgument::Words, "FILE...", "read each menu file as the menu would\nand report its problems",
     ApplyCheck},
    {"--contained", OptionArgument::None, "",
     "with --check: report the selections' lines that\nkorvel-batch --contained cannot run", ApplyContained},
    {"--password", OptionArgument::Optional, "[TEXT]",
     "print the password field for TEXT; without TEXT,\nread one line from standard input (no echo)", ApplyPassword},
    {"--no-setup", OptionArgument::None, "", "switch Quick Setup off: F4 is not offered\nand only beeps", ApplyNoSetup},
    {"--no-mouse", OptionArgument::None, "", "leave the mouse alone: the terminal is not\nasked to report it", ApplyNoMouse},
    {"--batch-dir", OptionArgument::Required, "DIR", "write TEMP.BAT into the folder DIR\ninstead of the current one",
     ApplyBatchDirectory},
    {"--syslog", OptionArgument::None, "",
     "record each launch, wrong password, lockout,\nQuick Setup addition and idle logout in syslog\n(authpriv)",
     ApplySyslog},
    {"--idle-logout", OptionArgument::Required, "SECONDS",
     "end the menu (status 3) after SECONDS\nwithout a key; 0 never", ApplyIdleLogout},
}};

// A lone "-" counts as an ordinary word. "--" passes as an option, so the parser has to test for
// it before the table lookup.
bool IsOption(const std::string& word) {
    return word.size() > 1 && word.front() == '-';
}

// Only the full name matches, no abbreviation. The pointer goes into the constant table and stays
// valid.
const OptionRow* FindOption(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (row.name == name) return &row;
    return nullptr;
}

// Keeps what was read so far and changes only the action and its message.
CommandLine UsageError(CommandLine line, std::string message) {
    line.action = CommandAction::UsageError;
    line.usageError = std::move(message);
    return line;
}

// The words that are no options are the files to check, or words that
// only running the menu takes.
CommandLine Finish(CommandLine line) {
    if (line.action == CommandAction::Check) {
        line.checkFiles = std::move(line.menuWords);
        // A moved-from vector has no specified content, so clearing it makes sure the files don't
        // also count as menu words.
        line.menuWords.clear();
        if (line.checkFiles.empty()) return UsageError(std::move(line), "--check needs at least one menu file");
    }
    // Tested only after all words are read, so --contained may stand before or after --check.
    if (line.contained && line.action != CommandAction::Check)
        return UsageError(std::move(line), "--contained goes with --check");
    // The first word after --password was taken as its text: in "--password a b" the text is a,
    // and b is refused here.
    if (line.action == CommandAction::Password && !line.menuWords.empty()) {
        // The message first: the line is moved from when the call is made.
        std::string message = "unexpected argument '" + line.menuWords.front() + "' after --password";
        return UsageError(std::move(line), std::move(message));
    }
    return line;
}

// An option's help, its lines lined up in one column; an option too wide
// for the space before it has its help start on the next line.
std::string UsageRow(std::string usage, std::string_view help) {
    constexpr std::size_t kHelpColumn = 22;
    std::string row;
    // "  --batch-dir DIR" has 17 characters and is padded to 22; "  --idle-logout SECONDS" has 23
    // and gets a line of its own. A width of exactly 22 does too, as no blank would be left before
    // the help.
    if (usage.size() >= kHelpColumn) {
        row = usage + "\n";
        usage.clear();
    }
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string_view::npos; start = end + 1) {
        usage.resize(kHelpColumn, ' ');
        row += usage + std::string(help.substr(start, end - start)) + "\n";
        // Emptied after its first use, so the following help lines are padded with blanks alone.
        usage.clear();
    }
    // Writes the last help line, which is the only one when the help has no line break.
    usage.resize(kHelpColumn, ' ');
    return row + usage + std::string(help.substr(start)) + "\n";
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (optionsEnded || !IsOption(word)) {
            line.menuWords.push_back(word);
            continue;
        }
        if (word == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        // Only the first equals sign splits the word: "--batch-dir=a=b" gives the argument "a=b".
        // Without one, substr takes the whole word as the name.
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const OptionRow* row = FindOption(name);
        if (!row) return UsageError(std::move(line), "unknown option '" + name + "'");
        std::optional<std::string> argument;
        if (equals != std::string::npos) {
            if (row->argument == OptionArgument::None)
                return UsageError(std::move(line), "option '" + name + "' takes no argument");
            argument = word.substr(equals + 1);
        } else if ((row->argument == OptionArgument::Required || row->argument == OptionArgument::Optional) &&
                   i + 1 < arguments.size()) {
            // The next word is taken whatever it looks like, even with a leading dash or as "--".
            // Words options are left out of this branch: their files reach menuWords through the
            // loop.
            argument = arguments[++i];
        }
        // "--check" alone passes here and Finish asks for the files, while "--check=" is refused
        // at once. "--password=" is accepted with an empty text.
        const bool needed = row->argument == OptionArgument::Required ||
                            (row->argument == OptionArgument::Words && equals != std::string::npos);
        if (needed && (!argument || argument->empty()))
            return UsageError(std::move(line),
                              "option '" + name + "' needs an argument " + std::string(row->argumentName));
        row->apply(line, argument);
        // Words after this point are not read and Finish is skipped, so "--help --bogus" still
        // shows the help, whereas "--bogus --help" is a usage error.
        if (line.action == CommandAction::Help || line.action == CommandAction::Version ||
            line.action == CommandAction::UsageError)
            return line;
    }
    return Finish(std::move(line));
}

// Each word gets a blank in front, so the words a and b give " a b" and no words give an empty
// tail.
std::string CommandTailOf(const std::vector<std::string>& words) {
    std::string tail;
    for (const std::string& word : words) {
        tail += ' ';
        tail += word;
    }
    return tail;
}

std::string UsageText() {
    std::string text =
        "Usage: korvel [OPTION]... [MENUFILE]\n"
        "Shows the menu of the menu file MENUFILE (MAIN.KAV in the current folder\n"
        "when none is given); its name must end in KAV.  Choosing a selection\n"
        "writes its commands into TEMP.BAT, for the calling script to carry out.\n"
        "\n"
        "Options:\n";
    for (const OptionRow& row : kOptions) {
        std::string usage = "  " + std::string(row.name);
        if (!row.argumentName.empty()) usage += " " + std::string(row.argumentName);
        text += UsageRow(usage, row.help);
    }
    // Added by hand because the parser handles this word itself and the table has no row for it.
    text += UsageRow("  " + std::string(kEndOfOptions), "end of the options");
    text +=
        "\n"
        "Exit status: 0 when TEMP.BAT was written or an option's work succeeded,\n"
        "1 for every other end, 2 for a usage error, 3 for an idle logout.\n";
    return text;
}

std::string DosFolderOfArgument(const std::string& driveRoot, const std::string& workingDirectory,
                                const std::string& dir) {
    std::filesystem::path path(dir);
    // The path is normalised by its text alone, without looking at the disk: "../b" from "/home/u"
    // becomes "/home/b", and symbolic links are not followed.
    if (path.is_relative()) path = std::filesystem::path(workingDirectory) / path;
    return DosDirectoryOf(driveRoot, path.lexically_normal().string());
}

}  // namespace korvel
