/*
 * Turns a text-page attribute byte into a CellStyle, and the step from one style to the next into
 * a single escape sequence. The palette picked by ChoosePalette steers both conversions, so
 * StyleOfAttribute and SgrChange must be given the same one. Nothing is remembered here: the
 * caller keeps the style it last sent and passes it back as from.
 */
#include "platform/terminal_colours.h"

namespace korvel {

namespace {

constexpr std::uint8_t kBrightBit = 0x08;
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kColourBits = 0x07;
constexpr int kBackgroundShift = 4;
constexpr int kMonoUnderlineForeground = 1;
constexpr int kMonoReverseBackground = 7;

constexpr int ForegroundCount(TerminalPalette palette) { return palette == TerminalPalette::Colours16 ? 16 : 8; }

CellStyle MonochromeStyle(std::uint8_t attribute) {
    const int foreground = attribute & kColourBits;
    const int background = (attribute >> kBackgroundShift) & kColourBits;
    CellStyle style;
    style.blink = (attribute & kBlinkBit) != 0;
    style.bold = (attribute & kBrightBit) != 0;
    // Bright and blink bits don't matter to this test, so 08h is hidden too; 78h passes to the
    // next branch and is reverse and bold.
    if (foreground == 0 && background == 0) {
        style.hidden = true;
        style.bold = false;
    } else if (foreground == 0 && background == kMonoReverseBackground) {
        style.reverse = true;
    } else {
        style.underline = foreground == kMonoUnderlineForeground;
    }
    return style;
}

// SGR codes.
constexpr int kSgrReset = 0;
constexpr int kSgrBold = 1;
constexpr int kSgrUnderline = 4;
constexpr int kSgrBlink = 5;
constexpr int kSgrReverse = 7;
constexpr int kSgrForeground = 30;        // + colour 0-7
constexpr int kSgrBrightForeground = 90;  // + colour 8-15 less 8
constexpr int kSgrBackground = 40;        // + colour 0-7

int ForegroundCode(int colour) {
    return colour < 8 ? kSgrForeground + colour : kSgrBrightForeground + colour - 8;
}

// Whether going from one style to the other turns an attribute off.
bool TurnsOff(const CellStyle& from, const CellStyle& to) {
    // Colours are not compared because a new one simply replaces the old. Neither is hidden, which
    // has no code here: the caller has to draw a blank.
    return (from.bold && !to.bold) || (from.blink && !to.blink) || (from.underline && !to.underline) ||
           (from.reverse && !to.reverse);
}

}  // namespace

std::string SgrChange(const CellStyle* from, const CellStyle& to, TerminalPalette palette) {
    // A reset clears every attribute and both colours, so whatever to still needs is sent again:
    // bold and underline to underline alone, 7 on 0, gives 0;4;37;40.
    const bool reset = from == nullptr || TurnsOff(*from, to);
    std::string codes;
    auto add = [&codes](int code) {
        if (!codes.empty()) codes += ';';
        codes += std::to_string(code);
    };
    // from is dereferenced only when reset is false, which rules out nullptr.
    auto turnsOn = [&](bool CellStyle::*flag) { return to.*flag && (reset || !(from->*flag)); };
    if (reset) add(kSgrReset);
    if (turnsOn(&CellStyle::bold)) add(kSgrBold);
    if (turnsOn(&CellStyle::underline)) add(kSgrUnderline);
    if (turnsOn(&CellStyle::blink)) add(kSgrBlink);
    if (turnsOn(&CellStyle::reverse)) add(kSgrReverse);
    if (palette != TerminalPalette::Monochrome) {
        if (reset || from->foreground != to.foreground) add(ForegroundCode(to.foreground));
        if (reset || from->background != to.background) add(kSgrBackground + to.background);
    }
    return codes.empty() ? std::string() : "\x1b[" + codes + "m";
}

TerminalPalette ChoosePalette(const char* noColour, int colours, int pairs) {
    if (noColour != nullptr && noColour[0] != '\0') return TerminalPalette::Monochrome;
    // Needs 128 pairs; 256 colours with 64 pairs falls through to Colours8. Negative counts fail
    // both tests and end as Monochrome.
    if (colours >= 16 && pairs >= ColourPairCount(TerminalPalette::Colours16)) return TerminalPalette::Colours16;
    if (colours >= 8 && pairs >= ColourPairCount(TerminalPalette::Colours8)) return TerminalPalette::Colours8;
    return TerminalPalette::Monochrome;
}

// Swaps bits 0 and 2 and keeps bit 3, so bright stays bright.
const std::array<std::uint8_t, 16> kDosToAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

CellStyle StyleOfAttribute(std::uint8_t attribute, TerminalPalette palette) {
    if (palette == TerminalPalette::Monochrome) return MonochromeStyle(attribute);
    CellStyle style;
    const int foreground = kDosToAnsiColour[attribute & 0x0F];
    style.background = kDosToAnsiColour[(attribute >> kBackgroundShift) & kColourBits];
    style.blink = (attribute & kBlinkBit) != 0;
    if (palette == TerminalPalette::Colours16) {
        style.foreground = foreground;
    } else {
        // DOS 9 maps to 12, which becomes colour 4 here, with bold from the same bright bit.
        style.foreground = foreground & kColourBits;
        style.bold = (attribute & kBrightBit) != 0;
    }
    return style;
}

int ColourPairCount(TerminalPalette palette) {
    return palette == TerminalPalette::Monochrome ? 1 : ForegroundCount(palette) * 8;
}


}  // namespace korvel
