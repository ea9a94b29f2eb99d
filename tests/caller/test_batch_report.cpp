// The report to the calling script: quoting, MENU arguments, and that /bin/sh
// reads back exactly the values written, whatever characters they hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "caller/batch_report.h"

namespace korvel {
namespace {

using Words = std::vector<std::string>;

TEST(BatchReport, ShellQuoting) {
    EXPECT_EQ(ShellQuoted(""), "''");
    EXPECT_EQ(ShellQuoted("MAIN.KAV"), "'MAIN.KAV'");
    EXPECT_EQ(ShellQuoted("it's"), "'it'\\''s'");
    EXPECT_EQ(ShellQuoted("''"), "''\\'''\\'''");
}

TEST(BatchReport, MenuArgumentsSplitAtBlanks) {
    EXPECT_EQ(MenuArguments(""), Words{});
    EXPECT_EQ(MenuArguments("MAIN.KAV"), Words{"MAIN.KAV"});
    EXPECT_EQ(MenuArguments(" A.KAV \t B  "), (Words{"A.KAV", "B"}));
    EXPECT_EQ(MenuArguments("*.KAV;x"), Words{"*.KAV;x"});
    // A NUL ends the text: no shell can take one from the report.
    EXPECT_EQ(MenuArguments(std::string_view("A.KAV B\0C D", 11)), (Words{"A.KAV", "B"}));
    EXPECT_EQ(MenuArguments(std::string_view("\0A.KAV", 6)), Words{});
}

TEST(BatchReport, Forms) {
    EXPECT_EQ(BatchReport("/home/ann", std::nullopt), "korvel_dir='/home/ann'\nkorvel_again=0\n");
    EXPECT_EQ(BatchReport("/", std::string("")), "korvel_dir='/'\nkorvel_again=1\nset --\n");
    EXPECT_EQ(BatchReport("/m", std::string("GAMES.KAV")), "korvel_dir='/m'\nkorvel_again=1\nset -- 'GAMES.KAV'\n");
}

// What a shell that evaluates the report sees: the directory, the flag, and
// each argument on a line of its own.
std::string EvaluatedByShell(const std::string& report) {
    const std::string dir = ::testing::TempDir();
    const std::string reportPath = dir + "/caller_report.sh";
    const std::string outPath = dir + "/caller_report.out";
    std::ofstream(reportPath, std::ios::binary) << report;
    const std::string command = "/bin/sh -c 'r=$1; set -- unchanged; eval \"$(cat \"$r\")\"; "
                                "printf \"%s|\" \"$korvel_dir\" \"$korvel_again\" \"$#\" \"$@\"' sh '" +
                                reportPath + "' > '" + outPath + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::stringstream out;
    out << std::ifstream(outPath, std::ios::binary).rdbuf();
    std::remove(reportPath.c_str());
    std::remove(outPath.c_str());
    return out.str();
}

TEST(BatchReport, ShellReadsBackExactValues) {
    EXPECT_EQ(EvaluatedByShell(BatchReport("/tmp/it's $HOME `x` \"q\"", std::nullopt)),
              "/tmp/it's $HOME `x` \"q\"|0|1|unchanged|");
    EXPECT_EQ(EvaluatedByShell(BatchReport("/a;b", std::string("*.KAV $(touch /tmp/caller_bad) 'x' a\\b"))),
              "/a;b|1|5|*.KAV|$(touch|/tmp/caller_bad)|'x'|a\\b|");
    EXPECT_EQ(EvaluatedByShell(BatchReport("/", std::string(""))), "/|1|0|");
}

}  // namespace
}  // namespace korvel
