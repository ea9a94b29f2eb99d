// korvel's command line: argv to the record of the action, the flags, the
// files and the words of the menu's command tail.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/command_line.h"

namespace korvel {
namespace {

using Words = std::vector<std::string>;

// One command line and the whole result expected of it. The defaults stand for options not given,
// so a row spells out its fields only as far as the last one that differs.
struct Case {
    Words argv;  // after the program's name
    CommandAction action;
    Words menuWords;
    bool noSetup = false;
    std::optional<std::string> batchDirectory = std::nullopt;
    // Empty optional and empty string are different results: a bare --password leaves no text,
    // while "--password=" gives an empty one.
    std::optional<std::string> passwordText = std::nullopt;
    Words checkFiles = {};
};

// Turns the action into a word, so that a failed comparison prints "Help" against "Run" rather
// than raw enum values.
const char* ActionName(CommandAction action) {
    switch (action) {
        case CommandAction::Run: return "Run";
        case CommandAction::Help: return "Help";
        case CommandAction::Version: return "Version";
        case CommandAction::Password: return "Password";
        case CommandAction::Check: return "Check";
        case CommandAction::UsageError: return "UsageError";
    }
    return "?";
}

// The brackets keep word limits visible in a failure message: one word "a b" gives "[a b]", two
// words give "[a][b]", and an empty word still shows as "[]".
std::string Joined(const Words& words) {
    std::string text;
    for (const std::string& word : words) text += "[" + word + "]";
    return text;
}

// Compares the fields that Case holds. The flags noMouse, contained and syslog and the idle time
// are not among them, and have tests of their own below.
void ExpectParsed(const Case& c) {
    SCOPED_TRACE(Joined(c.argv));
    const CommandLine line = ParseCommandLine(c.argv);
    // The parser's own message is added to the output, so a row refused by mistake also tells why.
    EXPECT_STREQ(ActionName(line.action), ActionName(c.action)) << line.usageError;
    EXPECT_EQ(line.menuWords, c.menuWords);
    EXPECT_EQ(line.noSetup, c.noSetup);
    EXPECT_EQ(line.batchDirectory, c.batchDirectory);
    EXPECT_EQ(line.passwordText, c.passwordText);
    EXPECT_EQ(line.checkFiles, c.checkFiles);
    // The message must be filled for a usage error and empty for every other action, so a caller
    // may go by either one.
    EXPECT_EQ(line.usageError.empty(), c.action != CommandAction::UsageError);
}

// Options are recognised before, between and after the other words until the first "--", which is
// itself dropped. From there on every word is a name, so a second "--" stays in the tail. An
// option that needs an argument takes the next word even if it begins with a dash.
TEST(CommandLine, MenuRunsWithOptionsAnywhereAndTheOtherWordsAsTheTail) {
    const Case cases[] = {
        {{}, CommandAction::Run, {}},
        {{"games.kav"}, CommandAction::Run, {"games.kav"}},
        {{"--no-setup", "games.kav"}, CommandAction::Run, {"games.kav"}, true},
        {{"games.kav", "--no-setup"}, CommandAction::Run, {"games.kav"}, true},
        {{"--no-setup", "--no-setup"}, CommandAction::Run, {}, true},
        {{"--batch-dir", "/tmp/k", "MAIN.KAV"}, CommandAction::Run, {"MAIN.KAV"}, false, "/tmp/k"},
        {{"--batch-dir=rel/dir"}, CommandAction::Run, {}, false, "rel/dir"},
        {{"--batch-dir", "a", "--batch-dir", "b"}, CommandAction::Run, {}, false, "b"},  // the last one counts
        {{"--batch-dir", "-odd"}, CommandAction::Run, {}, false, "-odd"},  // an argument, not an option
        {{"two", "words.kav"}, CommandAction::Run, {"two", "words.kav"}},
        {{"-"}, CommandAction::Run, {"-"}},  // no option: a name, which the menu refuses
        {{"--", "--no-setup"}, CommandAction::Run, {"--no-setup"}},
        {{"--no-setup", "--", "-x.kav", "--help"}, CommandAction::Run, {"-x.kav", "--help"}, true},
        {{"--", "--"}, CommandAction::Run, {"--"}},
    };
    for (const Case& c : cases) ExpectParsed(c);
}

// The flag leaves the action at Run and does not enter the menu's words. After "--" the same text
// is an ordinary word, and the flag stays off.
TEST(CommandLine, NoMouseIsAFlagOfTheRunAnywhereBeforeTheEnd) {
    struct MouseCase {
        Words argv;
        bool noMouse;
        Words menuWords;
    };
    const MouseCase cases[] = {
        {{}, false, {}},
        {{"--no-mouse"}, true, {}},
        {{"GAMES.KAV", "--no-mouse", "--no-setup"}, true, {"GAMES.KAV"}},
        {{"--", "--no-mouse"}, false, {"--no-mouse"}},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(Joined(c.argv));
        const CommandLine line = ParseCommandLine(c.argv);
        EXPECT_STREQ(ActionName(line.action), "Run");
        EXPECT_EQ(line.noMouse, c.noMouse);
        EXPECT_EQ(line.menuWords, c.menuWords);
    }
    EXPECT_EQ(ParseCommandLine({"--no-mouse=1"}).usageError, "option '--no-mouse' takes no argument");
    // The usage text is searched here because the list in UsageListsEveryOption does not hold this
    // option.
    EXPECT_NE(UsageText().find("--no-mouse"), std::string::npos);
}

// --help and --version stop the parsing where they stand: "--bogus" after --help is not refused,
// and of the two the first one wins. With --check the plain words become files instead of menu
// words, whether they come before or after it, and keep their order: "b.kav --check=a.kav" gives
// b.kav, then a.kav. For a value joined by "=", only the first "=" separates, so "--check=a=b.kav"
// names the file a=b.kav.
TEST(CommandLine, HelpVersionPasswordAndCheck) {
    const Case cases[] = {
        {{"--help"}, CommandAction::Help, {}},
        {{"games.kav", "--help", "--bogus"}, CommandAction::Help, {"games.kav"}},  // ends the reading
        {{"--version"}, CommandAction::Version, {}},
        {{"--version", "--help"}, CommandAction::Version, {}},
        {{"--password", "abc"}, CommandAction::Password, {}, false, std::nullopt, "abc"},
        {{"--password"}, CommandAction::Password, {}},  // read from standard input
        {{"--password", "-dash-"}, CommandAction::Password, {}, false, std::nullopt, "-dash-"},
        {{"--password="}, CommandAction::Password, {}, false, std::nullopt, ""},
        {{"--password=a b"}, CommandAction::Password, {}, false, std::nullopt, "a b"},
        {{"--no-setup", "--password", "x"}, CommandAction::Password, {}, true, std::nullopt, "x"},
        {{"--check", "a.kav"}, CommandAction::Check, {}, false, std::nullopt, std::nullopt, {"a.kav"}},
        {{"--check", "a.kav", "b.kav"}, CommandAction::Check, {}, false, std::nullopt, std::nullopt,
         {"a.kav", "b.kav"}},
        {{"a.kav", "--check", "b.kav"}, CommandAction::Check, {}, false, std::nullopt, std::nullopt,
         {"a.kav", "b.kav"}},
        {{"--check", "a.kav", "--check"}, CommandAction::Check, {}, false, std::nullopt, std::nullopt, {"a.kav"}},
        {{"--check", "--", "-odd.kav"}, CommandAction::Check, {}, false, std::nullopt, std::nullopt, {"-odd.kav"}},
        {{"--check=a.kav"}, CommandAction::Check, {}, false, std::nullopt, std::nullopt, {"a.kav"}},
        {{"--check=a.kav", "b.kav"}, CommandAction::Check, {}, false, std::nullopt, std::nullopt, {"a.kav", "b.kav"}},
        {{"b.kav", "--check=a.kav"}, CommandAction::Check, {}, false, std::nullopt, std::nullopt, {"b.kav", "a.kav"}},
        {{"--check=-odd.kav"}, CommandAction::Check, {}, false, std::nullopt, std::nullopt, {"-odd.kav"}},
        {{"--check=a=b.kav"}, CommandAction::Check, {}, false, std::nullopt, std::nullopt, {"a=b.kav"}},
    };
    for (const Case& c : cases) ExpectParsed(c);
}

// The flag may come before or after --check, so whether the two go together can be settled only
// once the whole line is read. Without --check it is a usage error, even though a menu file is
// named.
TEST(CommandLine, ContainedGoesWithCheck) {
    struct ContainedCase {
        Words argv;
        bool contained;
    };
    const ContainedCase cases[] = {
        {{"--check", "a.kav"}, false},
        {{"--check", "a.kav", "--contained"}, true},
        {{"--contained", "--check=a.kav"}, true},
        {{"--check", "--", "--contained"}, false},  // a file's name
    };
    for (const ContainedCase& c : cases) {
        SCOPED_TRACE(Joined(c.argv));
        const CommandLine line = ParseCommandLine(c.argv);
        EXPECT_STREQ(ActionName(line.action), "Check");
        EXPECT_EQ(line.contained, c.contained);
    }
    EXPECT_EQ(ParseCommandLine({"--contained", "MAIN.KAV"}).usageError, "--contained goes with --check");
    EXPECT_EQ(ParseCommandLine({"--contained=yes", "--check", "a.kav"}).usageError,
              "option '--contained' takes no argument");
}

// The rows cover unknown options, a value given to a flag, a missing or empty argument, and
// actions that exclude each other in either order. "--check --no-setup" fails because the flag is
// not a file, and "--password abc extra" because a word is left over. A single dash with letters
// counts as an unknown option, unlike "-" alone. For the idle time, 1000000000 is one above the
// largest value accepted.
TEST(CommandLine, UsageErrors) {
    const Words cases[] = {
        {"--bogus"},
        {"-h"},
        {"MAIN.KAV", "-x"},
        {"--no-setup=yes"},
        {"--help=me"},
        {"--batch-dir"},
        {"--batch-dir="},
        {"MAIN.KAV", "--batch-dir"},
        {"--check"},
        {"--check", "--no-setup"},
        {"--check="},
        {"--check=a.kav", "--password", "x"},
        {"--password", "abc", "extra"},
        {"--password", "x", "--check", "a.kav"},
        {"--check", "a.kav", "--password", "x"},
        {"--idle-logout"},
        {"--idle-logout="},
        {"--idle-logout", "ten"},
        {"--idle-logout", "-5"},
        {"--idle-logout", "1.5"},
        {"--idle-logout", "1000000000"},
        {"--syslog=yes"},
    };
    for (const Words& argv : cases) {
        SCOPED_TRACE(Joined(argv));
        const CommandLine line = ParseCommandLine(argv);
        EXPECT_STREQ(ActionName(line.action), "UsageError");
        // Any message will do here; the exact wording is compared for a few of these cases in the
        // next test.
        EXPECT_FALSE(line.usageError.empty());
    }
}

// An unknown option is named without its value, so "--bogus=1" is reported as '--bogus'. A missing
// argument is named by the same placeholder the usage shows, DIR or FILE...
TEST(CommandLine, UsageErrorNamesTheOptionAndWhatIsMissing) {
    EXPECT_EQ(ParseCommandLine({"--bogus=1"}).usageError, "unknown option '--bogus'");
    EXPECT_EQ(ParseCommandLine({"--batch-dir"}).usageError, "option '--batch-dir' needs an argument DIR");
    EXPECT_EQ(ParseCommandLine({"--no-setup=1"}).usageError, "option '--no-setup' takes no argument");
    EXPECT_EQ(ParseCommandLine({"--check="}).usageError, "option '--check' needs an argument FILE...");
}

// The limit applies to the value and not to the number of digits: "00000000000042" has fourteen
// digits and still gives 42. Zero is also what a line without the option gives, so
// "--idle-logout=0" equals leaving it out.
TEST(CommandLine, SyslogAndIdleLogout) {
    const struct {
        Words argv;
        long seconds;
    } cases[] = {
        {{}, 0},
        {{"--idle-logout", "300"}, 300},
        {{"--idle-logout=0"}, 0},
        {{"--idle-logout", "0007", "MAIN.KAV"}, 7},
        {{"--idle-logout", "999999999"}, 999999999},
        {{"--idle-logout", "00000000000042"}, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.argv));
        const CommandLine line = ParseCommandLine(c.argv);
        EXPECT_EQ(line.action, CommandAction::Run);
        EXPECT_EQ(line.idleLogoutSeconds, c.seconds);
        // Checked in each row so that the idle option cannot switch on syslog by accident; the
        // line after the loop covers the flag itself.
        EXPECT_FALSE(line.syslog);
    }
    EXPECT_TRUE(ParseCommandLine({"MAIN.KAV", "--syslog"}).syslog);
    EXPECT_EQ(ParseCommandLine({"--idle-logout", "x1"}).usageError,
              "option '--idle-logout' takes a number of seconds from 0 to 999999999, not 'x1'");
}

// The blank belongs to the word after it, so the tail starts with one and does not end with one,
// and no words give an empty tail rather than a single blank.
TEST(CommandLine, TailIsEachWordAfterABlank) {
    EXPECT_EQ(CommandTailOf({}), "");
    EXPECT_EQ(CommandTailOf({"games.kav"}), " games.kav");
    EXPECT_EQ(CommandTailOf({"a", "b.kav"}), " a b.kav");
}

// Every option the parser knows is in the usage, each on a line of its
// own within 80 columns.
TEST(CommandLine, UsageListsEveryOption) {
    const std::string usage = UsageText();
    EXPECT_TRUE(usage.starts_with("Usage: korvel [OPTION]... [MENUFILE]\n"));
    const char* const shown[] = {"--help", "--version", "--check FILE...", "--password [TEXT]",
                                 "--no-setup", "--batch-dir DIR", "--syslog", "--idle-logout SECONDS", "--  "};
    // The line break and two blanks in front make the match hold only at the start of an option's
    // line, not where another line mentions it. The blanks after "--" in the last entry keep it
    // from matching "--help" and the like.
    for (const char* text : shown) EXPECT_NE(usage.find(std::string("\n  ") + text), std::string::npos) << text;
    std::size_t start = 0;
    // The condition finds the next line break and the step moves start just past it, so end -
    // start is the line's length without the break.
    for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    // These three can be parsed alone because they need no argument, which shows that the usage
    // names options the parser accepts.
    for (const char* option : {"--help", "--version", "--no-setup"})
        EXPECT_NE(ParseCommandLine({option}).action, CommandAction::UsageError) << option;
}

// A relative folder is joined to the working directory, "." and ".." are resolved, the drive's
// root is cut off and the rest is written with backslashes, without one at either end. With root
// "/srv/root" and working directory "/srv/root/menus", "../tmp" becomes "/srv/root/tmp" and then
// "tmp". Going up past the top stays there, so "../../.." from "/home" gives the empty string, the
// root folder itself. A slash at the end of the root or of the argument makes no difference.
TEST(CommandLine, BatchFolderInDosFormFromTheWorkingDirectory) {
    struct FolderCase {
        std::string driveRoot;
        std::string workingDirectory;
        std::string dir;
        std::string dos;
    };
    const FolderCase cases[] = {
        {"/", "/home/ann", "/tmp/korvel.1", "tmp\\korvel.1"},
        {"/", "/home/ann", "private", "home\\ann\\private"},
        {"/", "/home/ann", "../bob/x/", "home\\bob\\x"},
        {"/", "/home/ann", ".", "home\\ann"},
        {"/", "/", "/", ""},
        {"/", "/home", "../../..", ""},
        {"/srv/root", "/srv/root/menus", "../tmp", "tmp"},
        {"/srv/root/", "/srv/root/menus", "/srv/root/a/./b", "a\\b"},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(DosFolderOfArgument(c.driveRoot, c.workingDirectory, c.dir), c.dos)
            << c.workingDirectory << " " << c.dir;
}

}  // namespace
}  // namespace korvel
