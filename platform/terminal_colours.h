// How an attribute byte of the text page is shown on the terminal.
//
// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
// DOS numbers its colours blue 1, green 2, cyan 3, red 4, magenta 5,
// brown 6, light grey 7, and 8-15 the bright forms; the terminal's (ANSI)
// order is red 1, green 2, yellow 3, blue 4, magenta 5, cyan 6, white 7.
// A terminal with 16 colours shows a bright foreground as the bright
// colour; one with 8 shows it bold.  On a monochrome display an attribute
// is only normal, bright (foreground bit 3), underlined (foreground 1),
// reverse (70h) or hidden (00h), and may blink.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvel {

enum class TerminalPalette { Colours16, Colours8, Monochrome };

// The palette for a terminal with this many colours and colour pairs (as
// its description states them; negative when it states none).  noColour
// is the NO_COLOR environment variable: set to anything but an empty text
// it asks for no colours at all.
TerminalPalette ChoosePalette(const char* noColour, int colours, int pairs);

struct CellStyle {
    int foreground = 7;  // ANSI colour 0-15; 0-7 with the 8-colour palette
    int background = 0;  // ANSI colour 0-7
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    bool hidden = false;  // the character is not shown
    bool operator==(const CellStyle&) const = default;
};

// DOS colour 0-15 to the terminal's colour 0-15.
extern const std::array<std::uint8_t, 16> kDosToAnsiColour;

CellStyle StyleOfAttribute(std::uint8_t attribute, TerminalPalette palette);

// The one select-graphic-rendition sequence (ESC [ ... m) that changes
// the terminal's drawing style from *from to to: empty when nothing
// changes, starting with a reset (0) when from is unknown (nullptr) or an
// attribute is to be turned off.  Foreground and background go in the same
// sequence; a monochrome palette sends no colours.
std::string SgrChange(const CellStyle* from, const CellStyle& to, TerminalPalette palette);

// The colour pairs a terminal must state to show every foreground over
// every background of the palette (1 for monochrome).
int ColourPairCount(TerminalPalette palette);

}  // namespace korvel
