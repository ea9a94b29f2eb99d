// The file-list window on a simulated PC: names gathered from drive C:,
// sorted, shown with their dots lined up, and chosen with the keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "popup/file_list_window.h"
#include "simulated_pc.h"

namespace korvel {
namespace {

using testing::SimulatedPc;

// The sixteen lines lie on rows 5 to 20, so line n stands on row kTop + n - 1. The frame is
// outside these bounds: its top is on row 4, its sides in columns 63 and 78.
constexpr int kTop = 5;
constexpr int kLeft = 64;
constexpr int kBottom = 20;  // 16 lines, as Quick Setup opens it
constexpr int kWindowAttr = 0x1F;
constexpr int kEntryAttr = 0x70;
// HighlightedLine knows the chosen line by its colours alone, so this value must stay different
// from kEntryAttr.
constexpr int kHighlightAttr = 0x0F;

// A control key sends its letter's place in the alphabet: C is the 3rd letter, X the 24th.
constexpr std::uint8_t kCtrlC = 3, kCtrlD = 4, kCtrlE = 5, kCtrlP = 16, kCtrlQ = 17, kCtrlR = 18, kCtrlX = 24;

// One call's request, as Quick Setup makes it but for the colours.
struct ListCall : FileListRequest {
    // Designated initializers must follow the order in which FileListRequest declares its members.
    // searchAttr is not named here and keeps its default; a test that needs another pattern or
    // searchAttr sets it on the object before Run.
    ListCall()
        : FileListRequest{.pattern = "*.KAV",
                          .top = kTop,
                          .left = kLeft,
                          .bottom = kBottom,
                          .style = 1,
                          .windowAttr = kWindowAttr,
                          .entryAttr = kEntryAttr,
                          .highlightAttr = kHighlightAttr,
                          .titleColour = 14,
                          .title = "MENU FILES",
                          .shadow = -2} {}

    // The call returns only when the list is closed, so a test queues all its keys and Then steps
    // first, ending with Enter or Esc, and checks what they recorded afterwards.
    std::string Run(Pc& pc) const { return FileListMenu(pc, *this); }
};

std::string Numbered(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.KAV", n);
    return name;
}

// Fills the drive with count files F01.KAV, F02.KAV, ... (made in reverse
// order, so the window has to sort them).
void MakeNumberedFiles(SimulatedPc& sim, int count) {
    for (int n = count; n >= 1; --n) sim.File(Numbered(n));
}

// The 12-character name field of window line i.
std::string LineName(const SimulatedPc& sim, int line) {
    return sim.Text(kTop + line - 1, kLeft + 1, 12);
}

// The window line that carries the highlight, 0 for none; every other line
// must be in the entry colours.
int HighlightedLine(const SimulatedPc& sim) {
    // The first cell of each line sets the colour that its other 13 cells must share, so a
    // highlight that covers only part of a line fails. The checks are EXPECTs and do not stop the
    // scan: with two highlighted lines the test fails and the lower one is returned.
    int found = 0;
    for (int line = 1; line <= kBottom - kTop + 1; ++line) {
        const int row = kTop + line - 1;
        const int attr = sim.Attr(row, kLeft);
        for (int col = kLeft; col <= kLeft + 13; ++col) EXPECT_EQ(sim.Attr(row, col), attr) << row << "," << col;
        if (attr == kHighlightAttr) {
            EXPECT_EQ(found, 0) << "two highlighted lines";
            found = line;
        } else {
            EXPECT_EQ(attr, kEntryAttr) << "line " << line;
        }
    }
    return found;
}

// The name shown on the top line and the highlighted line at some moment.
struct Seen {
    std::string topName;
    // HighlightedLine returns 0 to 16, so a Seen that was never filled in cannot equal a recorded
    // one.
    int line = -1;
    std::string highlighted;
    bool operator==(const Seen&) const = default;
};

// GoogleTest prints a failed comparison through this operator, which it finds because it stands in
// the namespace of Seen.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "top '" << s.topName << "', line " << s.line << " '" << s.highlighted << "'";
}

// Builds the 12-character field as the window shows it: "F01", five blanks, ".KAV". The cut after
// 3 characters fits only the two-digit names, n up to 99.
std::string Shown(int n) {
    std::string name = Numbered(n);  // F01.KAV: 3 characters before the dot
    return name.substr(0, 3) + "     " + name.substr(3);
}

// Queues a look at the screen between the keys before it and those after it. The step holds
// references, so sim and seen must both live until Run has returned; with no highlighted line the
// third text stays empty.
void Record(SimulatedPc& sim, std::vector<Seen>& seen) {
    sim.Then([&sim, &seen](Pc&) {
        const int line = HighlightedLine(sim);
        seen.push_back({LineName(sim, 1), line, line ? LineName(sim, line) : ""});
    });
}

TEST(FileList, ElevenNamesInSixteenLines) {
    SimulatedPc sim;
    MakeNumberedFiles(sim, 11);
    std::vector<Seen> seen;
    Record(sim, seen);                                  // 0: opened
    // Keys takes a count, a character code and a scan code; cursor keys have character code 0. Ten
    // of these fifteen presses reach the eleventh name, and the other five must change nothing.
    sim.Keys(15, 0, scan::kDown);
    Record(sim, seen);                                  // 1: Down stops on the eleventh name
    sim.Extended(scan::kHome);
    sim.Extended(scan::kEnd);
    Record(sim, seen);                                  // 2: End highlights the eleventh name
    sim.Extended(scan::kHome);
    sim.Extended(scan::kPgDn);
    Record(sim, seen);                                  // 3: PgDn on line 1 stays on line 1
    sim.Extended(scan::kDown);
    sim.Extended(scan::kDown);
    sim.Extended(scan::kPgUp);
    Record(sim, seen);                                  // 4: PgUp keeps the line
    sim.Enter();
    ListCall call;
    // The result is the plain file name, without the blanks that line up the dots in the window.
    EXPECT_EQ(call.Run(sim.pc), "F03.KAV");

    const std::vector<Seen> expected = {
        {Shown(1), 1, Shown(1)},
        {Shown(1), 11, Shown(11)},
        {Shown(1), 11, Shown(11)},
        {Shown(1), 1, Shown(1)},
        {Shown(1), 3, Shown(3)},
    };
    EXPECT_EQ(seen, expected);
}

TEST(FileList, TwentyNamesScrollPageAndJump) {
    SimulatedPc sim;
    MakeNumberedFiles(sim, 20);
    std::vector<Seen> seen;
    sim.Keys(15, 0, scan::kDown);
    Record(sim, seen);                                  // 0: line 16, name 16
    sim.Extended(scan::kDown);
    Record(sim, seen);                                  // 1: scrolled by one
    sim.Extended(scan::kEnd);
    Record(sim, seen);                                  // 2: first 5, line 16 = name 20
    sim.Extended(scan::kDown);
    Record(sim, seen);                                  // 3: nothing further down
    sim.Extended(scan::kPgUp);
    Record(sim, seen);                                  // 4: first 1, line 16 = name 16
    sim.Extended(scan::kPgDn);
    Record(sim, seen);                                  // 5: first 5 (20 - 16 + 1), name 20
    sim.Extended(scan::kHome);
    sim.Extended(scan::kUp);
    Record(sim, seen);                                  // 6: Up on line 1, first 1
    sim.Keys(3, 0, scan::kDown);
    sim.Extended(scan::kPgDn);
    Record(sim, seen);                                  // 7: PgDn from first 1, line 4: first 5, name 8
    sim.Extended(scan::kHome);
    sim.Keys(16, 0, scan::kDown);                       // line 16, first 2
    sim.Keys(15, 0, scan::kUp);
    Record(sim, seen);                                  // 8: back on line 1, first still 2
    sim.Extended(scan::kUp);
    Record(sim, seen);                                  // 9: Up on line 1 scrolls back to first 1
    sim.Extended(scan::kEnd);
    sim.Enter();
    ListCall call;
    EXPECT_EQ(call.Run(sim.pc), "F20.KAV");

    // In each entry the highlighted name is first + line - 1, for instance 2 + 16 - 1 = 17 after
    // the first scroll.
    const std::vector<Seen> expected = {
        {Shown(1), 16, Shown(16)}, {Shown(2), 16, Shown(17)}, {Shown(5), 16, Shown(20)},
        {Shown(5), 16, Shown(20)}, {Shown(1), 16, Shown(16)}, {Shown(5), 16, Shown(20)},
        {Shown(1), 1, Shown(1)},   {Shown(5), 4, Shown(8)},   {Shown(2), 1, Shown(2)},
        {Shown(1), 1, Shown(1)},
    };
    EXPECT_EQ(seen, expected);
}

TEST(FileList, ControlKeysMoveLikeTheCursorKeys) {
    SimulatedPc sim;
    MakeNumberedFiles(sim, 20);
    std::vector<Seen> seen;
    sim.Keys(16, kCtrlX);
    Record(sim, seen);                                  // 0: Ctrl+X as Down: first 2, line 16
    sim.Key(kCtrlE);
    Record(sim, seen);                                  // 1: Ctrl+E as Up
    sim.Key(kCtrlR);
    Record(sim, seen);                                  // 2: Ctrl+R as PgUp: first 1
    sim.Key(kCtrlC);
    Record(sim, seen);                                  // 3: Ctrl+C as PgDn: first 5
    sim.Key(kCtrlP);
    sim.Key(kCtrlQ);
    Record(sim, seen);                                  // 4: Ctrl+P Ctrl+Q as Home
    sim.Key(kCtrlP);
    sim.Key(kCtrlD);
    Record(sim, seen);                                  // 5: Ctrl+P Ctrl+D as End
    sim.Key(kCtrlP);
    sim.Key(kCtrlX);
    Record(sim, seen);                                  // 6: Ctrl+P then another key: nothing
    sim.Key(kCtrlQ);
    sim.Key(kCtrlD);
    sim.Key('j');
    sim.Extended(scan::kF1);
    Record(sim, seen);                                  // 7: other keys do nothing
    sim.Esc();
    ListCall call;
    EXPECT_EQ(call.Run(sim.pc), "");

    const std::vector<Seen> expected = {
        {Shown(2), 16, Shown(17)}, {Shown(2), 15, Shown(16)}, {Shown(1), 15, Shown(15)},
        {Shown(5), 15, Shown(19)}, {Shown(1), 1, Shown(1)},   {Shown(5), 16, Shown(20)},
        {Shown(5), 16, Shown(20)}, {Shown(5), 16, Shown(20)},
    };
    EXPECT_EQ(seen, expected);
}

TEST(FileList, UpOnTheFirstLineDoesNotRedraw) {
    SimulatedPc sim;
    MakeNumberedFiles(sim, 3);
    std::vector<int> marks;
    sim.Then([&sim](Pc&) { sim.Poke(kTop, kLeft, 'X'); });
    sim.Extended(scan::kUp);
    sim.Key(kCtrlE);
    sim.Then([&](Pc&) { marks.push_back(sim.Char(kTop, kLeft)); });
    sim.Extended(scan::kDown);
    sim.Then([&](Pc&) { marks.push_back(sim.Char(kTop, kLeft)); });
    sim.Esc();
    ListCall call;
    call.Run(sim.pc);
    EXPECT_EQ(marks, (std::vector<int>{'X', ' '}));
}

TEST(FileList, DownOnTheLastNameDoesNotRedraw) {
    SimulatedPc sim;
    MakeNumberedFiles(sim, 3);
    std::vector<int> marks;
    sim.Extended(scan::kEnd);
    sim.Then([&sim](Pc&) { sim.Poke(kTop, kLeft, 'X'); });
    sim.Extended(scan::kDown);
    sim.Then([&](Pc&) { marks.push_back(sim.Char(kTop, kLeft)); });
    sim.Extended(scan::kEnd);  // End always redraws
    sim.Then([&](Pc&) { marks.push_back(sim.Char(kTop, kLeft)); });
    sim.Esc();
    ListCall call;
    call.Run(sim.pc);
    EXPECT_EQ(marks, (std::vector<int>{'X', ' '}));
}

TEST(FileList, WindowShowsNamesWithTheirDotsLinedUp) {
    SimulatedPc sim;
    sim.File("MAIN.KAV");
    sim.File("GAMES.KAV");
    sim.File("X.KAV");
    sim.File("notes.txt");
    std::vector<std::string> rows;
    sim.Then([&](Pc&) {
        // Five rows are read, from the frame's top edge to the first line below the three names,
        // each 16 columns wide so that both sides of the frame are included.
        for (int row = kTop - 1; row <= kTop + 3; ++row) rows.push_back(sim.Text(row, kLeft - 1, 16));
    });
    sim.Keys(1, 0, scan::kDown);
    sim.Enter();
    ListCall call;
    EXPECT_EQ(call.Run(sim.pc), "MAIN.KAV");
    // The escapes are line-drawing characters of code page 437. notes.txt is missing because it
    // does not match *.KAV. A hex escape takes in every hex digit that follows it, so the
    // character after one must not be 0-9 or A-F.
    const std::vector<std::string> expected = {
        "\xDA[MENU FILES]\xC4\xC4\xBF",
        "\xB3 GAMES   .KAV \xB3",
        "\xB3 MAIN    .KAV \xB3",
        "\xB3 X       .KAV \xB3",
        "\xB3              \xB3",
    };
    EXPECT_EQ(rows, expected);
}

TEST(FileList, SubdirectoryIsListedAndReturnedWithABackslash) {
    SimulatedPc sim;
    sim.Folder("GAMES");
    sim.File("MAIN.KAV");
    std::vector<std::string> names;
    sim.Then([&](Pc&) {
        names = {LineName(sim, 1), LineName(sim, 2), LineName(sim, 3)};
    });
    sim.Enter();
    ListCall call;
    call.pattern = "*.*";
    // 16 is the DOS attribute bit for a directory; a search with it finds subdirectories as well
    // as ordinary files, so MAIN.KAV is listed too.
    call.searchAttr = 16;
    EXPECT_EQ(call.Run(sim.pc), "GAMES\\");
    // A folder's backslash follows its name directly and is padded on the right, with no dot to
    // line up.
    EXPECT_EQ(names, (std::vector<std::string>{"GAMES\\      ", "MAIN    .KAV", "            "}));
}

TEST(FileList, OrdinarySearchLeavesSubdirectoriesOut) {
    SimulatedPc sim;
    sim.Folder("GAMES.KAV");
    sim.File("MAIN.KAV");
    sim.Extended(scan::kDown);
    sim.Enter();
    ListCall call;
    EXPECT_EQ(call.Run(sim.pc), "MAIN.KAV");
}

TEST(FileList, EscReturnsTheEmptyTextWhenNamesAreListed) {
    SimulatedPc sim;
    MakeNumberedFiles(sim, 4);
    sim.Extended(scan::kDown);
    sim.Esc();
    ListCall call;
    // Esc gives the same empty text as Enter on an empty list, so a caller cannot tell the two
    // apart by the result.
    EXPECT_EQ(call.Run(sim.pc), "");
}

TEST(FileList, EmptyListShowsBlankLinesAndEveryKeyLeavesItEmpty) {
    SimulatedPc sim;
    sim.File("README.TXT");
    std::vector<std::string> rows;
    std::vector<int> highlighted;
    // Each look replaces rows but adds to highlighted, so at the end rows holds the screen after
    // the keys, and highlighted has one entry from before them and one from after.
    auto look = [&](Pc&) {
        rows.clear();
        for (int line = 1; line <= 16; ++line) rows.push_back(sim.Text(kTop + line - 1, kLeft, 14));
        highlighted.push_back(HighlightedLine(sim));
    };
    sim.Then(look);
    for (std::uint8_t key : {scan::kDown, scan::kPgDn, scan::kUp, scan::kEnd, scan::kPgUp, scan::kHome, scan::kPgDn})
        sim.Extended(key);
    sim.Then(look);
    sim.Enter();
    ListCall call;
    EXPECT_EQ(call.Run(sim.pc), "");
    EXPECT_EQ(rows, std::vector<std::string>(16, std::string(14, ' ')));
    EXPECT_EQ(highlighted, (std::vector<int>{0, 0}));
}

TEST(FileList, MissingPathOrDriveGivesTheEmptyList) {
    for (const std::string pattern : {"C:\\NOWHERE\\*.KAV", "Q:\\*.KAV"}) {
        SimulatedPc sim;
        // Drive C: does hold matching files, so the empty list comes from the path or drive in the
        // pattern and not from an empty disk.
        MakeNumberedFiles(sim, 2);
        sim.Then([&](Pc&) { EXPECT_EQ(HighlightedLine(sim), 0) << pattern; });
        sim.Esc();
        ListCall call;
        call.pattern = pattern;
        EXPECT_EQ(call.Run(sim.pc), "") << pattern;
    }
}

TEST(FileList, TenThousandNamesAreAllListed) {
    SimulatedPc sim;
    for (int n = 10000; n >= 1; --n) {
        char name[16];
        // Five digits keep the sorted order numeric up to 10000. The name part has 6 characters,
        // so the window shows two blanks before the dot.
        std::snprintf(name, sizeof name, "N%05d.KAV", n);
        sim.File(name);
    }
    std::vector<Seen> seen;
    sim.Extended(scan::kEnd);
    Record(sim, seen);
    sim.Keys(100, 0, scan::kPgUp);
    sim.Extended(scan::kDown);
    Record(sim, seen);
    sim.Extended(scan::kEnd);
    sim.Enter();
    ListCall call;
    EXPECT_EQ(call.Run(sim.pc), "N10000.KAV");
    const std::vector<Seen> expected = {
        {"N09985  .KAV", 16, "N10000  .KAV"},
        {"N08386  .KAV", 16, "N08401  .KAV"},  // first 9985 - 100 x 16, then Down scrolls by one
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace korvel
