#include "platform/terminal_layout.h"

#include <algorithm>

#include "platform/code_page_437.h"
#include "platform/pc.h"

namespace korvel {

namespace {

// The codes the frames are drawn with: the shades, the single and double
// box lines, the blocks, and the asterisk of the plain frame style.
constexpr std::uint8_t kFirstLineCode = 176;  // light shade
constexpr std::uint8_t kLastLineCode = 223;   // upper half block
constexpr std::uint8_t kAsteriskFrameCode = '*';
// The row that may be left out, and the one terminal size that leaves it out.
constexpr int kSparedRow = 0;
constexpr int kShortTerminalRows = kScreenRows - 1;

bool IsFrameOrBlank(std::uint8_t code) {
    return Cp437Glyph(code) == U' ' || code == kAsteriskFrameCode || (code >= kFirstLineCode && code <= kLastLineCode);
}

}  // namespace

bool RowHoldsOnlyFrame(const std::uint8_t* row) {
    for (int column = 0; column < kScreenColumns; ++column)
        if (!IsFrameOrBlank(row[2 * column])) return false;
    return true;
}

int RowsNeeded(const std::uint8_t* page) {
    return RowHoldsOnlyFrame(page + kSparedRow * kScreenColumns * 2) ? kShortTerminalRows : kScreenRows;
}

PageLayout ChoosePageLayout(int lines, int columns, const std::uint8_t* page) {
    if (columns < kScreenColumns || lines < kShortTerminalRows) return {true, 0};
    if (lines >= kScreenRows) return {false, 0};
    const std::uint8_t* spared = page + kSparedRow * kScreenColumns * 2;
    return RowHoldsOnlyFrame(spared) ? PageLayout{false, kSparedRow + 1} : PageLayout{true, 0};
}

int TerminalRowOf(const PageLayout& layout, int pageRow) {
    const int row = pageRow - layout.hiddenRows;
    return layout.notice || row < 0 ? -1 : row;
}

int PageRowOf(const PageLayout& layout, int terminalRow) {
    const int row = terminalRow + layout.hiddenRows;
    return layout.notice || terminalRow < 0 || row >= kScreenRows ? -1 : row;
}

}  // namespace korvel
