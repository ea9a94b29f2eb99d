#include "platform/terminal_cursor_moves.h"

#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/terminal_parameters.h"

namespace korvel {

namespace {

// What a pause in the writing costs against bytes: more than any move.
constexpr std::size_t kPauseCost = 1000;
constexpr std::size_t kNoWay = std::numeric_limits<std::size_t>::max();

// A way to move, its pieces as the description holds them; empty when a
// piece the way needs is missing.
struct Way {
    std::string bytes;
    std::size_t cost = kNoWay;
};

std::size_t CostOf(const std::string& bytes, const PaddingRules& rules) {
    TerminalOutput out;
    AppendPadded(out, bytes, rules);
    return out.bytes.size() + kPauseCost * out.pauses.size();
}

// bytes joined from pieces that must all be there.
void Consider(Way& best, const PaddingRules& rules, std::initializer_list<std::string_view> pieces) {
    std::string bytes;
    for (const std::string_view piece : pieces) {
        if (piece.empty()) return;
        bytes += piece;
    }
    const std::size_t cost = CostOf(bytes, rules);
    if (cost < best.cost) best = {std::move(bytes), cost};
}

// A step of columns within the row: the one-column string, or the
// numbered one.
void ConsiderSteps(Way& best, const PaddingRules& rules, const std::string& one, const std::string& numbered,
                   int columns) {
    if (columns == 1) Consider(best, rules, {one});
    if (!numbered.empty()) Consider(best, rules, {RunParameters(numbered, {columns})});
}

}  // namespace

std::string CursorMove(const CursorMoves& moves, const PaddingRules& rules, CursorPlace from, CursorPlace to) {
    const bool known = from.row >= 0 && from.column >= 0;
    if (known && from == to) return {};
    Way best;
    // A step of one column in one byte (a backspace, as the clock's next
    // second mostly asks) is a way no other is shorter than: the numbered
    // ways are not worked out for it.
    if (known && from.row == to.row && std::abs(from.column - to.column) == 1) {
        Consider(best, rules, {to.column > from.column ? moves.right1 : moves.left1});
        if (best.cost <= 1) return best.bytes;
    }
    Consider(best, rules, {RunParameters(moves.address, {to.row, to.column})});
    if (!known) return best.bytes;
    const std::string column = moves.toColumn.empty() ? std::string() : RunParameters(moves.toColumn, {to.column});
    if (from.row == to.row) {
        Consider(best, rules, {column});
        if (to.column > from.column) ConsiderSteps(best, rules, moves.right1, moves.right, to.column - from.column);
        else ConsiderSteps(best, rules, moves.left1, moves.left, from.column - to.column);
    } else if (std::abs(from.row - to.row) == 1) {
        Consider(best, rules, {to.row > from.row ? moves.down1 : moves.up1, column});
    }
    return best.bytes;
}

}  // namespace korvel
