// The direct video library: colour attributes, text written with one
// attribute straight into the text page or a screen image, whole-screen and
// rectangle saves and restores, attribute painting, the video mode and the
// retrace delay.  None of these moves the cursor or changes the console's
// colours.  Results come back through the output arguments.
//
// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace korvel {

// A 4000-byte copy of the text page: character byte, attribute byte, row after row.
using ScreenImage = std::array<std::uint8_t, kPageBytes>;
// A rectangle save buffer: the rectangle's cells, row after row, no gaps.
using CellBuffer = std::vector<std::uint8_t>;

void MakeAttr(int fg, int bg, int& attr);
// MakeAttr's attribute as a value.
int AttrOf(int fg, int bg);
void SplitAttr(int& fg, int& bg, int attr);
void RectCells(int top, int left, int bottom, int right, int& cells);

void SaveScreen(Pc& pc, ScreenImage& buffer, int page, int fast);
void RestoreScreen(Pc& pc, const ScreenImage& buffer, int page, int fast);
void SaveRect(Pc& pc, CellBuffer& buffer, int top, int left, int bottom, int right, int page, int fast);
void RestoreRect(Pc& pc, const CellBuffer& buffer, int top, int left, int bottom, int right, int page,
                 int fast);
void SetRectAttr(Pc& pc, int top, int left, int bottom, int right, int attr, int page, int fast);
void PrintAt(Pc& pc, std::string_view text, int row, int col, int attr, int page, int fast);
void ImagePrint(ScreenImage& image, std::string_view text, int row, int col, int attr);
void GetVideoMode(const Pc& pc, int& mode, int& columns, int& page);
// Waits count scan lines (63.5 microseconds each) after showing the page.
void RetraceDelay(Pc& pc, long count);

}  // namespace korvel
