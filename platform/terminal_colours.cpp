/*
 * Turns attribute bytes into cell styles, and the step from one style to the next into terminal
 * strings. StyleOfAttribute makes the styles for the palette that ChoosePalette picked.
 * AppendStyleChange compares two of them and either starts again from exactly[] or adds only what
 * is new, handing each piece to JoinStyleString so that neighbouring SGR sequences merge.
 */
#include "platform/terminal_colours.h"

#include <optional>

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
    // Bright and blink take no part in this test, so 08h is hidden like 00h; with bold cleared the
    // two give equal styles.
    if (foreground == 0 && background == 0) {
        style.hidden = true;
        style.bold = false;
    } else if (foreground == 0 && background == kMonoReverseBackground) {
        style.reverse = true;
    } else {
        // Other backgrounds are not shown: 17h looks like 07h, and 09h is bold and underlined.
        style.underline = foreground == kMonoUnderlineForeground;
    }
    return style;
}

// The result indexes StyleStrings::exactly, so it must stay within 0-15. Hidden has no bit and so
// changes no string.
int AttributeBits(const CellStyle& style, int drawable) {
    const int bits = (style.bold ? kStyleBold : 0) | (style.underline ? kStyleUnderline : 0) |
                     (style.blink ? kStyleBlink : 0) | (style.reverse ? kStyleReverse : 0);
    return bits & drawable;
}

constexpr std::string_view kSgrIntroducer = "\x1b[";
constexpr std::string_view kSgrParameterCharacters = "0123456789;";

// The parameters of the SGR sequence that text starts with (what lies
// between ESC [ and m), or nothing.
std::optional<std::string_view> LeadingSgr(std::string_view text) {
    if (text.substr(0, kSgrIntroducer.size()) != kSgrIntroducer) return std::nullopt;
    const std::size_t end = text.find_first_not_of(kSgrParameterCharacters, kSgrIntroducer.size());
    // A private sequence such as ESC [ ? 25 h stops at the question mark and is refused.
    if (end == std::string_view::npos || text[end] != 'm') return std::nullopt;
    return text.substr(kSgrIntroducer.size(), end - kSgrIntroducer.size());
}

// Where the SGR sequence that text ends with starts, or npos.
std::size_t TrailingSgr(std::string_view text) {
    // The shortest sequence, ESC [ m, has three characters; the check also keeps size() - 2 below
    // from wrapping.
    if (text.size() < kSgrIntroducer.size() + 1 || text.back() != 'm') return std::string_view::npos;
    // Searches backwards from before the m: in ESC [ 1 m it passes the 1 and stops at the bracket,
    // index 1, so the sequence starts at 0.
    const std::size_t open = text.find_last_not_of(kSgrParameterCharacters, text.size() - 2);
    if (open == std::string_view::npos || open == 0 || text.substr(open - 1, 2) != kSgrIntroducer)
        return std::string_view::npos;
    return open - 1;
}

}  // namespace

void JoinStyleString(std::string& out, std::string_view piece) {
    const std::optional<std::string_view> parameters = LeadingSgr(piece);
    const std::size_t tail = parameters ? TrailingSgr(out) : std::string_view::npos;
    if (tail == std::string_view::npos) {
        out.append(piece);
        return;
    }
    out.pop_back();  // the m
    // ESC [ m stands for ESC [ 0 m: the reset stays one when joined.
    if (out.size() == tail + kSgrIntroducer.size()) out += '0';
    out += ';';
    // An empty list in the piece is a reset too: ESC [ 1 m and ESC [ m become ESC [ 1 ; 0 m.
    if (parameters->empty()) out += '0';
    out.append(*parameters);
    // Starts at the piece's own m, which replaces the one removed above, and keeps whatever
    // follows it, such as a delay.
    out.append(piece.substr(kSgrIntroducer.size() + parameters->size()));
}

bool AppendStyleChange(std::string& out, const StyleStrings& strings, TerminalPalette palette, const CellStyle* from,
                       const CellStyle& to) {
    if (from != nullptr && *from == to) return false;
    const int toBits = AttributeBits(to, strings.attributes);
    const int fromBits = from != nullptr ? AttributeBits(*from, strings.attributes) : 0;
    const int turnedOn = toBits & ~fromBits;
    // There are no strings to turn a single attribute off, so losing one takes a reset: from bold
    // (1) to underline (2), bit 1 is lost and exactly[2] is sent.
    bool reset = from == nullptr || (fromBits & ~toBits) != 0;
    // An added attribute without a string of its own can only come from exactly[] as well.
    for (int bit = 0; bit < 4 && !reset; ++bit)
        reset = (turnedOn & (1 << bit)) != 0 && strings.turnOn[static_cast<std::size_t>(bit)].empty();
    const std::string& whole = strings.exactly[static_cast<std::size_t>(toBits)];
    if (reset) {
        JoinStyleString(out, whole);
    } else {
        for (int bit = 0; bit < 4; ++bit)
            if (turnedOn & (1 << bit)) JoinStyleString(out, strings.turnOn[static_cast<std::size_t>(bit)]);
    }
    if (palette != TerminalPalette::Monochrome) {
        // A reset also brings back the terminal's own colours, so both are sent again even if
        // unchanged. Testing reset first also keeps a null from from being read.
        if (reset || from->foreground != to.foreground)
            JoinStyleString(out, strings.foreground[static_cast<std::size_t>(to.foreground & 0x0F)]);
        if (reset || from->background != to.background)
            JoinStyleString(out, strings.background[static_cast<std::size_t>(to.background & kColourBits)]);
    }
    // With an empty string nothing was reset, so the caller must not take the line-drawing set as
    // changed.
    return reset && !whole.empty();
}

TerminalPalette ChoosePalette(const char* noColour, int colours, int pairs) {
    if (noColour != nullptr && noColour[0] != '\0') return TerminalPalette::Monochrome;
    // Colours alone are not enough: this needs 16 * 8 = 128 pairs, so 256 colours with 64 pairs
    // give the 8-colour palette. Negative counts fall through to monochrome.
    if (colours >= 16 && pairs >= ColourPairCount(TerminalPalette::Colours16)) return TerminalPalette::Colours16;
    if (colours >= 8 && pairs >= ColourPairCount(TerminalPalette::Colours8)) return TerminalPalette::Colours8;
    return TerminalPalette::Monochrome;
}

// The two orders differ by swapping bits 0 and 2: blue 1 becomes 4, brown 6 becomes 3. Bit 3, the
// bright one, stays in place.
const std::array<std::uint8_t, 16> kDosToAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// For 1Eh the background is DOS 1, ANSI 4, and the foreground DOS 14, ANSI 11. With 16 colours 11
// is kept; with 8 it becomes 3 and bold.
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


}  // namespace korvel
