// The order the terminal host draws changed cells in: the runs of cells
// that differ, a row at a time, and the cheapest run to reach drawn next.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/pc.h"
#include "platform/terminal_cursor_moves.h"
#include "platform/terminal_draw_order.h"

namespace korvel {
namespace {

using Page = std::array<std::uint8_t, kPageBytes>;

}  // namespace

// Row and column of each end, for the messages.
void PrintTo(const CellRun& run, std::ostream* out) {
    *out << "(" << run.first / kScreenColumns << "," << run.first % kScreenColumns << ")-(" << run.end / kScreenColumns
         << "," << run.end % kScreenColumns << ")";
}

namespace {

int Cell(int row, int column) { return row * kScreenColumns + column; }

Page BlankPage() {
    Page page{};
    for (int cell = 0; cell < kPageCells; ++cell) {
        page[2 * cell] = ' ';
        page[2 * cell + 1] = 0x1F;
    }
    return page;
}

struct RunsCase {
    const char* what;
    std::vector<int> codeChanged;       // cells whose character changes
    std::vector<int> attributeChanged;  // cells whose attribute alone changes
    std::vector<CellRun> runs;
};

const RunsCase kRunsCases[] = {
    {"nothing changed", {}, {}, {}},
    {"the clock's last digit", {Cell(1, 76)}, {}, {{Cell(1, 76), Cell(1, 77)}}},
    {"an attribute alone is a change", {}, {Cell(8, 5), Cell(8, 6)}, {{Cell(8, 5), Cell(8, 7)}}},
    {"two stretches of a row", {Cell(1, 73), Cell(1, 75), Cell(1, 76)}, {},
     {{Cell(1, 73), Cell(1, 74)}, {Cell(1, 75), Cell(1, 77)}}},
    {"two runs within four cells", {Cell(5, 1), Cell(5, 3)}, {}, {{Cell(5, 1), Cell(5, 2)}, {Cell(5, 3), Cell(5, 4)}}},
    {"a run ends with its row", {Cell(3, 79), Cell(4, 0)}, {}, {{Cell(3, 79), Cell(3, 80)}, {Cell(4, 0), Cell(4, 1)}}},
    {"the page's first and last cells", {0, kPageCells - 1}, {}, {{0, 1}, {kPageCells - 1, kPageCells}}},
};

TEST(TerminalDrawOrder, ChangedRunsAreTheStretchesThatDiffer) {
    for (const RunsCase& test : kRunsCases) {
        const Page shown = BlankPage();
        Page page = shown;
        for (int cell : test.codeChanged) page[2 * cell] = 'x';
        for (int cell : test.attributeChanged) page[2 * cell + 1] = 0x71;
        EXPECT_EQ(ChangedRuns(page.data(), shown.data()), test.runs) << test.what;
    }
}

// A cost for the tests: the cells between the end of the last run (or the
// start cell) and the next run's first, on a page read row by row.
RunReachCost DistanceFrom(int start, int& calls) {
    return [start, &calls](const CellRun* previous, const CellRun& next) {
        ++calls;
        const int from = previous != nullptr ? previous->end : start;
        return static_cast<std::size_t>(std::abs(next.first - from));
    };
}

struct OrderCase {
    const char* what;
    int start;
    std::vector<CellRun> runs;
    std::vector<CellRun> drawn;
};

// Two labels, at rows 8 and 9 from column 5, as a Down changes them.
const CellRun kOldLabel{Cell(8, 5), Cell(8, 30)};
const CellRun kNewLabel{Cell(9, 5), Cell(9, 31)};

const OrderCase kOrderCases[] = {
    {"one run", 0, {kOldLabel}, {kOldLabel}},
    {"the nearer first", Cell(9, 40), {kOldLabel, kNewLabel}, {kNewLabel, kOldLabel}},
    {"equally far: the page's order", Cell(2, 0), {{Cell(2, 10), Cell(2, 11)}, {Cell(1, 70), Cell(1, 71)}},
     {{Cell(2, 10), Cell(2, 11)}, {Cell(1, 70), Cell(1, 71)}}},
    {"each next from where the last ended", Cell(5, 0),
     {{Cell(1, 0), Cell(1, 5)}, {Cell(5, 2), Cell(5, 4)}, {Cell(9, 0), Cell(9, 5)}, {Cell(6, 0), Cell(6, 1)}},
     {{Cell(5, 2), Cell(5, 4)}, {Cell(6, 0), Cell(6, 1)}, {Cell(9, 0), Cell(9, 5)}, {Cell(1, 0), Cell(1, 5)}}},
};

TEST(TerminalDrawOrder, EachNextTheCheapestToReach) {
    for (const OrderCase& test : kOrderCases) {
        int calls = 0;
        EXPECT_EQ(DrawingOrder(test.runs, DistanceFrom(test.start, calls)), test.drawn) << test.what;
    }
}

// The host's cost of reaching a run: xterm's cursor move and, where the
// run's colours are not the drawing's, a colour change of two numbers.
// After a Down the drawing stands at the end of the old highlight in the
// highlight's colours: the new one, a line down, is reached first.
TEST(TerminalDrawOrder, ADownDrawsTheNewHighlightFirst) {
    CursorMoves xterm;
    xterm.address = "\x1b[%i%p1%d;%p2%dH";
    xterm.toColumn = "\x1b[%i%p1%dG";
    xterm.up1 = "\x1b[A";
    xterm.down1 = "\n";
    const std::size_t kColourChange = std::string_view("\x1b[97;44m").size();
    const auto place = [](int cell) { return CursorPlace{cell / kScreenColumns, cell % kScreenColumns}; };
    struct Drawing {
        const char* what;
        int cursor;
        bool highlighted;  // the drawing's colours are the highlight's
        std::vector<CellRun> drawn;
    };
    const Drawing kDrawings[] = {
        {"after the last move of the highlight", kOldLabel.end, true, {kNewLabel, kOldLabel}},
        {"after the clock, in its own colours", Cell(1, 77), false, {kOldLabel, kNewLabel}},
        {"in the old label's row, in its new colours", Cell(8, 40), false, {kOldLabel, kNewLabel}},
    };
    for (const Drawing& drawing : kDrawings) {
        const RunReachCost cost = [&](const CellRun* previous, const CellRun& next) {
            const bool nextHighlighted = next == kNewLabel;
            const bool highlighted = previous != nullptr ? *previous == kNewLabel : drawing.highlighted;
            const CursorPlace from = place(previous != nullptr ? previous->end : drawing.cursor);
            return CursorMove(xterm, PaddingRules{}, from, place(next.first)).size() +
                   (nextHighlighted == highlighted ? 0 : kColourChange);
        };
        EXPECT_EQ(DrawingOrder({kOldLabel, kNewLabel}, cost), drawing.drawn) << drawing.what;
    }
}

// The choosing costs its own time: a single run, or more runs than are
// worth ordering, are drawn in the page's order without a cost asked.
TEST(TerminalDrawOrder, ManyRunsKeepThePageOrder) {
    std::vector<CellRun> many;
    for (int row = static_cast<int>(kMostRunsOrdered); row >= 0; --row) many.push_back({Cell(row, 0), Cell(row, 1)});
    int calls = 0;
    EXPECT_EQ(DrawingOrder(many, DistanceFrom(0, calls)), many);
    EXPECT_EQ(DrawingOrder({kOldLabel}, DistanceFrom(0, calls)), std::vector<CellRun>{kOldLabel});
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace korvel
