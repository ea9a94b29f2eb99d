// korvel-login's settings text: the problems each line can have, named by
// file and line, and which section wins for a user.
#include <gtest/gtest.h>

#include "caller/login_settings.h"

namespace korvel {
namespace {

// Each text is parsed by itself and only its first problem is compared, so a row can also show
// that the lines before the faulty one were accepted.
TEST(LoginSettings, NamesTheFileAndLineOfEachProblem) {
    struct Case {
        const char* text;
        const char* problem;  // "" when the text is sound
    };
    const Case cases[] = {
        {"", ""},
        {"# a comment\n\n   \t\n", ""},
        {"menu = /srv/menu/MAIN.KAV\r\nsyslog=no\r\n", ""},
        {"idle = 5\n", "login.conf:1: unknown key 'idle'"},
        {"# a comment\n\ncommands = maybe\n", "login.conf:3: 'commands' takes refuse or allow, not 'maybe'"},
        {"syslog = yes\nsyslog=no\n", "login.conf:2: 'syslog' is set a second time"},
        {"just words\n", "login.conf:1: not a 'key = value' line"},
        {"  idle-logout =  5s  \n", "login.conf:1: 'idle-logout' takes a number of seconds, not '5s'"},
        {"idle-logout = -1\n", "login.conf:1: 'idle-logout' takes a number of seconds, not '-1'"},
        {"idle-logout = 1234567890\n", "login.conf:1: 'idle-logout' takes at most 999999999 seconds"},
        {"selection-idle-logout = x\n", "login.conf:1: 'selection-idle-logout' takes a number of seconds, not 'x'"},
        {"menu =\n", "login.conf:1: 'menu' needs a menu file"},
        {"menu = ~/menu/MAIN.KAV\n",
         "login.conf:1: 'menu' takes a path from / (the file's place for every user), not '~/menu/MAIN.KAV'"},
        {"= refuse\n", "login.conf:1: no key before '='"},
        {"syslog = yes # on\n", "login.conf:1: 'syslog' takes yes or no, not 'yes # on'"},
        {"contain = off\n", "login.conf:1: 'contain' takes yes or no, not 'off'"},
        {"allow-exec = /usr/bin/groff nroff\n", "login.conf:1: 'allow-exec' takes paths from /, not 'nroff'"},
        {"allow-exec =\n", ""},
        {"[user ann]\nsyslog = no\n[group ops]\nsyslog = no\n", ""},
        {"syslog = no\n[user ann]\nsyslog = yes\n", ""},  // once per section
        {"[user ann]\nsyslog = no\nsyslog = no\n", "login.conf:3: 'syslog' is set a second time"},
        {"[ann]\n", "login.conf:1: a section is '[group NAME]' or '[user NAME]', not '[ann]'"},
        {"[user]\n", "login.conf:1: a section is '[group NAME]' or '[user NAME]', not '[user]'"},
        {"[user ann bob]\n", "login.conf:1: a section is '[group NAME]' or '[user NAME]', not '[user ann bob]'"},
        {"[user ann\n", "login.conf:1: a section is '[group NAME]' or '[user NAME]', not '[user ann'"},
        {"[\n", "login.conf:1: a section is '[group NAME]' or '[user NAME]', not '['"},
        {"menu = /a\x1b[2Jb\nidle = \x07\n", "login.conf:2: unknown key 'idle'"},
        {"commands = \x1b[31m\n", "login.conf:1: 'commands' takes refuse or allow, not '\xe2\x86\x90[31m'"},
    };
    for (const Case& c : cases) {
        const ParsedSettings parsed = ParseSettings("login.conf", c.text);
        // A text without problems gives "", the same as a sound row expects. In the last row the
        // escape byte of the value must come out as a printable arrow, so that a message cannot
        // steer the terminal it is shown on.
        const std::string first = parsed.problems.empty() ? "" : ProblemText(parsed.problems.front());
        EXPECT_EQ(first, c.problem) << c.text;
    }
}

TEST(LoginSettings, TellsEveryProblemOfAFile) {
    const ParsedSettings parsed = ParseSettings("/etc/korvel/login.d/ops.conf", "idle = 1\nsyslog = yes\nbad\n");
    ASSERT_EQ(parsed.problems.size(), 2u);
    EXPECT_EQ(ProblemText(parsed.problems[0]), "/etc/korvel/login.d/ops.conf:1: unknown key 'idle'");
    EXPECT_EQ(ProblemText(parsed.problems[1]), "/etc/korvel/login.d/ops.conf:3: not a 'key = value' line");
    EXPECT_EQ(parsed.entries.size(), 1u);
}

// Sets the menu alone. The other fields keep the values LoginSettings starts with, which the tests
// below see as an idle-logout of 0 and syslog on.
LoginSettings MenuDefault(const char* menu) {
    LoginSettings defaults;
    defaults.menu = menu;
    return defaults;
}

// The entries of several files, read one after another.
std::vector<SettingsEntry> EntriesOf(std::initializer_list<const char*> texts) {
    std::vector<SettingsEntry> entries;
    // The entries are appended in the order of the texts, because among equals the later one wins.
    // Each text is parsed afresh, so a section left open at the end of one does not reach into the
    // next.
    for (const char* text : texts) {
        const ParsedSettings parsed = ParseSettings("f", text);
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
        // nothing.
        EXPECT_TRUE(parsed.problems.empty()) << text;
        entries.insert(entries.end(), parsed.entries.begin(), parsed.entries.end());
    }
    return entries;
}

// The first text ends inside [group web], yet the menu line that opens the second text counts as a
// default: bob without other groups gets /m/later-default.
TEST(LoginSettings, AUserBeatsAGroupWhichBeatsTheDefaults) {
    const auto entries = EntriesOf({
        "menu = /m/default\n[user ann]\nmenu = /m/ann\n[group ops]\nmenu = /m/ops\nidle-logout = 60\n"
        "[group web]\nidle-logout = 30\nmenu = /m/web\n",
        "menu = /m/later-default\n[group ops]\nsyslog = no\n",
    });
    struct Case {
        SettingsAccount account;
        const char* menu;
        long idle_s;
        bool syslog;
    };
    // Each key is settled on its own. For ann the menu comes from her own section, idle-logout 30
    // from web and syslog off from ops. For bob in web and ops, web wins the menu because its
    // section comes later in the text; the order of the account's groups does not matter, as ann's
    // row lists them the other way round.
    const Case cases[] = {
        {{"bob", {"bob"}}, "/m/later-default", 0, true},   // the later defaults win
        {{"bob", {"bob", "ops"}}, "/m/ops", 60, false},     // a group beats the defaults in any file
        {{"bob", {"web", "ops"}}, "/m/web", 30, false},     // of two groups the later section wins
        {{"ann", {"ops", "web"}}, "/m/ann", 30, false},     // the user's section beats both
        {{"anna", {"anna"}}, "/m/later-default", 0, true},  // names match whole
    };
    for (const Case& c : cases) {
        // The menu passed in here is the weakest value. No row expects it, because a menu line
        // outside the sections replaces it for everyone.
        const LoginSettings settings = ResolveSettings(entries, c.account, MenuDefault("/etc/korvel/MAIN.KAV"));
        EXPECT_EQ(settings.menu, c.menu) << c.account.user;
        EXPECT_EQ(settings.idleLogout_s, c.idle_s) << c.account.user;
        EXPECT_EQ(settings.syslog, c.syslog) << c.account.user;
    }
}

TEST(LoginSettings, ShowsEveryKeyOnce) {
    // The two spaces between the allow-exec paths are there on purpose: the value is a list of
    // paths, shown again with one space between them.
    const auto entries = EntriesOf({"[user ann]\ncontain = no\nallow-exec = /usr/bin/groff  /usr/bin/pager\n"
                                    "selection-idle-logout = 600\ncommands = allow\n"});
    EXPECT_EQ(SettingsLines(ResolveSettings(entries, {"ann", {}}, MenuDefault("/etc/korvel/MAIN.KAV"))),
              "menu = /etc/korvel/MAIN.KAV\nidle-logout = 0\nselection-idle-logout = 600\ncommands = allow\n"
              "syslog = yes\ncontain = no\nallow-exec = /usr/bin/groff /usr/bin/pager\n");
    // Ann's section must leave no trace for bob. Keys that nothing sets are still shown, and an
    // empty list ends right after the '='.
    EXPECT_EQ(SettingsLines(ResolveSettings(entries, {"bob", {}}, MenuDefault("/m"))),
              "menu = /m\nidle-logout = 0\nselection-idle-logout = 0\ncommands = refuse\n"
              "syslog = yes\ncontain = yes\nallow-exec =\n");
}

}  // namespace
}  // namespace korvel
