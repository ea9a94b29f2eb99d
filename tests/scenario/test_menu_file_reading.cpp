// How the program reads its menu file: UTF-8 texts shown as their code page
// 437 glyphs with the commands passed on byte for byte, and the one
// diagnostic line that an end caused by the menu file leaves for stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "menu_fixtures.h"
#include "platform/bios_keys.h"
#include "screen/conversions.h"
#include "screen/system.h"

namespace korvel::testing {
namespace {

// Runs the program to its end and gives how it ended.
ProgramEnd RunToEnd(Scenario& s, const std::string& commandTail = "") {
    s.pc.dos.commandTail = commandTail.empty() ? "" : " " + commandTail;
    return RunMenuShell(s.pc);
}

TEST(Utf8MenuFile, TextsShowAsCodePage437GlyphsAndCommandsPassAsWritten) {
    Scenario s;
    s.File("MAIN.KAV",
           MenuFile(HeaderLine("Caf\xC3\xA9 Men\xC3\xBC"),
                    {"^D\xC3\xA9j\xC3\xA0 vu \xE2\x82\xAC^ECHO Caf\xC3\xA9 \xE2\x82\xAC^", "~Voil\xC3\xA0~"}));
    std::string windowTitle, explanation;
    s.Then([&](Pc&) {
        // "Café Menü", nine characters, centred from column 36.
        EXPECT_EQ(s.Text(2, 36, 9), "Caf\x82 Men\x81");
        // é is 130, à 133; the euro sign has no glyph in code page 437.
        EXPECT_EQ(s.Text(12, 22, 14), "(A) D\x82j\x85 vu ? ");
    });
    s.Extended(scan::kF2);
    s.Then([&](Pc&) {
        windowTitle = s.Text(3, 2, 33);
        explanation = s.Text(4, 2, 6);
    });
    s.Esc();
    s.Type("a");
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(windowTitle, "[ Explanation for (A) D\x82j\x85 vu ? ]");
    EXPECT_EQ(explanation, "Voil\x85 ");
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO Caf\xC3\xA9 \xE2\x82\xAC\r\n");
}

// A file that is not all valid UTF-8 reads byte for byte, as stored DOS
// files always did, even where some of its lines would be UTF-8.
TEST(Utf8MenuFile, AFileThatIsNotAllUtf8ReadsByteForByte) {
    struct Case {
        std::string title;
        std::string selection;
        std::string shownTitle;  // from column 37
    };
    const Case cases[] = {
        {"Caf\x82 Men\x81", "^Plain^ECHO P^", "Caf\x82 Men\x81"},
        {"Caf\xC3\xA9 Men", "^Caf\x82^ECHO P^", "Caf\xC3\xA9 Men"},
        {"Plain text", "^Plain^ECHO P^", "Plain text"},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.File("MAIN.KAV", MenuFile(HeaderLine(c.title), {c.selection}));
        s.Then([&](Pc&) {
            const int width = static_cast<int>(c.shownTitle.size());
            EXPECT_EQ(s.Text(2, CentredColumn(width), width), c.shownTitle);
        });
        s.Type("a");
        EXPECT_EQ(s.Run(), 0);
        EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO P\r\n");
    }
}

// In a UTF-8 file a password field's characters are read as their code
// page 437 codes, the codes that typed keys arrive as: "0â1" (â is 131)
// stands for the password é (130).
TEST(Utf8MenuFile, APasswordFieldIsReadInCodePage437CodesLikeTypedKeys) {
    for (const bool right : {true, false}) {
        Scenario s;
        s.File("MAIN.KAV", MenuFile(HeaderLine("Caf\xC3\xA9"), {"0\xC3\xA2" "1^Locked^ECHO L^"}));
        s.Type("a");
        s.Key(right ? 0x82 : 'e');
        s.Enter();
        const std::optional<int> status = s.Run();
        EXPECT_EQ(s.Exists("TEMP.BAT"), right);
        EXPECT_EQ(status, right ? std::optional<int>(0) : std::nullopt);
    }
}

TEST(MenuFileDiagnostic, AnEndCausedByTheMenuFileLeavesOneLine) {
    struct Case {
        const char* what;
        std::string content;  // of MAIN.KAV; empty for none
        std::string tail;
        std::string diagnostic;
    };
    const std::string header = HeaderLine("T");
    const Case cases[] = {
        {"empty line", MenuFile(header, {"^A^ECHO A^", ""}), "", "MAIN.KAV:3: error: empty line"},
        {"no caret", MenuFile(header, {"words"}), "",
         "MAIN.KAV:2: error: a line that neither starts with ^ or ~ nor holds a ^"},
        {"name without KAV", "", "MENU.TXT", "MENU.TXT: error: does not end in KAV"},
        {"missing file", "", "", ""},
    };
    for (const Case& c : cases) {
        Scenario s;
        if (!c.content.empty()) s.File("MAIN.KAV", c.content);
        s.Key('x');
        const ProgramEnd end = RunToEnd(s, c.tail);
        EXPECT_EQ(end.diagnostic, c.diagnostic) << c.what;
        EXPECT_EQ(end.status, c.tail.empty() && c.content.empty() ? kExitBatchWritten : kExitFailure) << c.what;
    }
}

// A FIFO is never opened in a way that blocks, nor read: it gets the
// missing file's screen, and the reason on stderr.
TEST(MenuFileDiagnostic, AFifoTakesTheMissingFilePathWithItsReason) {
    Scenario s;
    ASSERT_EQ(mkfifo((s.root + "/MAIN.KAV").c_str(), 0600), 0);
    s.Then([&](Pc&) { EXPECT_EQ(s.Text(10, 26, 29), "File MAIN.KAV does not exist!"); });
    s.Key('x');
    const ProgramEnd end = RunToEnd(s);
    EXPECT_EQ(end.diagnostic, "MAIN.KAV: error: not a regular file");
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO OFF\r\nCD\\\r\n");
}

// A failed read goes through the error handler as before (error 57), and
// the line being read is named; a run that ends well leaves nothing.
TEST(MenuFileDiagnostic, AFailedReadNamesItsLineAndACleanRunNothing) {
    Scenario failing;
    failing.File("MAIN.KAV", MenuOf(2));
    failing.host.setFault(FileOp::Read, dos_error::kDeviceIo);
    const ProgramEnd failed = RunToEnd(failing);
    EXPECT_EQ(failed.status, kExitFailure);
    EXPECT_EQ(failed.diagnostic, "MAIN.KAV:1: error: cannot be read (error 57)");
    EXPECT_NE(failing.Row(22).find("** ERROR ** number 57"), std::string::npos) << failing.Row(22);

    Scenario clean;
    clean.File("MAIN.KAV", MenuOf(2));
    clean.Type("b");
    const ProgramEnd ended = RunToEnd(clean);
    EXPECT_EQ(ended.status, kExitBatchWritten);
    EXPECT_EQ(ended.diagnostic, "");
}

// A read that fails with an error that can be put right offers Retry; R
// reads on, every line of the file arrives, and nothing is left to report.
TEST(MenuFileDiagnostic, ARetriedReadLoadsTheWholeMenu) {
    Scenario s;
    s.File("MAIN.KAV", MenuOf(3));
    s.host.setFault(FileOp::Read, dos_error::kInputPastEnd);
    s.Then([&](Pc&) {
        const std::string message = s.Row(22) + s.Row(23) + s.Row(24);
        EXPECT_NE(message.find("R = Retry / S = Stop"), std::string::npos) << message;
        s.host.clearFaults();
    });
    s.Key('r');
    s.Then([&](Pc&) { EXPECT_EQ(s.Text(13, 22, 10), "(C) Item C"); });
    s.Type("c");
    const ProgramEnd end = RunToEnd(s);
    EXPECT_EQ(end.status, kExitBatchWritten);
    EXPECT_EQ(end.diagnostic, "");
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO C\r\n");
}

}  // namespace
}  // namespace korvel::testing
