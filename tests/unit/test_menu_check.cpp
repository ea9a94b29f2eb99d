// The menu file checker: a table of menu files, each with the diagnostics
// it must give, in order; a clean file gives none.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "shell/menu_check.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;

const std::string kHeader = "^Title^2^14^1^15^15^1^14^15^14^3^\r\n";

// Serves a string as if it were a file being read. The lambda keeps its own copy of the text, so
// the source outlives the argument. The position sits behind a shared pointer because the lambda's
// captures are const, and copies of the source then share one position.
ByteSource TextSource(const std::string& text) {
    auto at = std::make_shared<std::size_t>(0);
    return [text, at](char* into, std::size_t room) -> long {
        // At most what the caller has room for and what is left. Once the text is used up this is
        // 0, and returning 0 ends the file, where a failing source returns -1.
        const std::size_t n = std::min(room, text.size() - *at);
        std::memcpy(into, text.data() + *at, n);
        *at += n;
        return static_cast<long>(n);
    };
}

// Checks the text under the name M.KAV, which is why the expected diagnostics start with it, and
// keeps the findings' texts in the order given.
std::vector<std::string> Diagnostics(const std::string& text) {
    std::vector<std::string> lines;
    for (const Finding& finding : CheckMenuSource("M.KAV", TextSource(text))) lines.push_back(finding.text);
    return lines;
}

std::string Selections(int n, const std::string& text = "Item") {
    std::string lines;
    for (int i = 1; i <= n; ++i) lines += "^" + text + "^ECHO " + std::to_string(i) + "^\r\n";
    return lines;
}

// Joins n copies with a caret between them and none at either end: Fields(3, "ECHO") is
// "ECHO^ECHO^ECHO". The caller adds the outer carets; one more at the end here would make an
// extra, empty field.
std::string Fields(int n, const std::string& field) {
    std::string line;
    for (int i = 0; i < n; ++i) line += field + (i + 1 < n ? "^" : "");
    return line;
}

struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> expected;
};

TEST(CheckMenuSource, GivesEachProblemOnItsLine) {
    // The password cases use the digits 0 and 1, a shift of 1 that decoding takes off each
    // character between them: "b!c" becomes "a b", a blank becomes code 31 and \x80 becomes 127.
    // Some literals are split because a digit right after a hex escape would be read as part of
    // it. In the encoding cases \xC3\xA9 is a valid UTF-8 sequence, while \x82 without a lead byte
    // is not.
    const Case cases[] = {
        {"clean", kHeader + "~help 11~\r\n" + Selections(2) + "~Explains.~\r\n1abc2^Locked^ECHO L^\r\n", {}},
        {"clean UTF-8",
         "^Caf\xC3\xA9 Men\xC3\xBC^2^14^1^15^15^1^14^15^14^3^\r\n^D\xC3\xA9j\xC3\xA0 vu^ECHO \xC3\xA9^\r\n",
         {}},
        {"empty line", kHeader + "\r\n" + Selections(1), {"M.KAV:2: error: empty line"}},
        {"no caret", kHeader + "plain words\r\n",
         {"M.KAV:2: error: a line that neither starts with ^ or ~ nor holds a ^"}},
        {"reading stops at the first error", kHeader + "\r\nplain\r\n", {"M.KAV:2: error: empty line"}},
        {"warnings before the first error are kept", "^T^zz^14^1^15^15^1^14^15^14^3^\r\n^Item^ECHO^tail\r\n\r\n",
         {"M.KAV:1: warning: setting S1 \"zz\" is not a number; it reads as 0",
          "M.KAV:2: warning: text after the last ^ is dropped: \"tail\"", "M.KAV:3: error: empty line"}},
        {"a warning on the error's own line comes first", kHeader + "^Caf\xC3\xA9^ECHO^\r\nplain \x82\r\n",
         {"M.KAV:3: warning: this line is not UTF-8 but line 2 is; the file mixes encodings and is read as code page "
          "437",
          "M.KAV:3: error: a line that neither starts with ^ or ~ nor holds a ^"}},
        {"setting not a number", "^T^x^14^1^15^15^1^14^15^14^3^\r\n",
         {"M.KAV:1: warning: setting S1 \"x\" is not a number; it reads as 0"}},
        {"colour out of range", "^T^2^21^1^15^15^1^14^15^14^3^\r\n",
         {"M.KAV:1: warning: setting S2 is 21, outside 0 to 20"}},
        {"frame style out of range", "^T^2^14^1^15^15^1^14^15^14^12^\r\n",
         {"M.KAV:1: warning: setting S10 is 12, outside 0 to 11"}},
        {"fewer than ten settings", "^T^2^14^1^\r\n",
         {"M.KAV:1: warning: the header has 3 settings, fewer than 10; the missing ones are 0"}},
        {"text after the last caret", kHeader + "^Item^ECHO^left over\r\n",
         {"M.KAV:2: warning: text after the last ^ is dropped: \"left over\""}},
        {"text after the last tilde", kHeader + "~one~two\r\n",
         {"M.KAV:2: warning: text after the last ~ is dropped: \"two\""}},
        {"a 27th selection", kHeader + Selections(27) + "not even read\r\n",
         {"M.KAV:28: warning: a selection beyond the 26th is ignored, with every line after it"}},
        {"exactly 19 commands, the most a line holds", kHeader + "^Item^" + Fields(19, "ECHO") + "^\r\n", {}},
        {"more than 19 commands", kHeader + "^Item^" + Fields(20, "ECHO") + "^\r\n",
         {"M.KAV:2: warning: more than 19 commands; the rest are dropped"}},
        {"more than 20 explanation lines", kHeader + Selections(1) + "~" + std::string(21 * 2 - 1, '~') + "~\r\n",
         {"M.KAV:3: warning: more than 20 explanation lines; the rest are dropped"}},
        {"explanation beyond the 18 shown", kHeader + Selections(1) + "~" + std::string(18, '~') + "nineteen~\r\n",
         {"M.KAV:3: warning: selection A's explanation line 19 is beyond the 18 that F2 shows"}},
        {"explanation wider than 75", kHeader + Selections(1) + "~" + std::string(76, 'e') + "~\r\n",
         {"M.KAV:3: warning: selection A's explanation line 1 is 76 characters wide; F2 shows 75"}},
        {"explanation lines named on the tilde line that last set them",
         kHeader + Selections(1) + "~ok~" + std::string(76, 'e') + "~\r\n~" + std::string(77, 'f') + "~\r\n",
         {"M.KAV:3: warning: selection A's explanation line 2 is 76 characters wide; F2 shows 75",
          "M.KAV:4: warning: selection A's explanation line 1 is 77 characters wide; F2 shows 75"}},
        {"the header's explanation on its tilde line", kHeader + "~" + std::string(76, 'h') + "~\r\n" + Selections(1),
         {"M.KAV:2: warning: the header's explanation line 1 is 76 characters wide; F2 shows 75"}},
        {"UTF-8 explanation of 75 characters", kHeader + Selections(1) + "~" + std::string(74, 'e') + "\xC3\xA9~\r\n",
         {}},
        {"one column: text just fits", kHeader + "^" + std::string(54, 'w') + "^ECHO^\r\n", {}},
        {"one column: text too wide", kHeader + "^" + std::string(55, 'w') + "^ECHO^\r\n",
         {"M.KAV:2: warning: selection A's text, with its letter, is 59 characters wide; its column has room for 58"}},
        {"two columns: left text too wide", kHeader + "^" + std::string(33, 'w') + "^ECHO^\r\n" + Selections(13),
         {"M.KAV:2: warning: selection A's text, with its letter, is 37 characters wide; its column has room for 36"}},
        {"two columns: right text too wide", kHeader + Selections(13) + "^" + std::string(35, 'w') + "^ECHO^\r\n",
         {"M.KAV:15: warning: selection N's text, with its letter, is 39 characters wide; its column has room for 38"}},
        {"title reaches the date and clock", "^" + std::string(54, 't') + "^2^14^1^15^15^1^14^15^14^3^\r\n",
         {"M.KAV:1: warning: the title is 54 characters wide and runs into the date or the clock"}},
        {"title just fits", "^" + std::string(53, 't') + "^2^14^1^15^15^1^14^15^14^3^\r\n", {}},
        {"ignored password field", kHeader + "abc^Item^ECHO^\r\n",
         {"M.KAV:2: warning: the text before the first ^ is ignored: a password field begins and ends with a digit"}},
        {"password that cannot be typed", kHeader + "0\x02" "1^Item^ECHO^\r\n",
         {"M.KAV:2: warning: the password decodes to a character that cannot be typed (code 1)"}},
        {"password with a blank", kHeader + "0b!c1^Item^ECHO^\r\n", {}},  // "a b"
        {"password with a code below 32", kHeader + "0b 1^Item^ECHO^\r\n",
         {"M.KAV:2: warning: the password decodes to a character that cannot be typed (code 31)"}},
        {"password with DEL", kHeader + "0\x80" "1^Item^ECHO^\r\n",
         {"M.KAV:2: warning: the password decodes to a character that cannot be typed (code 127)"}},
        {"stray tilde line", "~before the header~\r\n" + kHeader,
         {"M.KAV:1: warning: an explanation line before the header belongs to no selection and is ignored"}},
        {"mixed encodings", kHeader + "^Caf\xC3\xA9^ECHO^\r\n^Caf\x82^ECHO^\r\n",
         {"M.KAV:3: warning: this line is not UTF-8 but line 2 is; the file mixes encodings and is read as code page "
          "437"}},
        {"mixed encodings within one line", kHeader + "^Caf\xC3\xA9 \x82^ECHO^\r\n",
         {"M.KAV:2: warning: this line mixes UTF-8 with other bytes; the file is read as code page 437"}},
        {"code page 437 that forms a sequence by chance", kHeader + "^\xC9\xCD\xCD\xBB Box \xC4\xBF^ECHO^\r\n", {}},
    };
    // The lists are compared whole, so an extra, missing or swapped diagnostic fails the case.
    // EXPECT lets the later cases run after a failure.
    for (const Case& c : cases) EXPECT_EQ(Diagnostics(c.text), c.expected) << c.what;
}

// A read that fails is an error on the line it was reading: after two
// whole lines, and partway into the third, that is line 3.
TEST(CheckMenuSource, AFailedReadIsReportedOnTheLineItWasReading) {
    for (const std::string& given : {kHeader + Selections(1), kHeader + Selections(1) + "^Ite"}) {
        auto at = std::make_shared<std::size_t>(0);
        const ByteSource failing = [given, at](char* into, std::size_t room) -> long {
            if (*at == given.size()) {
                // errno has to be set before the -1 is returned, as the diagnostic ends in the
                // system's text for it: EIO reads "Input/output error".
                errno = EIO;
                return -1;
            }
            const std::size_t n = std::min(room, given.size() - *at);
            std::memcpy(into, given.data() + *at, n);
            *at += n;
            return static_cast<long>(n);
        };
        std::vector<std::string> lines;
        for (const Finding& finding : CheckMenuSource("M.KAV", failing)) lines.push_back(finding.text);
        EXPECT_EQ(lines, std::vector<std::string>{"M.KAV:3: error: cannot be read: Input/output error"})
            << testing::PrintToString(given);
    }
}

// What was read before a failed read is still checked.
TEST(CheckMenuSource, AFailedReadKeepsTheWarningsBeforeIt) {
    const std::string given = "^T^zz^14^1^15^15^1^14^15^14^3^\r\n";
    bool served = false;
    // The flag is captured by reference so that it lasts from one call to the next. The first call
    // hands over the text and the second fails, so the buffer offered must have room for all of
    // it: what did not fit would never be served.
    const ByteSource failing = [&](char* into, std::size_t room) -> long {
        if (served) {
            errno = EIO;
            return -1;
        }
        served = true;
        std::memcpy(into, given.data(), std::min(room, given.size()));
        return static_cast<long>(std::min(room, given.size()));
    };
    std::vector<std::string> lines;
    for (const Finding& finding : CheckMenuSource("M.KAV", failing)) lines.push_back(finding.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"M.KAV:1: warning: setting S1 \"zz\" is not a number; it reads as 0",
                                               "M.KAV:2: error: cannot be read: Input/output error"}));
}

// Uses real files in a temporary folder. The result is 0 when no file has an error, with or
// without warnings, and 1 as soon as one has, whatever the others gave.
TEST(CheckMenuFiles, NamesTheFileAsGivenAndFailsOnlyOnErrors) {
    std::string pattern = (fs::temp_directory_path() / "korvel-check-XXXXXX").string();
    // mkdtemp writes the folder's final name over the six X's, so it needs a writable string and
    // cannot take a literal.
    const fs::path folder = mkdtemp(pattern.data());
    const fs::path good = folder / "GOOD.KAV", warned = folder / "WARN.KAV", bad = folder / "BAD.KAV";
    // Binary mode leaves the written line ends as they are. The stream is a temporary, closed at
    // the end of the statement, so the file is complete before it is checked.
    std::ofstream(good, std::ios::binary) << kHeader << Selections(2);
    std::ofstream(warned, std::ios::binary) << kHeader << "^Item^ECHO^tail\r\n";
    std::ofstream(bad, std::ios::binary) << kHeader << "\r\n";
    // Nothing writes to this pipe, so a plain blocking open for reading would wait without end;
    // the check must return with an error instead. ASSERT, because without the pipe the 1 expected
    // below would only mean a missing file.
    ASSERT_EQ(mkfifo((folder / "PIPE.KAV").c_str(), 0600), 0);
    EXPECT_EQ(CheckMenuFiles({good.string()}), 0);
    EXPECT_EQ(CheckMenuFiles({good.string(), warned.string()}), 0);
    EXPECT_EQ(CheckMenuFiles({good.string(), bad.string()}), 1);
    EXPECT_EQ(CheckMenuFiles({(folder / "PIPE.KAV").string()}), 1);
    // The menu raises a name to capitals and opens only names in KAV.
    const fs::path lower = folder / "lower.kav", text = folder / "MENU.TXT";
    std::ofstream(lower, std::ios::binary) << kHeader << Selections(2);
    std::ofstream(text, std::ios::binary) << kHeader << Selections(2);
    EXPECT_TRUE(CheckMenuFile(lower.string()).empty());
    const std::vector<Finding> named = CheckMenuFile(text.string());
    ASSERT_EQ(named.size(), 1u);
    // The finding concerns the file's name and not a line of it, so it has the path as given and
    // no line number.
    EXPECT_EQ(named[0].text, text.string() + ": warning: does not end in KAV");
    EXPECT_EQ(CheckMenuFiles({text.string()}), 0);
    const std::vector<Finding> missing = CheckMenuFile((folder / "NONE.KAV").string());
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].text, (folder / "NONE.KAV").string() + ": error: cannot be opened: No such file or directory");
    fs::remove_all(folder);
}

// What of a selection's lines will fail when it runs: a MENU line's menu
// file missing beside the checked file (looked for only while no CD came
// before it), a DOS batch command that korvel-batch does not run; checked
// for a contained menu, the lines korvel-batch --contained refuses.
TEST(CheckMenuFile, WarnsOfSelectionLinesThatFailWhenRun) {
    std::string pattern = (fs::temp_directory_path() / "korvel-check-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    // Selection A asks for OTHER.KAV and must find this file without a warning, so the case of the
    // letters does not count.
    std::ofstream(folder / "Other.kav", std::ios::binary) << kHeader << Selections(1);
    const fs::path menu = folder / "M.KAV";
    std::ofstream(menu, std::ios::binary)
        << kHeader << "^Fine^ECHO x^MENU OTHER.KAV^\r\n"
        << "^Missing^MENU NONE.KAV^\r\n"
        << "^Default^MENU --no-setup^\r\n"
        << "^Moved^CD \\TMP^MENU NONE.KAV^\r\n"
        << "^DOS^GOTO end^choice /c yn^IF EXIST x ECHO y^call X.BAT^\r\n"
        << "^Shell^if true; then ls; fi^for f in a; do :; done^shift^\r\n"
        << "^Contained^ls -l | less^vi `ls`^cd /tmp && ls^\r\n";
    const std::string m = menu.string();
    const std::string dos = ", a DOS batch command that korvel-batch does not run; /bin/sh would look for a program";
    const std::vector<std::string> warnings = {
        m + ":3: warning: selection B's line \"MENU NONE.KAV\" names the menu file NONE.KAV, which is not in this "
            "file's folder",
        m + ":4: warning: selection C's line \"MENU --no-setup\" names the menu file MAIN.KAV, which is not in this "
            "file's folder",
        m + ":6: warning: selection E's line \"GOTO end\" starts with GOTO" + dos,
        m + ":6: warning: selection E's line \"choice /c yn\" starts with CHOICE" + dos,
        m + ":6: warning: selection E's line \"IF EXIST x ECHO y\" starts with IF" + dos,
        m + ":6: warning: selection E's line \"call X.BAT\" starts with CALL" + dos,
    };
    std::vector<std::string> lines;
    for (const Finding& finding : CheckMenuFile(m)) lines.push_back(finding.text);
    EXPECT_EQ(lines, warnings);
    std::vector<std::string> contained = warnings;
    // These texts lack only the path, which the loop puts in front. G's "ls -l | less" is not
    // among them: a pipe between programs is accepted, unlike command substitution or the shell's
    // own cd.
    for (const char* error : {
             ":7: error: selection F's line \"if true; then ls; fi\" cannot run contained: the shell's keyword if",
             ":7: error: selection F's line \"for f in a; do :; done\" cannot run contained: the shell's keyword for",
             ":7: error: selection F's line \"shift\" cannot run contained: the shell's own command shift",
             ":8: error: selection G's line \"vi `ls`\" cannot run contained: command substitution",
             ":8: error: selection G's line \"cd /tmp && ls\" cannot run contained: the shell's own command cd",
         })
        contained.push_back(m + error);
    lines.clear();
    for (const Finding& finding : CheckMenuFile(m, LineRunner::Contained)) lines.push_back(finding.text);
    EXPECT_EQ(lines, contained);
    EXPECT_EQ(CheckMenuFiles({m}), 0);
    EXPECT_EQ(CheckMenuFiles({m}, LineRunner::Contained), 1);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace korvel
