/*
 * Turns settings text into entries and problems, then works out what one account gets from the
 * entries. The table of keys drives both steps: a row pairs a key's name with a function that
 * checks and stores its value and one that writes it back. Parsing tries a value on a throwaway
 * LoginSettings and keeps its text; resolving applies that text again with the same function, this
 * time to the account's settings. So a refused value must leave the settings it was given
 * unchanged.
 */
#include "caller/login_settings.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/audit_record.h"

namespace korvel {

namespace {

// The carriage return is here so that files with CRLF line ends read the same: NextLine cuts only
// at the newline.
constexpr std::string_view kBlanks = " \t\r";
constexpr std::size_t kSecondsDigits = 9;  // at most 999999999 seconds, some 31 years

using Applied = std::optional<std::string>;  // the reason a value is refused
using Apply = Applied (*)(LoginSettings&, std::string_view key, std::string_view value);

// A value as an error message quotes it: control codes cannot reach the
// terminal that shows the message.
std::string Quoted(std::string_view value) { return "'" + AuditText(value) + "'"; }

// For "  a b " the first is at 2 and the last at 4, so 4 - 2 + 1 = 3 characters remain, the inner
// blank among them. Text of blanks alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A run of blanks separates like a single one, so no word is empty and callers may read its first
// character. The words are views into text.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (true) {
        const std::size_t start = text.find_first_not_of(kBlanks);
        if (start == std::string_view::npos) return words;
        text.remove_prefix(start);
        // The last word has no blank after it; min turns npos into the remaining length, which
        // remove_prefix may not exceed.
        const std::size_t end = std::min(text.find_first_of(kBlanks), text.size());
        words.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
}

Applied ApplySeconds(long& seconds, std::string_view key, std::string_view value) {
    // Digits only, so "-5" and "5m" are refused, while "0" passes and means never.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
        return "'" + std::string(key) + "' takes a number of seconds, not " + Quoted(value);
    // Keeps stol in range even where long has 32 bits. Leading zeros count too: "0000000300" has
    // ten digits and is refused.
    if (value.size() > kSecondsDigits) return "'" + std::string(key) + "' takes at most 999999999 seconds";
    seconds = std::stol(std::string(value));
    return std::nullopt;
}

Applied ApplyChoice(bool& chosen, std::string_view key, std::string_view value, std::string_view yes,
                    std::string_view no) {
    if (value != yes && value != no)
        return "'" + std::string(key) + "' takes " + std::string(yes) + " or " + std::string(no) + ", not " +
               Quoted(value);
    chosen = value == yes;
    return std::nullopt;
}

Applied ApplyMenu(LoginSettings& settings, std::string_view, std::string_view value) {
    if (value.empty()) return "'menu' needs a menu file";
    if (value[0] != '/') return "'menu' takes a path from / (the file's place for every user), not " + Quoted(value);
    settings.menu = value;
    return std::nullopt;
}

Applied ApplyIdle(LoginSettings& settings, std::string_view key, std::string_view value) {
    return ApplySeconds(settings.idleLogout_s, key, value);
}

Applied ApplySelectionIdle(LoginSettings& settings, std::string_view key, std::string_view value) {
    return ApplySeconds(settings.selectionIdleLogout_s, key, value);
}

Applied ApplyCommands(LoginSettings& settings, std::string_view key, std::string_view value) {
    // The field says allow but the first choice is "refuse", so the flag is turned round on the
    // way in and out. Starting from the present value means a refused word changes nothing.
    bool refuse = !settings.allowCommands;
    Applied refused = ApplyChoice(refuse, key, value, "refuse", "allow");
    settings.allowCommands = !refuse;
    return refused;
}

Applied ApplySyslog(LoginSettings& settings, std::string_view key, std::string_view value) {
    return ApplyChoice(settings.syslog, key, value, "yes", "no");
}

Applied ApplyContain(LoginSettings& settings, std::string_view key, std::string_view value) {
    return ApplyChoice(settings.contain, key, value, "yes", "no");
}

// Blank-separated paths from /; none at all leaves no extra program.
Applied ApplyAllowExec(LoginSettings& settings, std::string_view, std::string_view value) {
    // Built aside and moved in only when every path has passed. The line replaces the list, so a
    // user's paths take the place of the group's and are not added to them.
    std::vector<std::string> paths;
    for (const std::string_view path : Words(value)) {
        if (path[0] != '/') return "'allow-exec' takes paths from /, not " + Quoted(path);
        paths.emplace_back(path);
    }
    settings.allowExec = std::move(paths);
    return std::nullopt;
}

struct Key {
    std::string_view name;
    Apply apply;
    std::string (*show)(const LoginSettings&);
};

std::string YesNo(bool yes) { return yes ? "yes" : "no"; }

std::string JoinedPaths(const std::vector<std::string>& paths) {
    std::string joined;
    for (const std::string& path : paths) joined += (joined.empty() ? "" : " ") + path;
    return joined;
}

// The rows' order is the order SettingsLines prints. The array's size must match their number: a
// larger one would leave an empty row whose null show would be called.
constexpr std::array<Key, 7> kKeys = {{
    {"menu", ApplyMenu, [](const LoginSettings& s) { return s.menu; }},
    {"idle-logout", ApplyIdle, [](const LoginSettings& s) { return std::to_string(s.idleLogout_s); }},
    {"selection-idle-logout", ApplySelectionIdle,
     [](const LoginSettings& s) { return std::to_string(s.selectionIdleLogout_s); }},
    {"commands", ApplyCommands, [](const LoginSettings& s) { return std::string(s.allowCommands ? "allow" : "refuse"); }},
    {"syslog", ApplySyslog, [](const LoginSettings& s) { return YesNo(s.syslog); }},
    {"contain", ApplyContain, [](const LoginSettings& s) { return YesNo(s.contain); }},
    {"allow-exec", ApplyAllowExec, [](const LoginSettings& s) { return JoinedPaths(s.allowExec); }},
}};

const Key* FindKey(std::string_view name) {
    const auto found = std::find_if(kKeys.begin(), kKeys.end(), [&](const Key& key) { return key.name == name; });
    return found == kKeys.end() ? nullptr : &*found;
}

struct Section {
    SectionKind kind = SectionKind::Defaults;
    std::string name;
};

// "[group NAME]" or "[user NAME]"; the reason otherwise.
std::optional<std::string> ReadSection(std::string_view line, Section& section) {
    // For a lone "[" the length 1 - 2 wraps to the largest value and substr clips it to nothing,
    // so the test of two words refuses the line.
    const std::string_view inside = line.substr(1, line.size() - 2);
    const std::vector<std::string_view> words = Words(inside);
    if (line.back() != ']' || words.size() != 2 || (words[0] != "group" && words[0] != "user"))
        return "a section is '[group NAME]' or '[user NAME]', not " + Quoted(line);
    section.kind = words[0] == "group" ? SectionKind::Group : SectionKind::User;
    section.name = words[1];
    return std::nullopt;
}

// The next line of text, without its line end; text moves past it.
std::string_view NextLine(std::string_view& text) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    // Moves past the newline too, but not beyond the end when the last line has none: "a\nb"
    // leaves "b", then nothing.
    text.remove_prefix(std::min(end + 1, text.size()));
    return line;
}

bool Matches(const SettingsEntry& entry, const SettingsAccount& account) {
    switch (entry.section) {
        case SectionKind::Defaults:
            return true;
        case SectionKind::Group:
            return std::find(account.groups.begin(), account.groups.end(), entry.sectionName) != account.groups.end();
        case SectionKind::User:
            return entry.sectionName == account.user;
    }
    return false;
}

}  // namespace

ParsedSettings ParseSettings(std::string_view file, std::string_view text) {
    ParsedSettings parsed;
    Section section;
    std::vector<std::string> keysOfSection;
    int number = 0;
    // Takes number by reference, so a problem carries the line being read when it is reported.
    auto problem = [&](std::string reason) { parsed.problems.push_back({std::string(file), number, std::move(reason)}); };
    while (!text.empty()) {
        ++number;
        const std::string_view line = Trimmed(NextLine(text));
        // "#" starts a comment only at the head of a line: in "idle-logout = 300 # x" the value is
        // "300 # x", which is refused.
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // A bad section line leaves the former section in force for the lines below it. They
            // are still checked, and korvel-login uses no entries once there is a problem.
            if (auto reason = ReadSection(line, section)) problem(std::move(*reason));
            keysOfSection.clear();
            continue;
        }
        // Only the first "=" divides the line; later ones belong to the value, as in "menu =
        // /srv/a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problem("not a 'key = value' line");
            continue;
        }
        const std::string key(Trimmed(line.substr(0, equals)));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        const Key* known = FindKey(key);
        if (key.empty()) {
            problem("no key before '='");
        } else if (known == nullptr) {
            problem("unknown key " + Quoted(key));
        } else if (std::find(keysOfSection.begin(), keysOfSection.end(), key) != keysOfSection.end()) {
            problem("'" + key + "' is set a second time");
        } else {
            // The value is only tried here, since the account it may apply to is not known yet.
            LoginSettings scratch;
            if (auto reason = known->apply(scratch, key, value)) {
                problem(std::move(*reason));
            } else {
                // Noted only after the value passed, so a corrected line after a refused one is
                // not also reported as a repeat.
                keysOfSection.push_back(key);
                parsed.entries.push_back({section.kind, section.name, key, std::string(value)});
            }
        }
    }
    return parsed;
}

LoginSettings ResolveSettings(const std::vector<SettingsEntry>& entries, const SettingsAccount& account,
                              LoginSettings defaults) {
    // Applied weakest first, so that a user line overrides a group line and
    // that one a default, and the later of two of a kind wins.
    for (const SectionKind kind : {SectionKind::Defaults, SectionKind::Group, SectionKind::User}) {
        for (const SettingsEntry& entry : entries) {
            // One pass per kind keeps file order within it: for a user in two groups the later
            // line wins, whatever the order of the groups.
            if (entry.section != kind || !Matches(entry, account)) continue;
            // The result is not looked at, because ParseSettings accepted the same text with the
            // same function.
            if (const Key* key = FindKey(entry.key)) key->apply(defaults, entry.key, entry.value);
        }
    }
    return defaults;
}

std::string SettingsLines(const LoginSettings& settings) {
    std::string lines;
    for (const Key& key : kKeys) {
        const std::string value = key.show(settings);
        // An empty value, such as no allow-exec paths, gives "allow-exec =" without a trailing
        // blank.
        lines += std::string(key.name) + " =" + (value.empty() ? "" : " " + value) + "\n";
    }
    return lines;
}

std::string ProblemText(const SettingsProblem& problem) {
    if (problem.line == 0) return problem.file + ": " + problem.reason;
    return problem.file + ":" + std::to_string(problem.line) + ": " + problem.reason;
}

}  // namespace korvel
