// Batch file text: line ends, the end-of-text mark, directories as DOS shows them.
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

TEST(BatchText, DirectoryAsDosShowsIt) {
    EXPECT_EQ(DosDirectoryText('C', ""), "C:\\");
    EXPECT_EQ(DosDirectoryText('C', "home\\ann"), "C:\\HOME\\ANN");
    EXPECT_EQ(DosDirectoryText('c', "Menu\\Games-2"), "C:\\MENU\\GAMES-2");
    EXPECT_EQ(DosDirectoryText('C', "caf\x82"), "C:\\CAF\x82");  // only ASCII letters are raised
}

}  // namespace
}  // namespace korvel
