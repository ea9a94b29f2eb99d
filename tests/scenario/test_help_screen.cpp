// The help and explanation screen over a real menu screen, on the simulated
// PC: what it shows cell by cell, how it waits, and what it puts back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "menu/menu_file.h"
#include "menu/menu_screen.h"
#include "popup/help_screen.h"
#include "scenario.h"
#include "screen/console.h"
#include "screen/direct_video.h"
#include "shell/key_loop.h"
#include "shell/navigation.h"
#include "simulated_pc.h"

namespace korvel {
namespace {

using testing::SimulatedPc;
using Ms = std::chrono::milliseconds;

// The two attributes the help window can have; the background is in the high half of the byte and
// the text colour in the low half.
constexpr int kBlackOnWhite = 0x70;
constexpr int kWhiteOnBlack = 0x07;

// The header with S1 (background) and S2 (date colour) as given, then the
// menu's other lines.
std::vector<std::string> Menu(int s1, int s2, std::vector<std::string> lines) {
    // The header has to be the first line of the menu. After the title come ten numbers, led by s1
    // and s2. The list was passed by value, so the caller's own is not changed.
    lines.insert(lines.begin(), "^TEST MENU^" + std::to_string(s1) + "^" + std::to_string(s2) +
                                    "^1^14^4^15^14^11^15^1^");
    return lines;
}

std::string ImageText(const ScreenImage& s, int row, int col, int length) {
    std::string text;
    // A cell is two bytes, the character first and its attribute after it; rows and columns count
    // from 1.
    for (int c = col; c < col + length; ++c) text += static_cast<char>(s[SimulatedPc::Offset(row, c)]);
    return text;
}

class HelpScreenTest : public ::testing::Test {
protected:
    // Loads the lines, draws the menu and keeps a copy of it in menuImage,
    // which the help screen saves into again as it opens.
    void Start(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) ASSERT_EQ(AddMenuLine(shell.menu, line), LineResult::Accepted) << line;
        ConvertSettings(shell.menu);
        DrawMenuScreen(shell);
        shell.highlight.normalAttr = MenuAttr(shell.menu, kSelectionColours);
        shell.highlight.highlightAttr = MenuAttr(shell.menu, kHighlightColours);
        IdleStep(shell);
        SaveScreen(sim.pc, shell.menuImage, 0, 0);
    }
    // Opens the screen for selection n, takes a copy of it while it waits,
    // then presses a key.
    ScreenImage Show(int selection) {
        ScreenImage shown{};
        sim.Then([&](Pc& pc) { std::memcpy(shown.data(), pc.shownPage(), kPageBytes); });
        sim.Esc();
        ShowExplanation(shell, selection);
        return shown;
    }
    static std::string Text(const ScreenImage& s, int row, int col, int length) {
        return ImageText(s, row, col, length);
    }
    static int Attr(const ScreenImage& s, int row, int col) { return s[SimulatedPc::Offset(row, col) + 1]; }
    static std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
    bool ScreenIsMenuImage() const {
        return std::memcmp(sim.pc.shownPage(), shell.menuImage.data(), kPageBytes) == 0;
    }
    // Row r of the window's interior: columns 2 to 79.
    static std::string Interior(const ScreenImage& s, int row) { return Text(s, row, 2, 78); }

    // Must be declared before shell, which is built from sim.pc; members are made in order of
    // declaration and destroyed in reverse.
    SimulatedPc sim;
    Shell shell{sim.pc};
};

TEST_F(HelpScreenTest, SelectionWithoutCommentsSaysSo) {
    Start(Menu(1, 14, {"^WORD PROCESSOR^WP^"}));
    const ScreenImage s = Show(1);
    // The notice stands in row 5 from column 3, one row lower and one column further right than
    // the first line of a real explanation.
    EXPECT_EQ(Text(s, 5, 1, 33), "\xBA NO COMMENTS FOR THIS SELECTION ");
    EXPECT_EQ(Interior(s, 4), Blanks(78));
    for (int row = 6; row <= 21; ++row) EXPECT_EQ(Interior(s, row), Blanks(78)) << "row " << row;
    EXPECT_EQ(Attr(s, 5, 3), kBlackOnWhite);
}

TEST_F(HelpScreenTest, WindowFrameTitleAndBottomLine) {
    Start(Menu(1, 14, {"^WORD PROCESSOR^WP^", "~Starts the word processor.~"}));
    const ScreenImage s = Show(1);
    const std::string title = "[ Explanation for (A) WORD PROCESSOR ]";
    // The title takes 38 of the 78 columns between the corners and the double line fills the other
    // 40. The letter (A) comes from the selection's place in the menu.
    EXPECT_EQ(Text(s, 3, 1, 80),
              "\xC9" + title + std::string(78 - title.size(), '\xCD') + "\xBB");
    // 25 line characters, 25 of text and 28 more make 78, so the prompt covers columns 27 to 51.
    EXPECT_EQ(Text(s, 22, 1, 80), "\xC8" + std::string(25, '\xCD') + "press any key to continue" +
                                      std::string(28, '\xCD') + "\xBC");
    for (int row = 4; row <= 21; ++row) {
        EXPECT_EQ(Text(s, row, 1, 1), "\xBA") << "row " << row;
        EXPECT_EQ(Text(s, row, 80, 1), "\xBA") << "row " << row;
    }
    for (int row = 3; row <= 22; ++row)
        for (int col = 1; col <= 80; ++col) ASSERT_EQ(Attr(s, row, col), kBlackOnWhite) << row << "," << col;
    // The menu stays visible above and below the window.
    EXPECT_EQ(Text(s, 24, 15, 7), "F1=HELP");
    // Two rows of 80 cells at two bytes each are 320 bytes: everything above the window, with the
    // clock in row 2, is as it was saved.
    EXPECT_EQ(std::memcmp(s.data(), shell.menuImage.data(), 2 * kScreenColumns * 2), 0);
}

TEST_F(HelpScreenTest, LinesKeepTheirRowsAndEmptyOnesStayBlank) {
    // The two tildes in a row enclose an empty second line, which keeps its row instead of letting
    // the third move up.
    Start(Menu(1, 14, {"^WORD PROCESSOR^WP^", "~First line.~~Third line.~"}));
    const ScreenImage s = Show(1);
    EXPECT_EQ(Interior(s, 4), "First line." + Blanks(67));
    EXPECT_EQ(Interior(s, 5), Blanks(78));
    EXPECT_EQ(Interior(s, 6), "Third line." + Blanks(67));
    EXPECT_EQ(Text(s, 5, 3, 30), Blanks(30));  // no "NO COMMENTS" once a line was shown
}

TEST_F(HelpScreenTest, LongLineIsCutTo75Characters) {
    std::string line;
    // A running alphabet makes a wrong cut visible: the 75th character is W, and X or V at the end
    // would mean one too many or too few.
    for (int i = 0; i < 80; ++i) line += static_cast<char>('A' + i % 26);
    Start(Menu(1, 14, {"^WORD PROCESSOR^WP^", "~" + line + "~"}));
    const ScreenImage s = Show(1);
    EXPECT_EQ(Interior(s, 4), line.substr(0, 75) + Blanks(3));
}

TEST_F(HelpScreenTest, EighteenLinesShowAndTheNineteenthDoesNot) {
    std::string tilde = "~";
    // Twenty lines are offered for the 18 rows from 4 to 21, so the last two have no place.
    for (int i = 1; i <= 20; ++i) tilde += "Line " + std::to_string(i) + "~";
    Start(Menu(1, 14, {"^WORD PROCESSOR^WP^", tilde}));
    const ScreenImage s = Show(1);
    for (int i = 1; i <= 18; ++i) EXPECT_EQ(Text(s, i + 3, 2, 8), ("Line " + std::to_string(i) + "  ").substr(0, 8));
    // A nineteenth line would land in row 22, so the corner and line of the bottom frame must
    // still be there.
    EXPECT_EQ(Text(s, 22, 1, 2), "\xC8\xCD");
}

TEST_F(HelpScreenTest, TitleShownUpTo57CharactersOfDisplayText) {
    // The wording around the display field takes 20 characters: 57 gives 77 and leaves one line
    // character before the corner. At 58 the title is left out altogether, not shortened, and the
    // frame runs unbroken.
    for (int length : {57, 58}) {
        SCOPED_TRACE("display field of " + std::to_string(length));
        SimulatedPc fresh;
        Shell other{fresh.pc};
        // "(A) " and the text typed in the menu file make up the display field.
        const std::string typed(static_cast<std::size_t>(length - 4), 'W');
        for (const std::string& l : Menu(1, 14, {"^" + typed + "^WP^"})) AddMenuLine(other.menu, l);
        ConvertSettings(other.menu);
        // Makes sure the length under test is the real one, as the field includes the "(A) " that
        // was not typed.
        ASSERT_EQ(other.menu.text(1).size(), static_cast<std::size_t>(length));
        // No menu is drawn in this test, so a plain screen is saved; only row 3 of the window is
        // looked at.
        SaveScreen(fresh.pc, other.menuImage, 0, 0);
        ScreenImage shown{};
        fresh.Then([&](Pc& pc) { std::memcpy(shown.data(), pc.shownPage(), kPageBytes); });
        fresh.Esc();
        ShowExplanation(other, 1);
        const std::string top = Text(shown, 3, 2, 78);
        if (length == 57)
            EXPECT_EQ(top, "[ Explanation for (A) " + typed + " ]\xCD");  // 75 characters in brackets
        else
            EXPECT_EQ(top, std::string(78, '\xCD'));
    }
}

TEST_F(HelpScreenTest, HelpTextThenTheHeaderLinesFrom11) {
    std::string tilde = "~";
    for (int i = 1; i <= 12; ++i) tilde += "Header note " + std::to_string(i) + "~";
    // The notes come before any selection and so belong to the header, entry 0, whose lines are
    // what Show(0) displays.
    Start(Menu(1, 14, {tilde, "^WORD PROCESSOR^WP^"}));
    const ScreenImage s = Show(0);
    const std::vector<std::string> help = {
        "Make your selection by:",
        "",
        "   * using the cursor keys to highlight your choice then pressing \x11\xD9,",
        "   * pressing the identifying <letter> of the desired selection.",
        "",
        "F1 = Displays this help screen.",
        "F2 = Displays an explanation of the highlighted item.",
        "F3 = Displays Calendar",
        "F4 = Quick setup to add new options to any menu.",
        "Esc = Clears this screen and returns to the menu.",
        "Header note 11",
        "Header note 12",
    };
    // Index 0 goes to row 4 and index 11 to row 15. The ten help lines have taken the place of
    // notes 1 to 10, so note 11 follows straight after them.
    for (std::size_t i = 0; i < help.size(); ++i) {
        const int row = static_cast<int>(i) + 4;
        EXPECT_EQ(Interior(s, row), help[i] + Blanks(78 - static_cast<int>(help[i].size()))) << "row " << row;
    }
    EXPECT_EQ(Interior(s, 16), Blanks(78));
    EXPECT_EQ(Text(s, 3, 1, 17), "\xC9[ HELP SCREEN ]\xCD");
    // The help text now stands in the header's lines 1 to 10; 11 and 12 stay.
    EXPECT_EQ(shell.menu.entries[0].explanationLines[1], help[0]);
    EXPECT_EQ(shell.menu.entries[0].explanationLines[10], help[9]);
    EXPECT_EQ(shell.menu.entries[0].explanationLines[11], "Header note 11");
}

TEST_F(HelpScreenTest, ExplainingASelectionAlsoStoresTheHelpText) {
    Start(Menu(1, 14, {"~Header note 1~", "^WORD PROCESSOR^WP^"}));
    EXPECT_EQ(shell.menu.entries[0].explanationLines[1], "Header note 1");
    // Called only for its side effect: explaining selection 1 also writes the help text into entry
    // 0, over the header's own first note.
    Show(1);
    EXPECT_EQ(shell.menu.entries[0].explanationLines[1], "Make your selection by:");
    EXPECT_EQ(shell.menu.entries[0].explanationLines[9], "F4 = Quick setup to add new options to any menu.");
}

TEST_F(HelpScreenTest, ColoursFollowTheMenuBackgroundAndDateColour) {
    struct Case {
        int s1, s2, attr;
    };
    // White on black is expected where S1 is 7 or S2 is 0. The last case has the same two numbers
    // the other way round and must stay black on white.
    for (const Case& c : {Case{7, 1, kWhiteOnBlack}, Case{1, 0, kWhiteOnBlack}, Case{1, 14, kBlackOnWhite},
                          Case{0, 7, kBlackOnWhite}}) {
        SCOPED_TRACE("S1 " + std::to_string(c.s1) + ", S2 " + std::to_string(c.s2));
        SimulatedPc fresh;
        Shell other{fresh.pc};
        for (const std::string& l : Menu(c.s1, c.s2, {"^WORD PROCESSOR^WP^", "~Note.~"})) AddMenuLine(other.menu, l);
        ConvertSettings(other.menu);
        ScreenImage shown{};
        fresh.Then([&](Pc& pc) { std::memcpy(shown.data(), pc.shownPage(), kPageBytes); });
        fresh.Esc();
        ShowExplanation(other, 1);
        // One cell from each part: the corner, the title, the first and the last interior column,
        // and the prompt in the bottom line.
        for (const auto& [row, col] : std::vector<std::pair<int, int>>{{3, 1}, {3, 5}, {4, 2}, {21, 79}, {22, 30}})
            EXPECT_EQ(Attr(shown, row, col), c.attr) << row << "," << col;
    }
}

TEST_F(HelpScreenTest, AnyKeyClosesAndPutsTheMenuBackWithTheHighlight) {
    Start(Menu(1, 14, {"^WORD PROCESSOR^WP^", "^SPREADSHEET^SS^", "~Sums.~"}));
    MoveDown(shell);
    // The image saved by Start still shows the highlight on the first selection. It is taken again
    // after the move, as otherwise the restored screen would have the wrong line lit.
    SaveScreen(sim.pc, shell.menuImage, 0, 0);
    ASSERT_EQ(SelectionAtHighlight(shell), 2);
    // A function key has character 0 and only a scan code; it must close the window just as a
    // letter or Esc does.
    sim.Extended(scan::kF5);
    ShowExplanation(shell, SelectionAtHighlight(shell));
    EXPECT_TRUE(ScreenIsMenuImage());
    EXPECT_EQ(SelectionAtHighlight(shell), 2);
    EXPECT_TRUE(sim.pc.keyBuffer.empty());  // the key is used up
    EXPECT_FALSE(shell.screenBlanked);
    EXPECT_TRUE(sim.pc.bios.cursorShape & kCursorHiddenBit);
}

TEST_F(HelpScreenTest, ClosesByItselfAtTheBlankingTimeAndTheMenuBlanksLater) {
    Start(Menu(1, 14, {"^WORD PROCESSOR^WP^", "~Note.~"}));
    sim.host.setClosingTime(Ms(20 * 60 * 1000));
    // Shift alone changes the keyboard flags and gives no key.
    sim.Then([](Pc& pc) { pc.bios.keyboardFlags |= 0x02; });
    ShowExplanation(shell, 1);
    // Opened at 10:00:00; the minute of the day first exceeds it by more
    // than 2 at 10:03.
    const LocalTime closed = sim.host.now();
    EXPECT_EQ(closed.hour * 60 + closed.minute, 10 * 60 + 3);
    EXPECT_TRUE(ScreenIsMenuImage());
    EXPECT_FALSE(shell.screenBlanked);
    EXPECT_EQ(shell.blankTimerStart, 10 * 60 + 3);

    // Back in the menu the timer runs from the closing: blank at 10:06.
    while (!IdleStep(shell)) ReadKey(sim.pc);
    const LocalTime blanked = sim.host.now();
    EXPECT_EQ(blanked.hour * 60 + blanked.minute, 10 * 60 + 6);
}

TEST_F(HelpScreenTest, ClockKeepsRunningBelowTheWindow) {
    Start(Menu(1, 14, {"^WORD PROCESSOR^WP^"}));
    ScreenImage early{}, later{};
    // Each delay counts from the action before it: the looks come 1.5 and 6.5 seconds after the
    // start, which the clock shows as :01 and :06. Esc is queued behind both, so the window is
    // still open for them.
    sim.host.scheduleAction([&](Pc& pc) { std::memcpy(early.data(), pc.shownPage(), kPageBytes); }, Ms(1500));
    sim.host.scheduleAction([&](Pc& pc) { std::memcpy(later.data(), pc.shownPage(), kPageBytes); }, Ms(5000));
    sim.Esc();
    ShowExplanation(shell, 1);
    EXPECT_EQ(Text(early, 2, 68, 11), "10:00:01 AM");
    EXPECT_EQ(Text(later, 2, 68, 11), "10:00:06 AM");
}

TEST_F(HelpScreenTest, NumberThatIsNoSelectionShowsNothing) {
    Start(Menu(1, 14, {"^WORD PROCESSOR^WP^"}));
    // A screen that waited for a key would have polled while idle, so an unchanged count shows
    // that both calls returned at once.
    const long polls = sim.host.idlePolls();
    // A selection's number is its letter's code less 64, A giving 1. A space gives -32, below the
    // range, and 27 is one past Z.
    ShowExplanation(shell, ' ' - 64);
    ShowExplanation(shell, 27);
    EXPECT_TRUE(ScreenIsMenuImage());
    EXPECT_EQ(sim.host.idlePolls(), polls);
}

// The same screen reached through the program's own keys.
const std::string kTwoSelections = testing::MenuText({"^Main Menu^1^14^1^15^7^1^14^11^15^1^",
                                                      "^Word processor^ECHO WP^", "~Starts the word processor.~",
                                                      "^Spreadsheet^ECHO SS^", "~Sums and tables.~"});

// Every cell but the clock's, which moves on between two looks.
std::string WithoutClock(const ScreenImage& s) {
    std::string cells(reinterpret_cast<const char*>(s.data()), s.size());
    const int clock = SimulatedPc::Offset(2, 68);
    // The clock is 11 characters wide, thus 22 bytes from row 2, column 68. They are overwritten,
    // not removed, so the other cells keep their offsets.
    return cells.replace(static_cast<std::size_t>(clock), 22, 22, '\0');
}

TEST(HelpScreenProgram, F1ShowsHelpAndAKeyBringsTheMenuBackUnchanged) {
    testing::Scenario s;
    s.File("MAIN.KAV", kTwoSelections);
    ScreenImage before{}, during{}, after{};
    const auto look = [](ScreenImage& into) {
        return [&into](Pc& pc) { std::memcpy(into.data(), pc.shownPage(), kPageBytes); };
    };
    s.Then(look(before));
    s.Extended(scan::kF1);
    s.Then(look(during));
    s.Key('q');  // a letter closes the screen and is not taken as a selection
    s.Then(look(after));
    // No status means that the program was still in its menu when the queued steps ran out; the q
    // neither ended it nor launched anything.
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_EQ(ImageText(during, 3, 1, 17), "\xC9[ HELP SCREEN ]\xCD");
    EXPECT_EQ(ImageText(during, 4, 2, 23), "Make your selection by:");
    EXPECT_EQ(WithoutClock(after), WithoutClock(before));
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
    EXPECT_EQ(s.host.bells(), 0);
}

TEST(HelpScreenProgram, F2ExplainsTheHighlightedSelectionAndEnterThenLaunchesIt) {
    testing::Scenario s;
    s.File("MAIN.KAV", kTwoSelections);
    ScreenImage during{};
    s.Extended(scan::kDown);
    s.Extended(scan::kF2);
    s.Then([&](Pc& pc) { std::memcpy(during.data(), pc.shownPage(), kPageBytes); });
    // Esc is used up by the explanation and does not reach the menu, so the Enter after it
    // launches the highlighted selection.
    s.Esc();
    s.Enter();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(ImageText(during, 3, 2, 35), "[ Explanation for (B) Spreadsheet ]");
    EXPECT_EQ(ImageText(during, 4, 2, 17), "Sums and tables. ");
    // The highlight was still on B after the screen closed.
    EXPECT_NE(s.Read("TEMP.BAT").find("ECHO SS"), std::string::npos);
    EXPECT_EQ(s.Read("TEMP.BAT").find("ECHO WP"), std::string::npos);
}

TEST(HelpScreenProgram, ThreeIdleMinutesCloseTheScreenAndTheMenuBlanksThreeMinutesLater) {
    testing::Scenario s;
    // A fixed start on a full minute, because the limits are counted in whole minutes and the
    // looks below are timed to fall on either side of them.
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", kTwoSelections);
    std::vector<std::string> firstRows;  // rows 3 and 24 at each look
    const auto look = [&](Pc& pc) {
        std::string rows;
        // Both rows go into one text of 160 characters, so row 24 begins at index 80 and its
        // column 15 is index 80 + 14.
        for (int row : {3, 24})
            for (int col = 1; col <= kScreenColumns; ++col) rows += static_cast<char>(pc.shownPage()[SimulatedPc::Offset(row, col)]);
        firstRows.push_back(rows);
    };
    s.Extended(scan::kF1);                                 // 10:00:00.06
    s.host.scheduleAction(look, Ms(178'940));              // 10:02:59
    s.host.scheduleAction(look, Ms(31'000));               // 10:03:30
    // The menu was restored at 10:03, so at 10:05:30 the difference is 2 minutes and it must still
    // be visible; the look at 10:06:30 finds it blank.
    s.host.scheduleAction(look, Ms(120'000));              // 10:05:30
    s.host.scheduleAction(look, Ms(60'000));               // 10:06:30
    EXPECT_EQ(s.Run(), std::nullopt);
    // Stops the test here if a look did not happen, since the lines below index all four.
    ASSERT_EQ(firstRows.size(), 4u);
    EXPECT_EQ(firstRows[0].substr(0, 17), "\xC9[ HELP SCREEN ]\xCD");
    for (int i : {1, 2}) {
        EXPECT_EQ(firstRows[i].substr(0, 2), "\xCC\xCD") << "look " << i;  // the menu's divider
        EXPECT_EQ(firstRows[i].substr(80 + 14, 7), "F1=HELP") << "look " << i;
    }
    EXPECT_EQ(firstRows[3], std::string(160, ' '));
}

}  // namespace
}  // namespace korvel
