/*
 * Copies, paints and writes character and attribute pairs in video memory or in a ScreenImage.
 * Calls on the screen get a page address from PageStart; rectangle calls then visit cells through
 * ForEachRectCell, and text goes through WriteCells. Both walkers check each offset against the
 * end of the block, so cells beyond it are dropped. The caller owns the save buffers, and a
 * rectangle must be restored with the shape it was saved with, since the buffer holds no
 * dimensions.
 */
#include "screen/direct_video.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/host.h"

namespace korvel {

namespace {

constexpr int kCellBytes = 2;
constexpr int kRectPageBytes = kVideoPageBytes;  // SetRectAttr's page size, whatever the BIOS says
constexpr double kScanLineMicroseconds = 63.5;

// The video memory a call uses: B000h and page 0 on a monochrome adapter,
// B800h plus page x pageBytes on a colour one.  The emulated adapter makes
// no snow, so a retrace-synchronised move is an ordinary one.
std::uint8_t* PageStart(Pc& pc, int page, int pageBytes) {
    if (pc.monochrome()) return pc.video.mono.data();
    // A negative page counts as page 0, and a page that would run past the end of colour memory
    // falls back to page 0 too.
    const std::size_t offset = static_cast<std::size_t>(std::max(page, 0)) * pageBytes;
    if (offset + kPageBytes > pc.video.colour.size()) return pc.video.colour.data();
    return pc.video.colour.data() + offset;
}

std::size_t CellOffset(int row, int col, int columns) {
    // Row 2, column 3 on 80 columns gives (80 + 2) * 2 = 164. Column 81 of a row is column 1 of
    // the next.
    return (static_cast<std::size_t>(row - 1) * columns + (col - 1)) * kCellBytes;
}

// Writes text into consecutive cells of a block, stopping at its end.
void WriteCells(std::uint8_t* block, std::size_t blockBytes, std::size_t offset, std::string_view text,
                int attr) {
    for (char c : text) {
        if (offset + 1 >= blockBytes) return;
        block[offset] = static_cast<std::uint8_t>(c);
        block[offset + 1] = static_cast<std::uint8_t>(attr & 0xFF);
        offset += kCellBytes;
    }
}

// Visits each cell of a rectangle in order: (screen offset, buffer index).
template <class Visit>
void ForEachRectCell(int top, int left, int bottom, int right, Visit visit) {
    // The counts are 8-bit, as in the adapter routine.
    const auto rows = static_cast<std::uint8_t>(bottom - top + 1);
    const auto columns = static_cast<std::uint8_t>(right - left + 1);
    std::size_t index = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::size_t offset = CellOffset(top + r, left + c, kScreenColumns);
            if (offset + 1 < static_cast<std::size_t>(kPageBytes)) visit(offset, index);
            // Counts skipped cells too, so the others keep their places in the buffer when part of
            // the rectangle lies beyond the page.
            ++index;
        }
    }
}

}  // namespace

// Bit 4 of fg becomes blink: fg 30 on bg 1 gives 16 + 128 + 14 = 158.
void MakeAttr(int fg, int bg, int& attr) {
    attr = (bg & 15) * 16 + (fg & 16) * 8 + (fg & 15);
}

int AttrOf(int fg, int bg) {
    int attr = 0;
    MakeAttr(fg, bg, attr);
    return attr;
}

// Blink comes back as 8 added to bg, not in fg: 158 splits into 14 and 9, which MakeAttr joins to
// 158 again.
void SplitAttr(int& fg, int& bg, int attr) {
    fg = attr & 15;
    bg = (attr & 0xFF) / 16;
}

// Gives -1 when bottom is less than top or right less than left; the full 25 x 80 screen gives
// 2000.
void RectCells(int top, int left, int bottom, int right, int& cells) {
    const auto t = static_cast<std::uint16_t>(top);
    const auto l = static_cast<std::uint16_t>(left);
    const auto b = static_cast<std::uint16_t>(bottom);
    const auto r = static_cast<std::uint16_t>(right);
    if (b < t || r < l) {
        cells = -1;
        return;
    }
    const auto product = static_cast<std::uint16_t>((b - t + 1) * (r - l + 1));
    cells = static_cast<std::int16_t>(product);
}

void SaveScreen(Pc& pc, ScreenImage& buffer, int page, int /*fast*/) {
    std::memcpy(buffer.data(), PageStart(pc, page, pc.bios.pageSize), kPageBytes);
}

void RestoreScreen(Pc& pc, const ScreenImage& buffer, int page, int /*fast*/) {
    std::memcpy(PageStart(pc, page, pc.bios.pageSize), buffer.data(), kPageBytes);
}

void SaveRect(Pc& pc, CellBuffer& buffer, int top, int left, int bottom, int right, int page, int /*fast*/) {
    const std::uint8_t* screen = PageStart(pc, page, pc.bios.pageSize);
    ForEachRectCell(top, left, bottom, right, [&](std::size_t offset, std::size_t index) {
        // Grows the buffer as needed but never shrinks it.
        if (buffer.size() < (index + 1) * kCellBytes) buffer.resize((index + 1) * kCellBytes);
        buffer[index * kCellBytes] = screen[offset];
        buffer[index * kCellBytes + 1] = screen[offset + 1];
    });
}

void RestoreRect(Pc& pc, const CellBuffer& buffer, int top, int left, int bottom, int right, int page,
                 int /*fast*/) {
    std::uint8_t* screen = PageStart(pc, page, pc.bios.pageSize);
    ForEachRectCell(top, left, bottom, right, [&](std::size_t offset, std::size_t index) {
        if ((index + 1) * kCellBytes > buffer.size()) return;
        screen[offset] = buffer[index * kCellBytes];
        screen[offset + 1] = buffer[index * kCellBytes + 1];
    });
}

void SetRectAttr(Pc& pc, int top, int left, int bottom, int right, int attr, int page, int /*fast*/) {
    std::uint8_t* screen = PageStart(pc, page, kRectPageBytes);
    ForEachRectCell(top, left, bottom, right,
                    [&](std::size_t offset, std::size_t) { screen[offset + 1] = static_cast<std::uint8_t>(attr); });
}

void PrintAt(Pc& pc, std::string_view text, int row, int col, int attr, int page, int /*fast*/) {
    std::uint8_t* screen = PageStart(pc, page, pc.bios.pageSize);
    // The row width is the BIOS column count, while the rectangle calls use kScreenColumns. Text
    // too long for its row runs on into the next.
    WriteCells(screen, kPageBytes, CellOffset(row, col, pc.bios.columns), text, attr);
}

void ImagePrint(ScreenImage& image, std::string_view text, int row, int col, int attr) {
    WriteCells(image.data(), image.size(), CellOffset(row, col, kScreenColumns), text, attr);
}

void GetVideoMode(const Pc& pc, int& mode, int& columns, int& page) {
    mode = pc.bios.videoMode;
    columns = pc.bios.columns;
    page = pc.bios.activePage;
}

void RetraceDelay(Pc& pc, long count) {
    if (count <= 0) return;
    pc.host.delay(std::chrono::microseconds(static_cast<long>(count * kScanLineMicroseconds)));
}

}  // namespace korvel
