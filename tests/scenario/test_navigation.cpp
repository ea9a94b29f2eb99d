// Moving the highlight: the four cursor keys with their clicks, Space, the
// selection letters, and positions that show no selection.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "menu_fixtures.h"

namespace korvel::testing {
namespace {

using Ms = SimulatedPc::Ms;

constexpr int kSelectionAttr = 0x1F;  // S7 15 on S1 1
constexpr int kHighlightAttr = 0x70;  // S6 0 on S5 7
constexpr int kFrameAttr = 0x1B;      // S8 11 on S1 1
constexpr int kTextLength = 10;       // "(A) Item A"

struct Place {
    int row;
    int column;
};

// Where selection i of a menu of n stands on the screen.
Place PlaceOf(int n, int i) {
    if (n <= 13) return {static_cast<int>(std::trunc(13 - n / 2.0)) + i - 1, 22};
    const int top = static_cast<int>(std::trunc(13 - n / 4.0));
    const int rows1 = (n + 1) / 2;
    return i <= rows1 ? Place{top + i - 1, 6} : Place{top + i - rows1 - 1, 42};
}

std::string TextOf(int i) {
    const char letter = static_cast<char>('A' + i - 1);
    return std::string("(") + letter + ") Item " + letter;
}

// Every selection of a menu of "Item" selections shows its text; the one of
// highlighted (0: none) is lit over exactly its text, the others are not.
void ExpectHighlightOn(const Scenario& s, int n, int highlighted, const std::string& context) {
    for (int i = 1; i <= n; ++i) {
        const Place at = PlaceOf(n, i);
        EXPECT_EQ(s.Text(at.row, at.column, kTextLength), TextOf(i)) << context << " #" << i;
        const int want = i == highlighted ? kHighlightAttr : kSelectionAttr;
        for (int column = at.column; column < at.column + kTextLength; ++column)
            ASSERT_EQ(s.Attr(at.row, column), want) << context << " #" << i << " column " << column;
        EXPECT_EQ(s.Attr(at.row, at.column + kTextLength), kFrameAttr) << context << " #" << i;
    }
}

// A key script: D Down, U Up, L Left, R Right, S Space.
void Press(Scenario& s, const std::string& script) {
    const std::map<char, std::uint8_t> scans = {{'D', scan::kDown}, {'U', scan::kUp}, {'L', scan::kLeft},
                                                {'R', scan::kRight}};
    for (char k : script) {
        if (k == 'S')
            s.Key(ascii::kSpace, scan::kSpace);
        else
            s.Extended(scans.at(k));
    }
}

// The click each key of a script sounds: one tick of its own pitch.
std::vector<RecordedTone> ClicksOf(const std::string& script) {
    const std::map<char, int> pitch = {{'D', 197}, {'S', 197}, {'U', 330}, {'L', 390}, {'R', 494}};
    std::vector<RecordedTone> tones;
    for (char k : script) tones.push_back({pitch.at(k), 1});
    return tones;
}

struct MoveCase {
    int selections;
    std::string keys;
    char lands;  // the selection the highlight ends on
};

TEST(Navigation, CursorKeysMoveByTheirRulesAndClick) {
    const MoveCase cases[] = {
        // One column of five.
        {5, "DDDD", 'E'},
        {5, "DDDDD", 'A'},  // Down from E wraps to A
        {5, "U", 'E'},      // Up from A wraps to E
        {5, "UD", 'A'},
        {5, "L", 'A'},  // Left and Right click and stay
        {5, "R", 'A'},
        {5, "DDL", 'C'},
        {5, "DDR", 'C'},
        {5, "SS", 'C'},  // Space is Down
        {5, "SSSSS", 'A'},
        // Two columns of fifteen: A-H in column 1, I-O in column 2.
        {15, "DDR", 'I'},  // Right from C enters column 2 at its top
        {15, "DDL", 'I'},
        {15, "RDDR", 'C'},  // Right or Left from K: column 1, same row
        {15, "RDDL", 'C'},
        {15, "RR", 'A'},
        {15, "DDDDDDD", 'H'},
        {15, "DDDDDDDD", 'I'},  // Down from H goes to I
        {15, "SSSSSSSS", 'I'},
        {15, std::string(14, 'D'), 'O'},
        {15, std::string(15, 'D'), 'A'},  // Down from O goes to A
        {15, "U", 'O'},                   // Up from A goes to O
        {15, "RU", 'H'},                  // Up from I goes to H
        {15, "RDU", 'I'},
    };
    for (const MoveCase& c : cases) {
        const std::string context = std::to_string(c.selections) + " " + c.keys;
        Scenario s;
        s.File("MAIN.KAV", MenuOf(c.selections));
        Press(s, c.keys);
        s.Then([&](Pc&) { ExpectHighlightOn(s, c.selections, c.lands - 'A' + 1, context); });
        s.Enter();  // launches what the highlight is on
        EXPECT_EQ(s.Run(), 0) << context;
        EXPECT_EQ(s.Read("TEMP.BAT"), std::string("ECHO ") + c.lands + "\r\n") << context;
        EXPECT_EQ(s.host.tones(), ClicksOf(c.keys)) << context;
        EXPECT_EQ(s.host.bells(), 0) << context;
    }
}

TEST(Navigation, LetterHighlightsAndLaunchesWithoutATone) {
    for (const char letter : {'k', 'K', 'c'}) {
        Scenario s;
        s.File("MAIN.KAV", MenuOf(15));
        s.Type(std::string(1, letter));
        EXPECT_EQ(s.Run(), 0) << letter;
        EXPECT_EQ(s.Read("TEMP.BAT"), std::string("ECHO ") + static_cast<char>(std::toupper(letter)) + "\r\n");
        EXPECT_TRUE(s.host.tones().empty()) << letter;
        EXPECT_EQ(s.host.bells(), 0) << letter;
    }
}

TEST(Navigation, LetterMovesTheHighlightBeforeTheLaunch) {
    // K has a password, so the program waits at its prompt with the
    // highlight moved; Esc leaves it there.
    std::vector<std::string> lines = SelectionLines(15);
    lines[10] = "55" + lines[10];  // two digits: the empty password
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Title"), lines));
    s.Type("k");
    s.Then([&](Pc&) { ExpectHighlightOn(s, 15, 11, "at the prompt"); });
    s.Esc();
    EXPECT_EQ(s.Run(), std::nullopt);
    ExpectHighlightOn(s, 15, 11, "after Esc");
    EXPECT_TRUE(s.host.tones().empty());
    EXPECT_EQ(s.host.bells(), 1);  // the prompt's beep
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

TEST(Navigation, LetterBeyondTheLastSelectionOnlyBeeps) {
    Scenario s;
    s.File("MAIN.KAV", MenuOf(5));
    s.Extended(scan::kDown);
    s.Type("fF[");
    EXPECT_EQ(s.Run(), std::nullopt);
    ExpectHighlightOn(s, 5, 2, "after F");
    EXPECT_EQ(s.host.bells(), 3);
    EXPECT_EQ(s.host.tones(), ClicksOf("D"));
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

TEST(Navigation, HighlightComesBackWhereItIsAfterARefusedEnter) {
    // B is protected: Enter there, Esc, and the wake-up key restores the
    // menu with B lit; the next move leaves one highlight, on C.
    std::vector<std::string> lines = SelectionLines(3);
    lines[1] = "55" + lines[1];
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Title"), lines));
    s.Extended(scan::kDown);
    s.Enter();
    s.Esc();
    s.Type("x");  // the wake-up
    s.Then([&](Pc&) { ExpectHighlightOn(s, 3, 2, "restored"); });
    s.Extended(scan::kDown);
    EXPECT_EQ(s.Run(), std::nullopt);
    ExpectHighlightOn(s, 3, 3, "after Down");
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

// Selection C has no text: its row stays blank and is not a selection.
std::string MenuWithBlankC() {
    std::vector<std::string> lines = SelectionLines(5);
    lines[2] = "^^ECHO C^";
    return MenuFile(HeaderLine("Title"), lines);
}

bool BlankAndUnlit(const Scenario& s, Place at) {
    for (int column = at.column; column < at.column + kTextLength; ++column)
        if (s.Char(at.row, column) != ' ' || s.Attr(at.row, column) != kFrameAttr) return false;
    return true;
}

TEST(Navigation, DownTreatsABlankRowAsTheEndOfTheColumn) {
    Scenario s;
    s.File("MAIN.KAV", MenuWithBlankC());
    Press(s, "DD");  // B, then the blank row ends the column: back to A
    s.Enter();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO A\r\n");
    EXPECT_EQ(s.host.tones(), ClicksOf("DD"));
}

TEST(Navigation, EnterOnABlankPositionOnlyBeeps) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", MenuWithBlankC());
    Press(s, "UUU");  // E, D, then the blank row of C
    s.Enter();
    s.Then([&](Pc&) {
        EXPECT_TRUE(BlankAndUnlit(s, PlaceOf(5, 3)));
        for (int i : {1, 2, 4, 5}) EXPECT_EQ(s.Attr(PlaceOf(5, i).row, 22), kSelectionAttr) << i;
    });
    s.Wait(std::chrono::seconds(2));
    // The clock still runs: Enter there did not stop the loop's idle work.
    s.Then([&](Pc&) { EXPECT_EQ(s.Text(2, 68, 8), "10:00:02"); });
    s.Extended(scan::kDown);  // from the blank row down to D
    s.Enter();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO D\r\n");
    EXPECT_EQ(s.host.bells(), 1);
    EXPECT_EQ(s.host.tones(), ClicksOf("UUUD"));
}

// A selection without a text still takes its letter, and the letter
// launches it: a caret line with an empty first field, and the entry that a
// tilde line holding a caret opens (no commands: an empty TEMP.BAT).  Its
// row stays blank and no other selection is left lit.
TEST(Navigation, LetterLaunchesASelectionWithoutText) {
    struct Case {
        const char* line;  // selection C of five
        const char* tempBat;
    };
    const Case cases[] = {
        {"^^ECHO C^", "ECHO C\r\n"},
        {"^^ECHO ONE^ECHO TWO^", "ECHO ONE\r\nECHO TWO\r\n"},
        {"~Opened by a tilde line^~", ""},
    };
    for (const Case& c : cases) {
        for (const char* letter : {"c", "C"}) {
            SCOPED_TRACE(std::string(c.line) + " " + letter);
            Scenario s;
            std::vector<std::string> lines = SelectionLines(5);
            lines[2] = c.line;
            s.File("MAIN.KAV", MenuFile(HeaderLine("Title"), lines));
            s.Extended(scan::kDown);  // B lit
            s.Type(letter);
            EXPECT_EQ(s.Run(), 0);
            EXPECT_EQ(s.Read("TEMP.BAT"), c.tempBat);
            EXPECT_EQ(s.host.bells(), 0);
        }
    }
}

TEST(Navigation, MenuWithoutSelectionsClicksAndBeeps) {
    Scenario s;
    s.File("MAIN.KAV", MenuFile(HeaderLine("Empty"), {}));
    Press(s, "DULR");
    s.Enter();
    s.Type("a");
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_EQ(s.host.tones(), ClicksOf("DULR"));
    EXPECT_EQ(s.host.bells(), 2);
    for (int row = 4; row <= 21; ++row) EXPECT_EQ(s.Text(row, 2, 78), std::string(78, ' ')) << row;
    for (int row = 4; row <= 21; ++row) EXPECT_EQ(s.Attr(row, 23), kFrameAttr) << row;
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

}  // namespace
}  // namespace korvel::testing
