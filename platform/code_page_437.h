// Code page 437, the character set of the PC's text adapter, and Unicode:
// the terminal host shows each character byte as the glyph the adapter
// draws for it and turns typed Unicode characters back into the byte; UTF-8
// menu files and the companion's output go through the same table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace korvel {

// The glyph of every code, as the adapter's character generator draws it:
// 1-31 and 127 are pictures (smileys, card suits, arrows), 128-255 accented
// letters, box drawing, blocks and mathematical signs.  Code 0 is U+0000 and
// code 255 is the no-break space U+00A0.
extern const std::array<char32_t, 256> kCp437ToUnicode;

// What a cell holding code shows on the terminal: its glyph, with codes 0
// and 255 shown as a plain blank, as the adapter draws them.
char32_t Cp437Glyph(std::uint8_t code);

// The code of a typed character, or nothing when code page 437 has none.
// A few look-alikes (Greek beta for the sharp s at 225, the ohm sign for
// omega) are taken as the characters they stand for.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t c);

// For a terminal whose character set has no such glyph: the letter of the
// VT100 line-drawing set that stands in for code (box corners, edges and
// tees of single and double lines alike, shades, blocks, arrows and a few
// signs), or 0 when it has none.
char Cp437LineDrawingLetter(std::uint8_t code);

}  // namespace korvel
