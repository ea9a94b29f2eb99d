// What the terminal's description (terminfo) says, for the terminal host:
// read once from its file (terminal_terminfo_file.h), and checked before
// anything of it is used.  No curses library, not even libtinfo: loading
// one costs a login menu's start system calls and memory in every copy.
// Kept apart because the description's names (lines, columns, bell ...)
// are macros that would clash with ordinary names elsewhere.
//
// A description may come from anywhere (TERMINFO, ~/.terminfo): a
// parameterised string whose code does not fit its use (cup must take two
// numbers, setaf and setab one, sgr nine at most) is treated as absent, as
// is a string for the drawing style that would print text, and sizes
// beyond any terminal's are cut to the largest that is.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_cursor_moves.h"
#include "platform/terminal_output.h"

namespace korvel {

// What the terminal named by TERM allows: no description at all, no
// cursor addressing or no clear screen (a "dumb" terminal, or one whose
// cup is unusable), or all the page needs.
enum class TerminalAbility { Unknown, CannotAddress, Usable };

// A character of the VT100 line-drawing set as the terminal shows it: the
// byte to send, in the alternate character set or as a plain ASCII stand-in.
struct LineDrawingCharacter {
    char byte = ' ';
    bool alternate = false;
};

// A key the description names, with the bytes the terminal sends for it.
struct DescribedKey {
    std::string bytes;
    KeyPair pair;
};

// The terminal's description, read without touching the terminal.  The
// strings are as the description holds them, delays ($<5>) included, so
// that they are written padded (terminal_output.h).
struct TerminalDescription {
    TerminalPalette palette = TerminalPalette::Monochrome;  // Monochrome when NO_COLOR asks, or no colours
    TerminalAbility ability = TerminalAbility::Unknown;
    CursorMoves moves;            // cup and the shorter moves the description names
    std::string clearScreen;      // clears with the normal drawing and homes the cursor
    std::string defaultColours;   // op: the terminal's own colours
    StyleStrings styles;          // how a cell's colours and attributes are drawn
    std::string altCharsetOn;     // smacs, rmacs: line-drawing stand-ins on and off
    std::string altCharsetOff;
    std::string enableAltCharset;  // enacs: makes the alternate set available
    std::string keypadOn;          // smkx, rmkx: the keys send what the description names
    std::string keypadOff;
    std::string cursorHidden;      // civis, cnorm, cvvis
    std::string cursorNormal;
    std::string cursorVisible;
    std::string bellSound;         // bel, else flash
    bool hasMouseKey = false;      // kmous: the terminal reports the mouse
    bool lastCellScrolls = false;  // writing the bottom right cell scrolls the screen
    int statedRows = 0;            // LINES and COLUMNS, else the description's size; 0: none
    int statedColumns = 0;
    PaddingRules padding;          // all but the line's speed, which the terminal has
    std::array<LineDrawingCharacter, 128> lineDrawing{};  // by VT100 line-drawing letter
    std::vector<DescribedKey> keys;
};

// Reads the description of TERM (NO_COLOR asking for no colours is taken
// into the palette); an unknown type gives ability Unknown and nothing else.
TerminalDescription ReadTerminalDescription();

// The bytes that put the cursor at row and column (from 0), delays included;
// empty when the terminal cannot address the cursor.
std::string CursorAddress(const TerminalDescription& description, int row, int column);

// The largest sizes a description may state; beyond them a number is cut.
inline constexpr int kMostColours = 1 << 24;
inline constexpr int kMostColourPairs = 1 << 16;
inline constexpr int kMostTerminalCells = 4096;  // lines or columns

}  // namespace korvel
