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

char* AppendNumber(char* out, int n) {
    if (n >= 10) *out++ = static_cast<char>('0' + n / 10);
    *out++ = static_cast<char>('0' + n % 10);
    return out;
}

char* AppendCode(char* out, int code) {
    *out++ = ';';
    return AppendNumber(out, code);
}

}  // namespace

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
        style.foreground = foreground & kColourBits;
        style.bold = (attribute & kBrightBit) != 0;
    }
    return style;
}

int ColourPairCount(TerminalPalette palette) {
    return palette == TerminalPalette::Monochrome ? 1 : ForegroundCount(palette) * 8;
}

int ColourPairOf(const CellStyle& style, TerminalPalette palette) {
    if (palette == TerminalPalette::Monochrome) return 0;
    return style.background * ForegroundCount(palette) + style.foreground;
}

int PairForeground(int pair, TerminalPalette palette) { return pair % ForegroundCount(palette); }
int PairBackground(int pair, TerminalPalette palette) { return pair / ForegroundCount(palette); }

std::size_t FormatSgr(const CellStyle& style, TerminalPalette palette, char* out) {
    char* p = out;
    *p++ = '\x1b';
    *p++ = '[';
    *p++ = '0';
    if (style.bold) p = AppendCode(p, 1);
    if (style.underline) p = AppendCode(p, 4);
    if (style.blink) p = AppendCode(p, 5);
    if (style.reverse) p = AppendCode(p, 7);
    if (palette != TerminalPalette::Monochrome) {
        p = AppendCode(p, style.foreground < 8 ? 30 + style.foreground : 90 + style.foreground - 8);
        p = AppendCode(p, 40 + style.background);
    }
    *p++ = 'm';
    return static_cast<std::size_t>(p - out);
}

}  // namespace korvel
