// How each code page 437 code is drawn on a terminal, in order of choice:
// its glyph in the locale's own character set where the set has it in one
// column (é in ISO 8859-1, everything in UTF-8); else the stand-in of the
// VT100 line-drawing set (box lines, blocks, arrows), drawn through the
// terminal's alternate character set; else the nearest ASCII character
// (é as e, ü as u); else "?".  The locale and the line-drawing set come in
// as functions, so the choice is the same for any terminal and locale a
// test gives it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korvel {

struct TerminalGlyph {
    std::array<char, 16> bytes{};
    std::uint8_t length = 0;
    bool alternate = false;  // drawn in the terminal's alternate character set
};

// The bytes of a character in the locale's character set, or nothing when
// the set lacks it or it does not take exactly one column.
using LocaleCharacterBytes = std::function<std::optional<std::string>(char32_t)>;
// How the terminal draws a letter of the VT100 line-drawing set.
using LineDrawingGlyph = std::function<TerminalGlyph(char letter)>;

TerminalGlyph ChooseGlyph(std::uint8_t code, const LocaleCharacterBytes& inLocale,
                          const LineDrawingGlyph& lineDrawing);

// The ASCII character nearest to code's glyph, one column like the glyph:
// the letter of an accented one, the look of a sign (≡ as =), or 0 where
// none comes near.  Codes that the line-drawing set stands in for have none.
char Cp437NearestAscii(std::uint8_t code);

// The bytes of c in the C library's current locale (LC_CTYPE), when it has
// c in one column.
std::optional<std::string> CurrentLocaleBytes(char32_t c);

}  // namespace korvel
