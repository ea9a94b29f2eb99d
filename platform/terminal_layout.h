// Where the 80 x 25 page goes on a terminal of a given size.
//
// A terminal of at least 80 x 25 shows the whole page at its top left.  One
// of 80 columns and 24 rows (the usual default size of terminal windows)
// shows page rows 2 to 25 when page row 1 carries nothing to read or
// answer: only frame characters and blanks, as the menu's top border,
// which also lies under the help screen, the calendar and Quick Setup, or
// a blank row.  Anything smaller, or 24 rows while row 1 holds text, gets
// the size notice instead of the page.
#pragma once

#include <cstdint>

namespace korvel {

struct PageLayout {
    bool notice = true;  // the page cannot be shown: a notice of the size needed instead
    int hiddenRows = 0;  // page rows left out at the top
    bool operator==(const PageLayout&) const = default;
};

// Whether a row of cells (character, attribute; 80 of them) holds only
// frame characters (lines, blocks, shades, the asterisks of one frame
// style) and blanks.
bool RowHoldsOnlyFrame(const std::uint8_t* row);

// The rows a terminal of 80 columns needs to show page: 24 while page row
// 1 holds only frame characters and blanks, else 25.
int RowsNeeded(const std::uint8_t* page);

// The layout of page (4000 bytes) on a terminal of lines x columns.
PageLayout ChoosePageLayout(int lines, int columns, const std::uint8_t* page);

// The terminal row of page row pageRow (both from 0), or -1 when it is not shown.
int TerminalRowOf(const PageLayout& layout, int pageRow);
// The page row shown on terminal row terminalRow (both from 0), or -1 when
// that row shows none.
int PageRowOf(const PageLayout& layout, int terminalRow);

}  // namespace korvel
