// korvel-login's settings parser.  Input: a settings file's text.  Every
// line is a comment, a section, an accepted entry or a named problem whose
// line number lies within the text; the entries resolve for any account
// without failing, and what they resolve to reads back as entries again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "caller/login_settings.h"
#include "fuzz/fuzz_check.h"

namespace {

using korvel::fuzz::Require;

int LineCount(std::string_view text) {
    int lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find('\n', start);
        start = end == std::string_view::npos ? text.size() : end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const korvel::ParsedSettings parsed = korvel::ParseSettings("login.conf", text);
    const int lines = LineCount(text);
    for (const korvel::SettingsProblem& problem : parsed.problems) {
        Require(problem.line >= 1 && problem.line <= lines, "a problem names a line of the text");
        Require(korvel::ProblemText(problem).find('\n') == std::string::npos, "a problem is one line");
        Require(korvel::ProblemText(problem).find('\x1b') == std::string::npos, "a problem carries no escape");
    }
    Require(parsed.entries.size() + parsed.problems.size() <= static_cast<std::size_t>(lines),
            "each line gives at most one entry or problem");
    korvel::LoginSettings defaults;
    defaults.menu = "/etc/korvel/MAIN.KAV";
    for (const korvel::SettingsAccount& account :
         {korvel::SettingsAccount{"ann", {"ops", "web"}}, korvel::SettingsAccount{"", {}}}) {
        const korvel::LoginSettings settings = korvel::ResolveSettings(parsed.entries, account, defaults);
        Require(!settings.menu.empty() && settings.menu[0] == '/', "the menu is a path from /");
        // The settings shown are settings the parser takes, and mean the same.
        const std::string shown = korvel::SettingsLines(settings);
        const korvel::ParsedSettings again = korvel::ParseSettings("shown", shown);
        Require(again.problems.empty(), "the settings shown parse without a problem");
        Require(korvel::SettingsLines(korvel::ResolveSettings(again.entries, account, defaults)) == shown,
                "the settings shown read back as the same settings");
    }
    return 0;
}
