// The cursor moves the terminal host writes: the fewest bytes among the
// ways the description names, and the full address wherever the place of
// the cursor is not known.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal_cursor_moves.h"

namespace korvel {
namespace {

// As xterm's description names them.
CursorMoves XtermMoves() {
    CursorMoves moves;
    moves.address = "\x1b[%i%p1%d;%p2%dH";
    moves.toColumn = "\x1b[%i%p1%dG";
    moves.right = "\x1b[%p1%dC";
    moves.left = "\x1b[%p1%dD";
    moves.right1 = "\x1b[C";
    moves.left1 = "\b";
    moves.up1 = "\x1b[A";
    moves.down1 = "\n";
    return moves;
}

// A terminal with the address and the one-column steps only (a VT100's
// description without hpa).
CursorMoves AddressAndStepsOnly() {
    CursorMoves moves = XtermMoves();
    moves.toColumn.clear();
    moves.right.clear();
    moves.left.clear();
    return moves;
}

struct MoveCase {
    const char* what;
    CursorPlace from;
    CursorPlace to;
    const char* xterm;
    const char* stepsOnly;
};

const MoveCase kMoves[] = {
    {"already there", {4, 10}, {4, 10}, "", ""},
    {"place unknown", {-1, -1}, {4, 10}, "\x1b[5;11H", "\x1b[5;11H"},
    {"column unknown after the last one", {4, -1}, {4, 10}, "\x1b[5;11H", "\x1b[5;11H"},
    {"one right", {4, 10}, {4, 11}, "\x1b[C", "\x1b[C"},
    {"one left", {4, 10}, {4, 9}, "\b", "\b"},
    {"a few right", {4, 10}, {4, 15}, "\x1b[5C", "\x1b[5;16H"},
    {"far left: the column address", {4, 70}, {4, 5}, "\x1b[6G", "\x1b[5;6H"},
    {"the next row's start of a label", {8, 30}, {9, 5}, "\n\x1b[6G", "\x1b[10;6H"},
    {"the row above: the address is as short", {9, 30}, {8, 5}, "\x1b[9;6H", "\x1b[9;6H"},
    {"two rows down", {2, 76}, {8, 5}, "\x1b[9;6H", "\x1b[9;6H"},
    {"the row below at its start", {0, 3}, {1, 0}, "\n\x1b[1G", "\x1b[2;1H"},
    {"down a row at the last row but one", {23, 3}, {24, 40}, "\n\x1b[41G", "\x1b[25;41H"},
};

TEST(TerminalCursorMoves, TheFewestBytesAmongTheNamedWays) {
    const PaddingRules rules;
    for (const MoveCase& move : kMoves) {
        EXPECT_EQ(CursorMove(XtermMoves(), rules, move.from, move.to), move.xterm) << move.what << " (xterm)";
        EXPECT_EQ(CursorMove(AddressAndStepsOnly(), rules, move.from, move.to), move.stepsOnly)
            << move.what << " (steps only)";
    }
}

// A delay counts as the bytes it is padded to; a pause outweighs any bytes.
TEST(TerminalCursorMoves, DelaysCountAsTheyAreWritten) {
    CursorMoves moves = XtermMoves();
    moves.toColumn = "\x1b[%i%p1%dG$<20>";
    moves.left.clear();
    const PaddingRules padded{9600, 1200, false, false, '\0'};
    EXPECT_EQ(CursorMove(moves, padded, {4, 70}, {4, 5}), "\x1b[5;6H") << "the padding makes hpa longer";
    EXPECT_EQ(CursorMove(moves, PaddingRules{}, {4, 70}, {4, 5}), "\x1b[6G$<20>") << "a delay dropped costs nothing";
    PaddingRules paused = padded;
    paused.noPadCharacter = true;
    moves.address = "\x1b[%i%p1%d;%p2%dH$<1>";
    EXPECT_EQ(CursorMove(moves, paused, {4, 70}, {4, 5}), "\x1b[6G$<20>") << "both pause: the fewer bytes";
    moves.address = "\x1b[%i%p1%d;%p2%dH";
    EXPECT_EQ(CursorMove(moves, paused, {4, 70}, {4, 5}), "\x1b[5;6H") << "a pause is never shorter";
}

// Where the description has no address, nothing the cursor's place needs
// is made up.
TEST(TerminalCursorMoves, NoNamedWayNoBytes) {
    EXPECT_EQ(CursorMove(CursorMoves{}, PaddingRules{}, {4, 10}, {6, 0}), "");
    EXPECT_EQ(CursorMove(CursorMoves{}, PaddingRules{}, {-1, -1}, {6, 0}), "");
}

}  // namespace
}  // namespace korvel
