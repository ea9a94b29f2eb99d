/*
 * Turns the words after the program's name into a MenuCommandLine. The reader walks them from the
 * left, looks each option up in a table and calls that row's function, which writes into the one
 * result being built. The walk goes on only while the action is still Run, so the first help,
 * version or error settles the outcome and later words are not looked at. Options for other
 * programs are stored as ready-made words, the rest as plain fields.
 */
#include "caller/menu_options.h"

#include <array>
#include <string_view>

#include "platform/seconds_text.h"

namespace korvel {

// Fixed text, not built from kOptions: a row added to or changed in that table has to be described
// here by hand.
const char* const kMenuUsage =
    "Usage: menu [OPTION]... [MENUFILE]\n"
    "Starts the menu (MENUFILE, or MAIN.KAV in the current folder) and carries\n"
    "out the selections chosen in it, coming back to the menu after each one\n"
    "that ends with a MENU line.\n"
    "\n"
    "Options:\n"
    "  --help              show this help and end\n"
    "  --version           show the version and end\n"
    "  --no-setup          switch Quick Setup off: F4 is not offered\n"
    "                      and only beeps\n"
    "  --no-mouse          leave the mouse alone: the terminal is not\n"
    "                      asked to report it\n"
    "  --syslog            record in syslog (authpriv) what korvel\n"
    "                      records, each selection's end and, in a\n"
    "                      login, the session's end\n"
    "  --idle-logout SECONDS\n"
    "                      end the menu (status 3) after SECONDS\n"
    "                      without a key; 0 never\n"
    "  --selection-idle-logout SECONDS\n"
    "                      end the session (status 3) when no key has\n"
    "                      reached the terminal for SECONDS while a\n"
    "                      selection runs; 0 never\n"
    "  --contained         let each line of a selection run only the\n"
    "                      programs the selection names\n"
    "  --allow-exec PATH   let contained lines run PATH too (repeatable)\n"
    "  --                  end of the options\n"
    "\n"
    "Exit status: 0 when a selection ended without coming back to the menu,\n"
    "korvel's status when it ended without writing TEMP.BAT, 1 when TEMP.BAT\n"
    "could not be read, 2 for a usage error, 3 for an idle logout, 127 when\n"
    "korvel is not found, 128 + N when signal N ended it.\n";

namespace {

constexpr std::string_view kEndOfOptions = "--";

struct OptionRow {
    std::string_view name;
    std::string_view valueName;  // empty for an option without a value
    // Gets an empty string when the option takes no value. A function that rejects its value sets
    // UsageError itself, as there is no return value.
    void (*apply)(MenuCommandLine&, const std::string&);
};

// korvel gets its options in one order, whatever order they came in.
constexpr std::array<std::string_view, 4> kKorvelOptionOrder = {"--no-setup", "--no-mouse", "--syslog",
                                                                "--idle-logout="};

// Ranks an option by prefix, so "--idle-logout=60" and "--idle-logout=5" both give 3. An option
// missing from the list gets 4, and all such options would count as the same one in
// SetKorvelOption; a new korvel option therefore needs its own entry.
std::size_t OrderOf(const std::string& option) {
    for (std::size_t i = 0; i < kKorvelOptionOrder.size(); ++i)
        if (option.starts_with(kKorvelOptionOrder[i])) return i;
    return kKorvelOptionOrder.size();
}

// Drops an earlier option of the same rank, so the last one given wins, then inserts before the
// first of higher rank. With "--no-setup" and "--idle-logout=60" stored, "--syslog" (rank 2) stops
// at index 1 and lands between them.
void SetKorvelOption(MenuOptions& options, const std::string& option) {
    std::erase_if(options.korvelOptions, [&](const std::string& given) { return OrderOf(given) == OrderOf(option); });
    std::size_t at = 0;
    while (at < options.korvelOptions.size() && OrderOf(options.korvelOptions[at]) < OrderOf(option)) ++at;
    options.korvelOptions.insert(options.korvelOptions.begin() + static_cast<long>(at), option);
}

void ApplyHelp(MenuCommandLine& line, const std::string&) { line.action = MenuAction::Help; }
void ApplyVersion(MenuCommandLine& line, const std::string&) { line.action = MenuAction::Version; }
void ApplyNoSetup(MenuCommandLine& line, const std::string&) { SetKorvelOption(line.options, "--no-setup"); }
void ApplyNoMouse(MenuCommandLine& line, const std::string&) { SetKorvelOption(line.options, "--no-mouse"); }
void ApplySyslog(MenuCommandLine& line, const std::string&) {
    SetKorvelOption(line.options, "--syslog");
    line.options.syslog = true;
}
// korvel judges its own value.
void ApplyIdleLogout(MenuCommandLine& line, const std::string& seconds) {
    // Joined with "=" even when the value came as a separate word, because OrderOf recognizes this
    // option only with the "=".
    SetKorvelOption(line.options, "--idle-logout=" + seconds);
}
void ApplyContained(MenuCommandLine& line, const std::string&) {
    line.options.contained = true;
    std::vector<std::string>& batch = line.options.batchOptions;
    // Looking at the front is enough to spot a repeat: this word is only ever put there, while
    // --allow-exec words are appended behind it.
    if (batch.empty() || batch.front() != "--contained") batch.insert(batch.begin(), "--contained");
}
void ApplyAllowExec(MenuCommandLine& line, const std::string& path) {
    // Repeats are kept in the order given. This does not switch containment on: without
    // --contained the flag stays false.
    line.options.batchOptions.push_back("--allow-exec=" + path);
}

// Read as korvel reads --idle-logout, up to kLongestSelectionIdleLogout.
void ApplySelectionIdleLogout(MenuCommandLine& line, const std::string& seconds) {
    const std::optional<long> value = SecondsOf(seconds, kLongestSelectionIdleLogout);
    // A refused value leaves selectionIdleSeconds as it was, and the UsageError action stops the
    // reader's loop.
    if (!value) {
        line.action = MenuAction::UsageError;
        line.usageError = "option '--selection-idle-logout' takes a number of seconds from 0 to " +
                          std::to_string(kLongestSelectionIdleLogout) + ", not '" + seconds + "'";
        return;
    }
    line.options.selectionIdleSeconds = *value;
}

// The second field steers the reader: empty means a value is refused, anything else means one is
// required and is the word shown in the error, as in "--allow-exec needs PATH".
constexpr std::array<OptionRow, 9> kOptions = {{
    {"--help", "", ApplyHelp},
    {"--version", "", ApplyVersion},
    {"--no-setup", "", ApplyNoSetup},
    {"--no-mouse", "", ApplyNoMouse},
    {"--syslog", "", ApplySyslog},
    {"--idle-logout", "SECONDS", ApplyIdleLogout},
    {"--selection-idle-logout", "SECONDS", ApplySelectionIdleLogout},
    {"--contained", "", ApplyContained},
    {"--allow-exec", "PATH", ApplyAllowExec},
}};

// Matches whole names only, so a shortened "--sys" is not found. The pointer refers to the
// constant table and stays valid for the whole run.
const OptionRow* OptionNamed(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (row.name == name) return &row;
    return nullptr;
}

void Refuse(MenuCommandLine& line, std::string message) {
    line.action = MenuAction::UsageError;
    line.usageError = std::move(message);
}

}  // namespace

MenuCommandLine ReadMenuCommandLine(const std::vector<std::string>& words) {
    MenuCommandLine line;
    std::size_t at = 0;
    while (at < words.size() && line.action == MenuAction::Run) {
        const std::string& word = words[at];
        // Tested before the dash check, which would otherwise send "--" to the table as an unknown
        // option. The break skips the step at the loop's end, so the index is moved on here.
        if (word == kEndOfOptions) {
            ++at;
            break;
        }
        // The index stays on this word, which becomes the first of menuWords; an empty word ends
        // the options in the same way.
        if (word.empty() || word[0] != '-') break;
        const std::size_t equals = word.find('=');
        // Without "=" the count is npos and the whole word is the name. "--idle-logout=60" has its
        // "=" at 13, which leaves "--idle-logout".
        const OptionRow* row = OptionNamed(std::string_view(word).substr(0, equals));
        if (row == nullptr) {
            Refuse(line, "unknown option " + word);
        } else if (row->valueName.empty()) {
            if (equals != std::string::npos)
                Refuse(line, std::string(row->name) + " takes no value");
            else
                row->apply(line, {});
        } else if (equals != std::string::npos) {
            // Only the first "=" splits, so the value may contain more of them, and it may be
            // empty.
            row->apply(line, word.substr(equals + 1));
        } else if (at + 1 < words.size()) {
            // The next word is taken whatever it looks like: in "--idle-logout --syslog" the
            // second word is the value. This step and the one at the loop's end together pass both
            // words.
            row->apply(line, words[++at]);
        } else {
            Refuse(line, std::string(row->name) + " needs " + std::string(row->valueName));
        }
        ++at;
    }
    if (line.action == MenuAction::Run) line.options.menuWords.assign(words.begin() + static_cast<long>(at), words.end());
    return line;
}

}  // namespace korvel
