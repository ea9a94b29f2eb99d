// What the command line's options change in a run: Quick Setup switched
// off (F4 only beeps), and TEMP.BAT written into a folder of its own, with
// the selection's letter beside it for the log.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "menu_fixtures.h"
#include "shell/command_line.h"

namespace korvel::testing {
namespace {

constexpr int kDateAndClockRow = 2;
constexpr int kMessageRow = 22;

using Page = std::vector<std::uint8_t>;

// The shown page without the row of the date and clock, which tick.
Page StillCells(const Scenario& s) {
    Page page(s.pc.shownPage(), s.pc.shownPage() + kPageBytes);
    const auto row = page.begin() + Scenario::Offset(kDateAndClockRow, 1);
    std::fill(row, row + 2 * kScreenColumns, 0);
    return page;
}

ShellOptions NoSetup() {
    ShellOptions options;
    options.quickSetup = false;
    return options;
}

ShellOptions BatchFolder(const Scenario& s, const std::string& start, const std::string& dir) {
    ShellOptions options;
    options.batchDirectory = DosFolderOfArgument(s.root, s.root + "/" + start, dir);
    return options;
}

TEST(NoSetupOption, F4OnlyBeepsAndTheMenuGoesOn) {
    struct Case {
        ShellOptions options;
        bool formShows;
    };
    const Case cases[] = {{ShellOptions{}, true}, {NoSetup(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formShows ? "Quick Setup on" : "--no-setup");
        Scenario s;
        s.File("MAIN.KAV", MenuOf(2));
        Page before;
        s.Then([&](Pc&) { before = StillCells(s); });
        s.Extended(scan::kF4);
        s.Then([&](Pc&) {
            const bool formShown = s.Row(4).find("Quick Setup Screen") != std::string::npos;
            EXPECT_EQ(formShown, c.formShows);
            if (!c.formShows) {
                EXPECT_EQ(s.host.bells(), 1);
                EXPECT_TRUE(StillCells(s) == before) << "the menu is unchanged";
            }
        });
        if (c.formShows) s.Esc();
        s.Type("b");
        EXPECT_EQ(s.Run("", c.options), 0);
        EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO B\r\n");
        EXPECT_EQ(s.Read("MAIN.KAV"), MenuOf(2)) << "nothing appended";
    }
}

// Under --no-setup the key bar and the help screen no longer offer F4:
// its label and its help line are blanks, every other cell is as with
// Quick Setup on.
TEST(NoSetupOption, TheKeyBarAndTheHelpScreenDoNotOfferF4) {
    constexpr int kKeyBarRow = 24, kLabelColumn = 54, kLabelWidth = 14;
    constexpr int kHelpLineRow = 12, kHelpLineColumn = 2, kHelpLineWidth = 48;
    struct Shown {
        Page menu, help;
    };
    const auto shown = [](const ShellOptions& options) {
        Scenario s;
        s.File("MAIN.KAV", MenuOf(2));
        Shown pages;
        s.Then([&](Pc&) { pages.menu = StillCells(s); });
        s.Extended(scan::kF1);
        s.Then([&](Pc&) { pages.help = StillCells(s); });
        EXPECT_EQ(s.Run("", options), std::nullopt);
        return pages;
    };
    const Shown on = shown(ShellOptions{});
    const Shown off = shown(NoSetup());
    // Every cell that differs lies in one of the runs (row, first column,
    // width), and these are blanks in the colours of the cell before them.
    using Run = std::array<int, 3>;
    const auto differsOnlyIn = [](const Page& a, const Page& b, const std::vector<Run>& runs) {
        const auto inRuns = [&](int row, int column) {
            for (const Run& run : runs)
                if (row == run[0] && column >= run[1] && column < run[1] + run[2]) return true;
            return false;
        };
        for (int row = 1; row <= kScreenRows; ++row)
            for (int column = 1; column <= kScreenColumns; ++column) {
                const std::size_t at = Scenario::Offset(row, column);
                if ((a[at] != b[at] || a[at + 1] != b[at + 1]) && !inRuns(row, column)) return false;
            }
        for (const Run& run : runs)
            for (int column = run[1]; column < run[1] + run[2]; ++column) {
                const std::size_t at = Scenario::Offset(run[0], column);
                if (b[at] != ' ' || b[at + 1] != b[Scenario::Offset(run[0], run[1] - 1) + 1]) return false;
            }
        return true;
    };
    const Run label{kKeyBarRow, kLabelColumn, kLabelWidth};
    EXPECT_TRUE(differsOnlyIn(on.menu, off.menu, {label}));
    EXPECT_TRUE(differsOnlyIn(on.help, off.help, {label, {kHelpLineRow, kHelpLineColumn, kHelpLineWidth}}));
    EXPECT_FALSE(differsOnlyIn(on.menu, off.menu, {}));
    EXPECT_FALSE(differsOnlyIn(on.help, off.help, {label}));
}

TEST(NoSetupOption, EveryF4BeepsOnce) {
    Scenario s;
    s.File("MAIN.KAV", MenuOf(1));
    s.Keys(3, 0, scan::kF4);
    s.Then([&](Pc&) { EXPECT_EQ(s.host.bells(), 3); });
    EXPECT_EQ(s.Run("", NoSetup()), std::nullopt);
    EXPECT_EQ(s.host.bells(), 3);
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

// The folder as the command line gives it: absolute, or relative to the
// start directory.
TEST(BatchDirOption, LaunchWritesTempBatIntoTheFolderOnly) {
    struct Case {
        std::string dir;
        bool absolute;          // then dir is below the drive root
        std::string batchFile;  // below the drive root
    };
    const Case cases[] = {
        {"../PRIVATE", false, "PRIVATE/TEMP.BAT"},
        {"SUB/", false, "MENUS/SUB/TEMP.BAT"},
        {"./SUB/../SUB", false, "MENUS/SUB/TEMP.BAT"},
        {"ABS/PATH", true, "ABS/PATH/TEMP.BAT"},
    };
    for (const Case& c : cases) {
        Scenario s;
        const std::string dir = c.absolute ? s.root + "/" + c.dir : c.dir;
        SCOPED_TRACE(dir);
        s.StartIn("MENUS");
        s.File("MENUS/MAIN.KAV", MenuOf(2));
        s.Folder("PRIVATE");
        s.Folder("MENUS/SUB");
        s.Folder("ABS/PATH");
        s.Type("b");
        EXPECT_EQ(s.Run("", BatchFolder(s, "MENUS", dir)), 0);
        EXPECT_EQ(s.Read(c.batchFile), "ECHO B\r\n");
        EXPECT_FALSE(s.Exists("MENUS/TEMP.BAT")) << "nothing in the start folder";
    }
}

TEST(BatchDirOption, MissingMenuFileWritesItsTempBatIntoTheFolder) {
    Scenario s;
    s.StartIn("MENUS");
    s.Folder("MENUS");
    s.Folder("PRIVATE");
    s.Type("x");
    EXPECT_EQ(s.Run("", BatchFolder(s, "MENUS", "../PRIVATE")), 0);
    EXPECT_EQ(s.Read("PRIVATE/TEMP.BAT"), "ECHO OFF\r\nCD\\\r\n");
    EXPECT_FALSE(s.Exists("MENUS/TEMP.BAT"));
}

// Beside TEMP.BAT a launch records its selection's letter, for the calling
// program's log: only into a --batch-dir folder and only with --syslog;
// the missing-menu screen, which launches nothing, records none.
TEST(BatchDirOption, ALaunchRecordsItsLetterForTheLog) {
    struct Case {
        bool batchFolder, syslog;
        const char* keys;
        bool recorded;
    };
    const Case cases[] = {
        {true, true, "b", true}, {true, false, "b", false}, {false, true, "b", false}, {true, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.batchFolder ? "--batch-dir " : "") + (c.syslog ? "--syslog " : "") + c.keys);
        Scenario s;
        s.StartIn("MENUS");
        if (*c.keys) s.File("MENUS/MAIN.KAV", MenuOf(2));
        s.Folder("PRIVATE");
        s.Type(*c.keys ? c.keys : "x");
        ShellOptions options = c.batchFolder ? BatchFolder(s, "MENUS", "../PRIVATE") : ShellOptions{};
        options.syslog = c.syslog;
        EXPECT_EQ(s.Run("", options), 0);
        const std::string record = c.batchFolder ? "PRIVATE/TEMP.SEL" : "MENUS/TEMP.SEL";
        EXPECT_EQ(s.Exists(record), c.recorded);
        if (c.recorded) {
            EXPECT_EQ(s.Read(record), "B\r\n");
        }
    }
}

// The selections still start where korvel started: the commands are the
// menu's, and Quick Setup still works on the start folder's menu files.
TEST(BatchDirOption, SelectionsStillStartInTheStartFolder) {
    Scenario s;
    s.StartIn("MENUS");
    s.File("MENUS/MAIN.KAV", MenuFile(HeaderLine("Title"), {"^Notes^ECHO OFF^cd notes^vi^MENU MAIN.KAV^"}));
    s.Folder("PRIVATE");
    s.Type("a");
    EXPECT_EQ(s.Run("", BatchFolder(s, "MENUS", "../PRIVATE")), 0);
    EXPECT_EQ(s.Read("PRIVATE/TEMP.BAT"), "ECHO OFF\r\ncd notes\r\nvi\r\nMENU MAIN.KAV\r\n");
    EXPECT_EQ(s.pc.dos.currentDirectory, "MENUS");
}

// A folder that cannot take TEMP.BAT goes to the error handler, which
// ends the program without a TEMP.BAT anywhere.
TEST(BatchDirOption, FolderThatCannotBeWrittenEndsThroughTheErrorHandler) {
    for (const bool isFile : {false, true}) {
        SCOPED_TRACE(isFile ? "a file in the folder's place" : "no such folder");
        Scenario s;
        s.File("MAIN.KAV", MenuOf(1));
        if (isFile) s.File("PRIVATE", "not a folder");
        s.Type("a");
        EXPECT_EQ(s.Run("", BatchFolder(s, "", "PRIVATE")), 1);
        EXPECT_EQ(s.Text(kMessageRow, 1, 12), "** ERROR ** ");
        EXPECT_FALSE(s.Exists("TEMP.BAT"));
        EXPECT_FALSE(s.Exists("PRIVATE/TEMP.BAT"));
    }
}

TEST(BatchDirOption, WriteProtectedFolderOffersRetry) {
    Scenario s;
    s.File("MAIN.KAV", MenuOf(1));
    s.Folder("PRIVATE");
    s.host.setFault(FileOp::OpenWrite, 70);
    s.Type("a");
    s.Then([&](Pc&) {
        EXPECT_EQ(s.Text(kMessageRow, 1, 23), "** ERROR ** Please unco");
        s.host.clearFaults();
    });
    s.Type("r");
    EXPECT_EQ(s.Run("", BatchFolder(s, "", "PRIVATE")), 0);
    EXPECT_EQ(s.Read("PRIVATE/TEMP.BAT"), "ECHO A\r\n");
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

}  // namespace
}  // namespace korvel::testing
