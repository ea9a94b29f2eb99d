// How the terminal host moves the cursor: the shortest of the ways the
// terminal's description names, from where the cursor is (when that is
// known) to where the next cell is drawn.
//
// A move within the row may be a column address (hpa) or a step right or
// left (cuf, cub, cuf1, cub1); a move to the row above or below, one
// line up or down (cuu1, cud1) and then a column address.  The column
// after a line down is never trusted: cud1 is often a newline, which the
// line may turn into a carriage return and a newline.  Anything else is
// the full address (cup).
#pragma once

#include <string>

#include "platform/terminal_output.h"

namespace korvel {

// The description's strings for moving the cursor, delays included; the
// numbers run from 0; empty where the description has none.
struct CursorMoves {
    std::string address;   // cup: row and column
    std::string toColumn;  // hpa: column
    std::string right;     // cuf: columns to the right
    std::string left;      // cub: columns to the left
    std::string right1;    // cuf1, cub1: one column
    std::string left1;
    std::string up1;       // cuu1, cud1: one row, at the same column
    std::string down1;
};

// A place on the terminal, from 0; a negative row or column: not known.
struct CursorPlace {
    int row = -1;
    int column = -1;
    bool operator==(const CursorPlace&) const = default;
};

// The strings that take the cursor from `from` to `to` (nothing when it is
// there), the way of the fewest bytes as rules write them; a way that
// would pause the writing is never shorter than one that does not.
std::string CursorMove(const CursorMoves& moves, const PaddingRules& rules, CursorPlace from, CursorPlace to);

}  // namespace korvel
