// The error handler: a failure while TEMP.BAT is written shows its message
// on row 22 and, for the errors that can be put right, the Retry/Stop
// prompt; R retries the failed step, S ends with the exit screen.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "menu/operation_numbers.h"
#include "menu_fixtures.h"

namespace korvel::testing {
namespace {

using Ms = SimulatedPc::Ms;

constexpr int kMessageRow = 22;
constexpr int kPromptRow = 23;
constexpr int kPromptColumn = 26;
const std::string kPrompt = "PRESS:  R = Retry / S = Stop";
const std::string kWriteProtect = "Please uncover write protect on disk and retry.......";
const std::string kDriveDoor = "Please close the cover on the drive door and retry........";

using Page = std::vector<std::uint8_t>;
Page Snapshot(const Scenario& s) { return Page(s.pc.shownPage(), s.pc.shownPage() + kPageBytes); }

bool CellsHaveAttr(const Scenario& s, int row, int column, int width, int attr) {
    for (int c = column; c < column + width; ++c)
        if (s.Attr(row, c) != attr) return false;
    return true;
}

// A menu of one selection, A, launched by its letter with a fault in the
// writing of TEMP.BAT.  The menu leaves the cursor at row 1, column 1 and
// the colours at 7 on 0, so the message starts at column 1 of row 22.
void LaunchWithFault(Scenario& s, FileOp op, int code) {
    s.File("MAIN.KAV", MenuOf(1));
    s.host.setFault(op, code);
    s.Type("a");
}

struct MessageCase {
    int code;
    std::string message;  // after "** ERROR ** "
    bool retryOrStop;
};

TEST(ErrorHandler, EachErrorShowsItsMessage) {
    const MessageCase cases[] = {
        {24, "Problem with printer.  Please check and retry...", true},
        {25, "Problem with printer.  Please check and retry...", true},
        {62, "Problem with printer.  Please check and retry...", true},
        {27, "Printer is out of paper.  Please load paper and retry.....", true},
        {70, kWriteProtect, true},
        {71, kDriveDoor, true},
        {53, "File \"TEMP.BAT\" doesn't exist.  Please check and retry.....", false},
        {61, "number 61 in line number", false},
        {57, "number 57 in line number", false},
    };
    for (const MessageCase& c : cases) {
        Scenario s;
        LaunchWithFault(s, FileOp::Write, c.code);
        const std::optional<int> status = s.Run();
        std::string message = c.message;
        if (message.starts_with("number")) message += " " + std::to_string(s.pc.trap.location) + " !!!!!!";
        const std::string line = "** ERROR ** " + message;
        EXPECT_EQ(s.Text(kMessageRow, 1, static_cast<int>(line.size())), line) << c.code;
        EXPECT_TRUE(CellsHaveAttr(s, kMessageRow, 1, static_cast<int>(line.size()), 0x07)) << c.code;
        EXPECT_EQ(s.Char(kMessageRow, static_cast<int>(line.size()) + 1), 205) << c.code << ": the frame goes on";
        if (c.retryOrStop) {
            EXPECT_EQ(status, std::nullopt) << c.code << ": waits for R or S";
            EXPECT_EQ(s.Text(kPromptRow, kPromptColumn, static_cast<int>(kPrompt.size())), kPrompt) << c.code;
            EXPECT_TRUE(CellsHaveAttr(s, kPromptRow, kPromptColumn, static_cast<int>(kPrompt.size()), 0x07));
        } else {
            EXPECT_EQ(status, 1) << c.code << ": ends at once";
            EXPECT_EQ(s.Row(kPromptRow).find("PRESS"), std::string::npos) << c.code;
        }
        EXPECT_FALSE(s.Exists("TEMP.BAT")) << c.code;
    }
}

// Each call has its fixed number: the opening of TEMP.BAT and the writing
// of its line tell themselves apart, and neither moves with the code.
TEST(ErrorHandler, NumberMessageNamesTheFailingStatement) {
    const std::pair<FileOp, Here> cases[] = {{FileOp::OpenWrite, operation::kOpenBatchFile},
                                             {FileOp::Write, operation::kWriteBatchLine}};
    for (const auto& [op, here] : cases) {
        Scenario s;
        LaunchWithFault(s, op, 61);
        EXPECT_EQ(s.Run(), 1);
        EXPECT_EQ(s.pc.trap.location, here.number);
        const std::string line = "** ERROR ** number 61 in line number " + std::to_string(here.number) + " !!!!!!";
        EXPECT_EQ(s.Text(kMessageRow, 1, static_cast<int>(line.size())), line);
    }
}

TEST(ErrorHandler, OtherKeysDoNothingAndRAfterTheFixCompletesTheWrite) {
    for (const char retry : {'R', 'r'}) {
        Scenario s;
        LaunchWithFault(s, FileOp::Write, 70);
        Page atFault;
        s.Then([&](Pc&) { atFault = Snapshot(s); });
        for (const char key : std::string("xT1 q")) s.Key(static_cast<std::uint8_t>(key));
        s.Enter();
        s.Esc();
        s.Extended(scan::kUp);
        s.Extended(scan::kF1);
        s.Wait(std::chrono::seconds(2));
        s.Then([&](Pc&) {
            EXPECT_EQ(Snapshot(s), atFault) << "nothing changed, the clock included";
            EXPECT_FALSE(s.Exists("TEMP.BAT"));
            EXPECT_EQ(s.host.bells(), 0);
            s.host.clearFaults();  // the protection is taken off
        });
        s.Key(static_cast<std::uint8_t>(retry));
        EXPECT_EQ(s.Run(), 0) << retry;
        EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO A\r\n") << retry;
    }
}

TEST(ErrorHandler, RetryClearsRowsAndAFaultThatStaysComesBack) {
    // The drive-door message is longer than the write-protect one: after R
    // and the new fault, what lay beyond the shorter message is blank.
    Scenario s;
    LaunchWithFault(s, FileOp::Write, 71);
    s.Then([&](Pc&) {
        s.host.clearFaults();
        s.host.setFault(FileOp::Close, 70);
    });
    s.Type("R");
    s.Then([&](Pc&) {
        const std::string line = "** ERROR ** " + kWriteProtect;
        const int end = static_cast<int>(line.size());
        EXPECT_EQ(s.Text(kMessageRow, 1, end), line);
        EXPECT_EQ(s.Text(kMessageRow, end + 1, 79 - end), std::string(79 - end, ' '));
        EXPECT_TRUE(CellsHaveAttr(s, kMessageRow, end + 1, 79 - end, 0x07));
        EXPECT_EQ(s.Char(kMessageRow, 80), 188) << "the last column is left alone";
        EXPECT_EQ(s.Text(kPromptRow, 1, 25), std::string(25, ' '));
        EXPECT_EQ(s.Text(kPromptRow, kPromptColumn, static_cast<int>(kPrompt.size())), kPrompt);
        EXPECT_EQ(s.Text(24, 15, 7), "F1=HELP") << "row 24 is not touched";
        EXPECT_FALSE(s.Exists("TEMP.BAT"));
    });
    s.Then([&](Pc&) { s.host.clearFaults(); });
    s.Type("R");
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO A\r\n");
}

TEST(ErrorHandler, StopShowsTheExitScreenAndKeepsTheOldBatchFile) {
    for (const char stop : {'S', 's'}) {
        Scenario s;
        s.File("TEMP.BAT", "OLD\r\n");
        LaunchWithFault(s, FileOp::Write, 70);
        s.Key(static_cast<std::uint8_t>(stop));
        EXPECT_EQ(s.Run(), 1) << stop;
        EXPECT_EQ(s.Text(10, 20, 41), "Thank you for using \"KAV'S MENU PROGRAM\".");
        EXPECT_EQ(s.Attr(10, 20), 0x07);
        EXPECT_EQ(s.Row(11), std::string(80, ' '));
        for (int row : {1, 9, 22, 23, 25}) EXPECT_EQ(s.Row(row), std::string(80, ' ')) << row;
        EXPECT_TRUE(CellsHaveAttr(s, 25, 1, 80, 0x07));
        EXPECT_EQ(s.Read("TEMP.BAT"), "OLD\r\n") << stop;
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(s.root)) ++entries;
        EXPECT_EQ(entries, 2) << "MAIN.KAV and the old TEMP.BAT, no scratch file";
    }
}

TEST(ErrorHandler, MessageStartsInTheCursorsColumnInTheCurrentColours) {
    // After a password prompt the cursor stands at row 20, column 52 and
    // the colours are the prompt's exchanged (14 on 1): "** ERROR ** "
    // takes them, the message is 7 on 1 and runs on into row 23; the
    // prompt follows on the next row.
    std::vector<std::string> lines = SelectionLines(1);
    lines[0] = "55" + lines[0];
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Title"), lines));
    s.host.setFault(FileOp::Write, 70);
    s.Type("a");
    s.Enter();  // the empty password
    EXPECT_EQ(s.Run(), std::nullopt);
    const std::string line = "** ERROR ** " + kWriteProtect;
    EXPECT_EQ(s.Text(kMessageRow, 52, 29) + s.Text(kPromptRow, 1, 36), line);
    EXPECT_TRUE(CellsHaveAttr(s, kMessageRow, 52, 12, 0x1E));
    EXPECT_TRUE(CellsHaveAttr(s, kMessageRow, 64, 17, 0x17));
    EXPECT_TRUE(CellsHaveAttr(s, kPromptRow, 1, 36, 0x17));
    EXPECT_EQ(s.Text(24, kPromptColumn, static_cast<int>(kPrompt.size())), kPrompt);
}

}  // namespace
}  // namespace korvel::testing
