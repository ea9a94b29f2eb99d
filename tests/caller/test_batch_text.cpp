// Batch file text: line ends, the end-of-text mark, what is shown.
#include <gtest/gtest.h>

#include "caller/batch_text.h"

namespace korvel {
namespace {

using Lines = std::vector<std::string>;

TEST(BatchText, LinesEndAtCrLfLfOrCr) {
    struct Case {
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"ECHO OFF\r\nCD\\\r\n", {"ECHO OFF", "CD\\"}},
        {"ECHO OFF\nCD\\\n", {"ECHO OFF", "CD\\"}},
        {"A\rB\r\nC", {"A", "B", "C"}},  // a last line without an end counts
        {"A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"A\n\nB", {"A", "", "B"}},
        {"A\r\nB\r\n\x1a" "C\r\n", {"A", "B"}},  // Ctrl+Z ends the text
        {"A\x1a\r\n", {"A"}},
        {std::string("A\0B\r\n", 5), {std::string("A\0B", 3)}},
    };
    for (const Case& c : cases) EXPECT_EQ(BatchFileLines(c.bytes), c.lines) << c.bytes;
}

TEST(BatchText, Utf8TextIsValidAndHoldsAMultiByteSequence) {
    struct Case {
        std::string text;
        bool utf8;
    };
    const Case cases[] = {
        {"ECHO Caf\xC3\xA9 Men\xC3\xBC", true},
        {"\xE2\x94\x80 \xF0\x9F\x98\x80", true},  // three and four bytes
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", true},   // the last of three bytes and of all
        {"plain ASCII", false},                    // reads the same either way
        {"", false},
        {"Caf\x82", false},                       // code page 437 "é"
        {"\xC9\xCD\xBB", false},                  // a code page 437 frame
        {"\xC3", false},                          // cut short
        {"\xC3\xA9\xC3", false},
        {"\xE2\x94", false},
        {"\xC0\xAF", false},                      // overlong
        {"\xE0\x80\xAF", false},
        {"\xED\xA0\x80", false},                  // a surrogate
        {"\xF4\x90\x80\x80", false},              // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xE2\x28\xA1", false},                  // a third byte that continues nothing
    };
    for (const Case& c : cases) EXPECT_EQ(IsUtf8Text(c.text), c.utf8) << c.text;
}

TEST(BatchText, Cp437ShownAsUtf8) {
    EXPECT_EQ(Utf8FromCp437("plain ASCII\t~"), "plain ASCII\t~");
    EXPECT_EQ(Utf8FromCp437("\x82t\x82"), "\u00e9t\u00e9");      // é
    EXPECT_EQ(Utf8FromCp437("\xc9\xcd\xbb"), "\u2554\u2550\u2557");  // ╔═╗
    EXPECT_EQ(Utf8FromCp437("\x7f"), "\u2302");                     // ⌂
    EXPECT_EQ(Utf8FromCp437("\xe1\xff"), "\u00df ");                // ß, 255 as a blank
}

TEST(BatchText, DirectoryAsDosShowsIt) {
    EXPECT_EQ(DosDirectoryText('C', ""), "C:\\");
    EXPECT_EQ(DosDirectoryText('C', "home\\ann"), "C:\\HOME\\ANN");
    EXPECT_EQ(DosDirectoryText('c', "Menu\\Games-2"), "C:\\MENU\\GAMES-2");
    EXPECT_EQ(DosDirectoryText('C', "caf\x82"), "C:\\CAF\x82");  // only ASCII letters are raised
}

}  // namespace
}  // namespace korvel
