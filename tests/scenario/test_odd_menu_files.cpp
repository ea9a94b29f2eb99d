// Menu files and names that no editor would write: very long, binary, too
// many selections, lines of nothing but delimiters, odd line ends.  The
// program must load or refuse them as the rules say and never write outside
// the screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "menu_fixtures.h"
#include "platform/line_reader.h"

namespace korvel::testing {
namespace {

constexpr int kSelectionAttr = 0x1F;  // 15 on 1
constexpr int kHighlightAttr = 0x70;  // 0 on 7

// A name wider than the screen is centred left of column 1: its messages
// start at column 1 instead and run on over the next rows.
TEST(OddMenuFiles, MissingNameWiderThanTheScreenStaysOnIt) {
    for (const std::size_t length : {200u, 470u, 600u}) {
        Scenario s;
        const std::string name = std::string(length - 4, 'N') + ".KAV";
        s.Then([&](Pc&) {
            EXPECT_EQ(s.Text(10, 1, 5), "File ") << length;
            EXPECT_EQ(s.Text(10, 6, 75), std::string(75, 'N')) << length;
            EXPECT_EQ(s.Text(11, 1, 30), "Run \"MNUEDIT.EXE\" to create \"N") << length;
            EXPECT_EQ(s.Text(13, 27, 25), "press any key to continue") << length;
        });
        s.Key('x');
        EXPECT_EQ(s.Run(name), 0) << length;
        EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO OFF\r\nCD\\\r\n") << length;
    }
}

// Folders deep enough that the menu file's name is longer than the screen.
TEST(OddMenuFiles, LongNameOfAMenuThatExistsLoadsIt) {
    Scenario s;
    std::string dos, host;
    for (char level = 'A'; level <= 'E'; ++level) {
        dos += std::string(100, level) + "\\";
        host += std::string(100, level) + "/";
    }
    s.File(host + "MAIN.KAV", MenuOf(2));
    s.Wait(SimulatedPc::Ms(100));
    EXPECT_EQ(s.Run(dos + "MAIN.KAV"), std::nullopt);
    EXPECT_EQ(s.Text(12, 22, 10), "(A) Item A");
    EXPECT_EQ(s.Attr(12, 22), kHighlightAttr);
}

TEST(OddMenuFiles, LinesAsLongAsTheCapLoadAndDrawWithinTheScreen) {
    Scenario s;
    const std::string huge(kLineCap - 32, 'x');
    s.File("MAIN.KAV", MenuFile(HeaderLine(huge), {"^" + huge + "^ECHO A^", "~" + huge + "~", "^Item B^ECHO B^"}));
    s.Then([&](Pc&) {
        EXPECT_EQ(s.Text(12, 22, 6), "(A) xx");
        // The long text runs on over the rows to the end of the page; the
        // title, centred far left of column 1, is not drawn.
        EXPECT_EQ(s.Text(25, 1, 80), std::string(80, 'x'));
        EXPECT_EQ(s.Attr(25, 80), kHighlightAttr);
        EXPECT_EQ(s.Text(2, 14, 54), std::string(54, ' '));
    });
    s.Type("b");
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO B\r\n");
}

// A line longer than the cap keeps its first kLineCap bytes and the rest of
// it is passed over: fields that close within the cap are read, a field
// that closes beyond it is not, and the next line is read as usual.
TEST(OddMenuFiles, LinesBeyondTheCapKeepTheirFirstPart) {
    const std::string beyond(3 * kLineCap, 'x');
    struct Case {
        std::string line;
        std::string shown;  // row 12 from column 22
    };
    const Case cases[] = {
        {"^Long tail^ECHO A^" + beyond, "(A) Long tail"},
        {"^Long field^ECHO A^ECHO " + beyond + "^ECHO C^", "(A) Long field"},
        {"^" + beyond + "^ECHO A^", ""},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.File("MAIN.KAV", MenuFile(HeaderLine("Capped"), {c.line, "~" + beyond, "^Item B^ECHO B^"}));
        s.Then([&](Pc&) {
            EXPECT_EQ(s.Text(12, 22, static_cast<int>(c.shown.size()) + 1), c.shown + " ") << c.shown;
            EXPECT_EQ(s.Text(13, 22, 10), "(B) Item B") << c.shown;
        });
        s.Type("b");
        EXPECT_EQ(s.Run(), 0) << c.shown;
        EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO B\r\n") << c.shown;
    }
}

// Every byte but the line ends, the delimiters and Ctrl+Z, in texts and
// commands: read as they stand and written to TEMP.BAT unchanged.
TEST(OddMenuFiles, BinaryBytesAreReadAsBytes) {
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        if (c != '\r' && c != '\n' && c != '^' && c != '~' && c != 0x1A) bytes += static_cast<char>(c);
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Bin"), {"^" + bytes.substr(0, 40) + "^" + bytes + "^"}));
    s.Then([&](Pc&) {
        EXPECT_EQ(s.Text(12, 26, 40), bytes.substr(0, 40));
        EXPECT_EQ(s.Attr(12, 26), kHighlightAttr);
    });
    s.Type("a");
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), bytes + "\r\n");
}

// 30 selections, each with its tilde line: A to Z load, the rest is ignored.
TEST(OddMenuFiles, SelectionsBeyondZWithTheirTildeLinesAreIgnored) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 30; ++i) {
        lines.push_back("^Item " + std::to_string(i) + "^ECHO " + std::to_string(i) + "^");
        lines.push_back("~About " + std::to_string(i) + "~");
    }
    lines.push_back("not a menu line at all");  // after the 27th: never read
    for (const char letter : {'Z', '['}) {
        Scenario s;
        s.File("MAIN.KAV", MenuFile(HeaderLine("Many"), lines));
        s.Then([&](Pc&) {
            EXPECT_EQ(s.Text(18, 6, 12), "(M) Item 13 ");
            EXPECT_EQ(s.Text(18, 42, 12), "(Z) Item 26 ");
            EXPECT_EQ(s.Attr(18, 42), kSelectionAttr);
        });
        s.Key(static_cast<std::uint8_t>(letter));
        if (letter == 'Z') {
            EXPECT_EQ(s.Run(), 0);
            EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO 26\r\n");
        } else {
            EXPECT_EQ(s.Run(), std::nullopt);
            EXPECT_EQ(s.host.bells(), 1);
        }
    }
}

// Lines of nothing but delimiters open entries without fields; a lone CR,
// a lone LF and CR LF all end a line; Ctrl+Z ends the file.
TEST(OddMenuFiles, BareDelimitersOddLineEndsAndEndOfText) {
    const std::string file = std::string("^Odd^1^14^7^0^7^0^15^11^14^1^\r") + "^\n" + "~^\r\n" + "^Item C^ECHO C^\r" +
                             "~\n" + "^" + "\x1A" + "this is not read\r\n";
    Scenario s;
    s.File("MAIN.KAV", file);
    s.Then([&](Pc&) {
        EXPECT_EQ(s.Text(2, 38, 3), "Odd");
        // Four selections at rows 11 to 14; A and B have no text, D is a lone caret.
        for (int row : {11, 12, 14}) EXPECT_EQ(s.Text(row, 22, 10), std::string(10, ' ')) << row;
        EXPECT_EQ(s.Text(13, 22, 10), "(C) Item C");
    });
    s.Type("ec");  // there is no E: it only beeps
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO C\r\n");
    EXPECT_EQ(s.host.bells(), 1);
}

// Settings no editor writes: far too large, negative, a negative frame
// style.  The screen is drawn all the same, the frame in style 1.
TEST(OddMenuFiles, SettingsOutOfRangeStillDrawAScreen) {
    Scenario s;
    s.File("MAIN.KAV", MenuFile("^Odd^99999999999999999999^-5^300^-1^1e9^7^-20^11^14^-7^", SelectionLines(2)));
    s.Then([&](Pc&) {
        EXPECT_EQ(s.Char(1, 1), 201);
        EXPECT_EQ(s.Char(3, 40), 205);
        EXPECT_EQ(s.Text(12, 22, 10), "(A) Item A");
    });
    s.Type("b");
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO B\r\n");
}

// A menu file whose reading fails (here the memory file of the process,
// which answers its first read with an I/O error) is reported, not taken
// for an empty menu.
TEST(OddMenuFiles, ReadFailureIsReportedNotTakenForTheEnd) {
    if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
    Scenario s;
    std::filesystem::create_symlink("/proc/self/mem", std::filesystem::path(s.root) / "MAIN.KAV");
    EXPECT_EQ(s.Run(), 1);
    EXPECT_EQ(s.Text(22, 44, 22), "** ERROR ** number 57 ");
    EXPECT_EQ(s.Text(10, 36, 7), "LOADING");  // no menu was drawn
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

// An empty last line is a malformed line like any other.
TEST(OddMenuFiles, EmptyLastLineEndsWithTheProblemMessage) {
    for (const std::string ending : {"\r\n\r\n", "\n\n", "\r\r"}) {
        Scenario s;
        s.File("MAIN.KAV", "^Title^" + ending);
        EXPECT_EQ(s.Run(), 1);
        EXPECT_EQ(s.Text(22, 44, 20), "** ERROR ** Problem ");
        EXPECT_FALSE(s.Exists("TEMP.BAT"));
    }
}

}  // namespace
}  // namespace korvel::testing
