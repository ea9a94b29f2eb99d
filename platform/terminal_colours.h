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
#include <string_view>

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

// Bits of the attributes a description can draw, as StyleStrings indexes them.
inline constexpr int kStyleBold = 1;
inline constexpr int kStyleUnderline = 2;
inline constexpr int kStyleBlink = 4;
inline constexpr int kStyleReverse = 8;
inline constexpr int kAttributeSets = 16;

// What the terminal's description names for drawing styles, each string
// as the description holds it (delays included), read once
// (terminal_terminfo.h).  Nothing outside these strings is ever sent for
// a style: an attribute the description cannot both turn on and off again
// is left out, and without colour strings no colour is sent.
struct StyleStrings {
    int attributes = 0;  // the bits of the attributes that can be drawn
    // For each set of those attributes: the string that leaves exactly
    // them on and the terminal's own colours (sgr0 and the attributes'
    // own strings, or sgr); empty where the description has no way.
    std::array<std::string, kAttributeSets> exactly{};
    // The string that turns one attribute on, by bit number (bold,
    // underline, blink, reverse); empty where only sgr sets it.
    std::array<std::string, 4> turnOn{};
    // Colours in the terminal's order (setaf/setab, or setf/setb given
    // their own order); empty where the description has none.
    std::array<std::string, 16> foreground{};
    std::array<std::string, 8> background{};
    // The strings that set exactly no attribute end the alternate
    // character set, as far as the description shows.
    bool resetEndsAlternate = false;
};

// Appends to out what changes the terminal's drawing style from *from
// (nullptr when not known) to to; returns whether it set the attributes
// whole (from the reset of exactly[]), after which the line-drawing set is
// off when resetEndsAlternate says so and unknown otherwise.  Nothing is
// appended when nothing that can be drawn changes.  Colours go only with a
// palette that has them.  Strings that are plain SGR sequences (ESC [ ... m)
// are joined into one.
bool AppendStyleChange(std::string& out, const StyleStrings& strings, TerminalPalette palette, const CellStyle* from,
                       const CellStyle& to);

// Appends piece to out; where out ends with an SGR sequence and piece
// starts with one, the two become one sequence (ESC [ 0 ; 1 m for ESC [ m
// and ESC [ 1 m), which the terminal takes as the two.
void JoinStyleString(std::string& out, std::string_view piece);

// The colour pairs a terminal must state to show every foreground over
// every background of the palette (1 for monochrome).
int ColourPairCount(TerminalPalette palette);

}  // namespace korvel
