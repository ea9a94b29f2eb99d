// korvel-login's settings: login.conf and the drop-ins of login.d, each a
// text of "key = value" lines, "#" comment lines and section lines.  The
// lines before any section are the defaults; "[group NAME]" and
// "[user NAME]" change keys for the members of that group and for that
// user.  A user section beats a group section, which beats the defaults;
// within each of the three the later line wins, in the order the files are
// read (login.conf, then the drop-ins by name).  A key may stand once in
// a section of a file.
//
//   syslog = yes          defaults
//   [group operators]
//   menu = /srv/ops/MAIN.KAV
//   [user ann]
//   idle-logout = 300     ann, whatever her groups say
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// What a login gets.  Seconds are 0 for "never".
struct LoginSettings {
    std::string menu;
    long idleLogout_s = 0;
    long selectionIdleLogout_s = 0;
    bool allowCommands = false;
    bool syslog = true;
    bool contain = true;
    std::vector<std::string> allowExec;
};

enum class SectionKind { Defaults, Group, User };

// One accepted "key = value" line and the section it stands in.
struct SettingsEntry {
    SectionKind section = SectionKind::Defaults;
    std::string sectionName;
    std::string key;
    std::string value;
};

// A line the parser could not take: line 0 for the file as a whole.
struct SettingsProblem {
    std::string file;
    int line = 0;
    std::string reason;
};

struct ParsedSettings {
    std::vector<SettingsEntry> entries;
    std::vector<SettingsProblem> problems;
};

// The entries and the problems of one file's text, file naming it in the
// problems.  Every line is checked, so that all problems are told at once.
ParsedSettings ParseSettings(std::string_view file, std::string_view text);

// The user and the names of every group the user is in.
struct SettingsAccount {
    std::string user;
    std::vector<std::string> groups;
};

// The settings that account gets from the entries of every file, in the
// order the files were read, over the built-in defaults.
LoginSettings ResolveSettings(const std::vector<SettingsEntry>& entries, const SettingsAccount& account,
                              LoginSettings defaults);

// The settings as "key = value" lines, one per key, in the order of the keys
// table: what korvel-login --check --user shows.
std::string SettingsLines(const LoginSettings& settings);

// "FILE:LINE: reason", or "FILE: reason" for the file as a whole.
std::string ProblemText(const SettingsProblem& problem);

}  // namespace korvel
