/*
 * Checks the movement and the line layout of a scrolling file list. MoveFileList changes a view in
 * place and tells whether to redraw, so each case runs on a copy and compares the result with its
 * table row. FileListLine turns a 12-character name record into the text shown.
 */
#include "popup/file_list_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel {
namespace {

using M = FileListMove;

struct MoveCase {
    const char* what;
    // The cursor is a line of the window counted from 1, so the highlighted name is first + cursor
    // - 1: first 5 and cursor 16 stand on name 20.
    FileListView before;  // count, lines, first, cursor
    M move;
    int first;
    int cursor;
    // Up and Down give false when nothing can move; paging, Home and End give true even when the
    // view stays the same.
    bool redraw;
};

TEST(MoveFileList, EveryMovementCase) {
    // A page down stops where the last name fills the bottom line: with 20 names and 16 lines,
    // first goes from 1 to 20 - 16 + 1 = 5, not 17. An empty list keeps cursor 0, and there PgDn
    // sets first to 0 while Home and End set it to 1.
    const std::vector<MoveCase> cases = {
        {"Up inside the window", {20, 16, 1, 5}, M::Up, 1, 4, true},
        {"Up on line 1 scrolls", {20, 16, 3, 1}, M::Up, 2, 1, true},
        {"Up on line 1 at the top", {20, 16, 1, 1}, M::Up, 1, 1, false},
        {"Down inside the window", {20, 16, 1, 5}, M::Down, 1, 6, true},
        {"Down on line 16 scrolls", {20, 16, 1, 16}, M::Down, 2, 16, true},
        {"Down on the last name", {20, 16, 5, 16}, M::Down, 5, 16, false},
        {"Down on the 11th of 11", {11, 16, 1, 11}, M::Down, 1, 11, false},
        {"PgUp from first 5", {20, 16, 5, 16}, M::PageUp, 1, 16, true},
        {"PgUp from first 40", {60, 16, 40, 3}, M::PageUp, 24, 3, true},
        {"PgUp at the top", {20, 16, 1, 1}, M::PageUp, 1, 1, true},
        {"PgDn a whole page", {60, 16, 1, 3}, M::PageDown, 17, 3, true},
        {"PgDn to the last page", {20, 16, 1, 4}, M::PageDown, 5, 4, true},
        {"PgDn highlights the last name", {20, 16, 1, 16}, M::PageDown, 5, 16, true},
        {"PgDn 11 names, line 1", {11, 16, 1, 1}, M::PageDown, 1, 1, true},
        {"PgDn 11 names, line 11", {11, 16, 1, 11}, M::PageDown, 1, 11, true},
        {"PgDn empty list", {0, 16, 1, 0}, M::PageDown, 0, 0, true},
        {"Home", {20, 16, 5, 9}, M::Home, 1, 1, true},
        {"Home empty list", {0, 16, 0, 0}, M::Home, 1, 0, true},
        {"End 20 names", {20, 16, 1, 1}, M::End, 5, 16, true},
        {"End 11 names", {11, 16, 1, 1}, M::End, 1, 11, true},
        {"End 16 names", {16, 16, 1, 1}, M::End, 1, 16, true},
        {"End empty list", {0, 16, 0, 0}, M::End, 1, 0, true},
        {"Up empty list", {0, 16, 1, 0}, M::Up, 1, 0, false},
        {"Down empty list", {0, 16, 1, 0}, M::Down, 1, 0, false},
    };
    for (const MoveCase& c : cases) {
        FileListView view = c.before;
        const bool redraw = MoveFileList(view, c.move);
        EXPECT_EQ(view.first, c.first) << c.what;
        EXPECT_EQ(view.cursor, c.cursor) << c.what;
        EXPECT_EQ(redraw, c.redraw) << c.what;
        EXPECT_EQ(view.count, c.before.count) << c.what;
        EXPECT_EQ(view.lines, c.before.lines) << c.what;
    }
}

TEST(FileListLine, LinesTheDotsUp) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"MAIN.KAV    ", "MAIN    .KAV"},
        {"A.B         ", "A       .B  "},
        {"ABCDEFGH.KAV", "ABCDEFGH.KAV"},
        {"README      ", "README      "},
        {"GAMES\\      ", "GAMES\\      "},
        {"MY.DIR\\     ", "MY      .DIR\\"},
        {"..\\         ", "        ..\\ "},
        {"            ", "            "},
    };
    // What stands before the first dot is padded to 8 columns, and the result is cut to 12:
    // "MY.DIR\" would need 13, so its backslash is lost.
    for (const auto& [record, shown] : cases) EXPECT_EQ(FileListLine(record), shown.substr(0, 12)) << record;
}

}  // namespace
}  // namespace korvel
