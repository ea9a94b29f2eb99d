// The order in which the terminal host draws the cells that changed since
// the last poll.  The cells that changed make runs, each a stretch of one
// row; what the terminal ends up showing does not depend on the order they
// are drawn in, but the bytes do: each run costs a cursor move and a style
// change from where the last one ended.  A move of the highlight changes
// two labels, and the new one is the cheaper to reach first: it is on the
// next row and in the style the drawing already has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvel {

// Cells first .. end - 1 of the page, all on one row.
struct CellRun {
    int first = 0;
    int end = 0;
    bool operator==(const CellRun&) const = default;
};

// The runs of cells (code and attribute) in which page differs from
// shown, in the page's order; a run ends at the end of its row.
std::vector<CellRun> ChangedRuns(const std::uint8_t* page, const std::uint8_t* shown);

// What reaching run `next` costs in bytes, from the end of run `previous`
// (nullptr: from where the drawing stands now).
using RunReachCost = std::function<std::size_t(const CellRun* previous, const CellRun& next)>;

// The runs in the order they are drawn: from where the drawing stands, each
// next the one the fewest bytes away (at an equal cost, the first on the
// page).  Beyond kMostRunsOrdered the page's order is kept: the choosing
// would cost more than it saves.
std::vector<CellRun> DrawingOrder(std::vector<CellRun> runs, const RunReachCost& cost);

constexpr std::size_t kMostRunsOrdered = 8;

}  // namespace korvel
