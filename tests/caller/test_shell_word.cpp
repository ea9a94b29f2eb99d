// A CD line's path read as a shell reads one word, and the lines that must
// go to the shell whole.
#include <gtest/gtest.h>

#include <map>

#include "caller/shell_word.h"

namespace korvel {
namespace {

// A fixed environment and user database, so that every case has one answer.
WordLookups TestLookups() {
    static const std::map<std::string, std::string> variables = {
        {"HOME", "/home/ann"}, {"X", "sub dir"}, {"EMPTY", ""}, {"DOLLAR", "$HOME"}, {"Q", "'q'"}, {"_a1", "v"}};
    static const std::map<std::string, std::string> homes = {{"", "/home/ann-db"}, {"bob", "/srv/bob"},
                                                             {"web-1.x", "/srv/web"}};
    WordLookups lookups;
    lookups.variable = [](const std::string& name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
    lookups.homeOf = [](const std::string& user) -> std::optional<std::string> {
        const auto found = homes.find(user);
        if (found == homes.end()) return std::nullopt;
        return found->second;
    };
    return lookups;
}

TEST(ShellWord, ExpandsAsTheShellDoes) {
    struct Case {
        const char* word;
        const char* expanded;  // nullptr: cannot be expanded
    };
    const Case cases[] = {
        {"/tmp", "/tmp"},
        {"\\LOTUS\\123", "\\LOTUS\\123"},  // backslash is a folder separator, not an escape
        {"..", ".."},
        {"~", "/home/ann"},
        {"~/x", "/home/ann/x"},
        {"~\\x", "/home/ann\\x"},
        {"~bob", "/srv/bob"},
        {"~bob/data", "/srv/bob/data"},
        {"~web-1.x/a", "/srv/web/a"},
        {"~nobody/a", "~nobody/a"},  // an unknown user stays as written
        {"a~", "a~"},                // only a leading tilde
        {"\"~\"/x", "~/x"},          // a quoted tilde is no tilde
        {"'~'", "~"},
        {"~\"bob\"", "~bob"},       // a quoted prefix is no tilde-prefix
        {"$HOME/x", "/home/ann/x"},
        {"${HOME}x", "/home/annx"},
        {"$HOMEx", ""},              // the name runs on: HOMEx is not set
        {"$_a1/y", "v/y"},
        {"$X", "sub dir"},           // a word is never split
        {"\"$X\"/z", "sub dir/z"},
        {"'$X'", "$X"},
        {"$DOLLAR", "$HOME"},        // a value is not expanded again
        {"$Q", "'q'"},               // nor are its quotes removed
        {"$EMPTY/a", "/a"},
        {"$UNSET", ""},
        {"\"/my files\"", "/my files"},
        {"'/it''s'", "/its"},
        {"\"it's\"", "it's"},
        {"'a\"b'", "a\"b"},
        {"My Files", "My Files"},    // blanks stay as they stand
        {"a$", "a$"},                // a dollar that starts nothing stands for itself
        {"$/x", "$/x"},
        {"\"$\"", "$"},
        {"\"unclosed", nullptr},
        {"'unclosed", nullptr},
        {"${HOME", nullptr},
        {"${HOME:-/x}", nullptr},
        {"${#HOME}", nullptr},
        {"${}", nullptr},
        {"${1}", nullptr},
        {"$1", nullptr},
        {"$?", nullptr},
        {"$$", nullptr},
        {"\"$@\"", nullptr},
        {"$(pwd)", nullptr},         // nothing is ever run
        {"\"$(pwd)\"", nullptr},
        {"`pwd`", nullptr},
        {"'$(pwd)'", "$(pwd)"},      // quoted, it is only text
    };
    const WordLookups lookups = TestLookups();
    for (const Case& c : cases) {
        const std::optional<std::string> expanded = ExpandShellWord(c.word, lookups);
        if (c.expanded) {
            ASSERT_TRUE(expanded.has_value()) << c.word;
            EXPECT_EQ(*expanded, c.expanded) << c.word;
        } else {
            EXPECT_FALSE(expanded.has_value()) << c.word << " gave " << expanded.value_or("");
        }
    }
}

TEST(ShellWord, TildeFallsBackToTheUserDatabaseWithoutHome) {
    WordLookups lookups = TestLookups();
    lookups.variable = [](const std::string&) { return std::optional<std::string>(); };
    EXPECT_EQ(ExpandShellWord("~/x", lookups), "/home/ann-db/x");
    lookups.homeOf = [](const std::string&) { return std::optional<std::string>(); };
    EXPECT_EQ(ExpandShellWord("~/x", lookups), "~/x");
}

TEST(ShellWord, OperatorsOnlyOutsideQuotesOrAsCommandSubstitution) {
    struct Case {
        const char* text;
        bool shell;
    };
    const Case cases[] = {
        {"/tmp && ls", true}, {"/tmp || exit", true}, {"/tmp; ls", true}, {"/tmp | cat", true},
        {"/tmp > out", true}, {"< in", true},         {"/tmp &", true},   {"`pwd`", true},
        {"$(pwd)/x", true},   {"\"$(pwd)\"", true},   {"\"`pwd`\"", true}, {"x\"a;b\"$(y)", true},
        {"/tmp", false},      {"~/a b", false},       {"\"a;b\"", false}, {"'a && b'", false},
        {"'$(pwd)'", false},  {"'`x`'", false},       {"$HOME", false},   {"${HOME}", false},
        {"\"a|b\"/c", false}, {"a$", false},          {"'unclosed ;", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasShellOperator(c.text), c.shell) << c.text;
}

}  // namespace
}  // namespace korvel
