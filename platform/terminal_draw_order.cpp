#include "platform/terminal_draw_order.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/pc.h"

namespace korvel {

namespace {

constexpr int kCellBytes = 2;
constexpr std::size_t kRowBytes = kCellBytes * kScreenColumns;

bool SameCell(const std::uint8_t* page, const std::uint8_t* shown, int cell) {
    return page[kCellBytes * cell] == shown[kCellBytes * cell] &&
           page[kCellBytes * cell + 1] == shown[kCellBytes * cell + 1];
}

// Cells compared four at a time, as one word: a changed row of the clock
// holds a cell or two that differ among eighty.
constexpr int kCellsAWord = static_cast<int>(sizeof(std::uint64_t)) / kCellBytes;

bool SameWord(const std::uint8_t* page, const std::uint8_t* shown, int cell) {
    std::uint64_t now = 0;
    std::uint64_t before = 0;
    std::memcpy(&now, page + kCellBytes * cell, sizeof now);
    std::memcpy(&before, shown + kCellBytes * cell, sizeof before);
    return now == before;
}

// The first cell from `cell` on, before `end`, that differs; end when none does.
int FirstDiffering(const std::uint8_t* page, const std::uint8_t* shown, int cell, int end) {
    while (cell + kCellsAWord <= end && SameWord(page, shown, cell)) cell += kCellsAWord;
    while (cell < end && SameCell(page, shown, cell)) ++cell;
    return cell;
}

}  // namespace

std::vector<CellRun> ChangedRuns(const std::uint8_t* page, const std::uint8_t* shown) {
    std::vector<CellRun> runs;
    for (int row = 0; row < kScreenRows; ++row) {
        const int rowStart = row * kScreenColumns;
        // A row as it was shown is passed over in one compare: an idle
        // second changes a cell or two of the clock's row.
        if (std::memcmp(page + kCellBytes * rowStart, shown + kCellBytes * rowStart, kRowBytes) == 0) continue;
        const int rowEnd = rowStart + kScreenColumns;
        for (int cell = FirstDiffering(page, shown, rowStart, rowEnd); cell < rowEnd;
             cell = FirstDiffering(page, shown, cell, rowEnd)) {
            CellRun run{cell, cell + 1};
            while (run.end < rowEnd && !SameCell(page, shown, run.end)) ++run.end;
            runs.push_back(run);
            cell = run.end;
        }
    }
    return runs;
}

std::vector<CellRun> DrawingOrder(std::vector<CellRun> runs, const RunReachCost& cost) {
    if (runs.size() < 2 || runs.size() > kMostRunsOrdered) return runs;
    for (std::size_t next = 0; next < runs.size(); ++next) {
        const CellRun* previous = next == 0 ? nullptr : &runs[next - 1];
        std::size_t cheapest = next;
        std::size_t least = std::numeric_limits<std::size_t>::max();
        for (std::size_t candidate = next; candidate < runs.size(); ++candidate) {
            const std::size_t reach = cost(previous, runs[candidate]);
            if (reach < least) {
                least = reach;
                cheapest = candidate;
            }
        }
        // The runs passed over keep their order among themselves.
        const auto at = [&runs](std::size_t index) { return runs.begin() + static_cast<std::ptrdiff_t>(index); };
        std::rotate(at(next), at(cheapest), at(cheapest + 1));
    }
    return runs;
}

}  // namespace korvel
