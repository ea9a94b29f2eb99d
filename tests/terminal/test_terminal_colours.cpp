// Attribute bytes on the terminal: DOS colours in the terminal's order,
// bright and blinking forms, the monochrome looks, and the palette choice.
#include <gtest/gtest.h>

#include "platform/terminal_colours.h"

namespace korvel {
namespace {

// Sets only what a colour palette uses. Underline, reverse and hidden keep the defaults of
// CellStyle, so a colour case also checks that StyleOfAttribute leaves them alone.
CellStyle Style(int foreground, int background, bool bold = false, bool blink = false) {
    CellStyle style;
    style.foreground = foreground;
    style.background = background;
    style.bold = bold;
    style.blink = blink;
    return style;
}

// The counterpart of Style for the monochrome palette: foreground and background keep the defaults
// of CellStyle, so the expected styles also require that no colour is set there.
CellStyle Mono(bool bold, bool blink, bool underline, bool reverse, bool hidden) {
    CellStyle style;
    style.bold = bold;
    style.blink = blink;
    style.underline = underline;
    style.reverse = reverse;
    style.hidden = hidden;
    return style;
}

// The strings of a terminal of the ANSI kind, as xterm's description has
// them but for its sgr0, which also resets the character set.
StyleStrings AnsiStrings() {
    StyleStrings strings;
    strings.attributes = kStyleBold | kStyleUnderline | kStyleBlink | kStyleReverse;
    strings.turnOn = {"\x1b[1m", "\x1b[4m", "\x1b[5m", "\x1b[7m"};
    for (int bits = 0; bits < kAttributeSets; ++bits) {
        std::string whole = "\x1b[m";
        for (int bit = 0; bit < 4; ++bit)
            if (bits & (1 << bit)) JoinStyleString(whole, strings.turnOn[static_cast<std::size_t>(bit)]);
        strings.exactly[static_cast<std::size_t>(bits)] = whole;
    }
    for (int colour = 0; colour < 16; ++colour)
        strings.foreground[static_cast<std::size_t>(colour)] =
            "\x1b[" + std::to_string(colour < 8 ? 30 + colour : 90 + colour - 8) + "m";
    for (int colour = 0; colour < 8; ++colour)
        strings.background[static_cast<std::size_t>(colour)] = "\x1b[" + std::to_string(40 + colour) + "m";
    return strings;
}

std::string Change(const CellStyle* from, const CellStyle& to, TerminalPalette palette,
                   const StyleStrings& strings = AnsiStrings()) {
    std::string out;
    AppendStyleChange(out, strings, palette, from, to);
    return out;
}

// Styles are compared through this text, which makes a failed check readable. It has to name each
// field that matters: one left out here could differ without failing a test.
std::string Describe(const CellStyle& s) {
    return "fg " + std::to_string(s.foreground) + " bg " + std::to_string(s.background) + (s.bold ? " bold" : "") +
           (s.blink ? " blink" : "") + (s.underline ? " underline" : "") + (s.reverse ? " reverse" : "") +
           (s.hidden ? " hidden" : "");
}

// DOS keeps blue in bit 0 and red in bit 2, the terminal the other way round, so 1 and 4 change
// places, as do 3 and 6, while 0, 2, 5 and 7 stay. The bright half repeats this 8 higher: 14
// becomes 11.
TEST(TerminalColours, DosOrderToTerminalOrder) {
    // DOS: 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown; the terminal: 1 red, 4 blue, 6 cyan, 3 yellow.
    const std::uint8_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(kDosToAnsiColour[dos], expected[dos]) << dos;
}

// The low four bits of an attribute are the foreground, bits 4 to 6 the background and bit 7
// blinking. For 0xCE that is foreground 14, background 4 and blink, which the colour table turns
// into 11 on 1. With 8 colours a bright foreground loses 8 and gains bold instead, so 11 becomes
// bold 3.
TEST(TerminalColours, AttributesInEachPalette) {
    struct Case {
        std::uint8_t attribute;
        CellStyle colours16;
        CellStyle colours8;
    };
    const Case cases[] = {
        {0x07, Style(7, 0), Style(7, 0)},
        {0x1E, Style(11, 4), Style(3, 4, true)},         // yellow on blue
        {0x4F, Style(15, 1), Style(7, 1, true)},         // white on red
        {0x30, Style(0, 6), Style(0, 6)},                // black on cyan
        {0x8F, Style(15, 0, false, true), Style(7, 0, true, true)},  // blinking white
        {0xCE, Style(11, 1, false, true), Style(3, 1, true, true)},  // blinking yellow on red
        {0x71, Style(4, 7), Style(4, 7)},
        {0x00, Style(0, 0), Style(0, 0)},
    };
    // The attribute is widened to int for the failure message, since a std::uint8_t would be
    // printed as a character.
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(StyleOfAttribute(c.attribute, TerminalPalette::Colours16)), Describe(c.colours16))
            << int{c.attribute};
        EXPECT_EQ(Describe(StyleOfAttribute(c.attribute, TerminalPalette::Colours8)), Describe(c.colours8))
            << int{c.attribute};
    }
}

// Only some colour values have a look of their own here. 0x1F has a blue background in colour, but
// shows as plain bright text, and 0x08 stays hidden although its bright bit is set.
TEST(TerminalColours, MonochromeLooks) {
    const std::pair<std::uint8_t, CellStyle> cases[] = {
        {0x07, Mono(false, false, false, false, false)},  // normal
        {0x0F, Mono(true, false, false, false, false)},   // bright
        {0x01, Mono(false, false, true, false, false)},   // underline
        {0x09, Mono(true, false, true, false, false)},    // bright underline
        {0x70, Mono(false, false, false, true, false)},   // reverse
        {0xF0, Mono(false, true, false, true, false)},    // blinking reverse
        {0x00, Mono(false, false, false, false, true)},   // hidden
        {0x08, Mono(false, false, false, false, true)},   // hidden, as on the monochrome display
        {0x87, Mono(false, true, false, false, false)},   // blinking
        {0x1F, Mono(true, false, false, false, false)},   // colour attributes show as normal or bright
    };
    for (const auto& [attribute, style] : cases)
        EXPECT_EQ(Describe(StyleOfAttribute(attribute, TerminalPalette::Monochrome)), Describe(style))
            << int{attribute};
}

// From an unknown state, every attribute byte's style is sent whole: its
// attributes, then its own foreground (bright ones as 90-97 with 16
// colours) and background, in one sequence.
TEST(TerminalColours, EveryStyleSendsItsOwnColours) {
    for (TerminalPalette palette : {TerminalPalette::Colours16, TerminalPalette::Colours8}) {
        for (int attribute = 0; attribute < 256; ++attribute) {
            const CellStyle style = StyleOfAttribute(static_cast<std::uint8_t>(attribute), palette);
            const int foreground = style.foreground < 8 ? 30 + style.foreground : 90 + style.foreground - 8;
            const std::string expected = std::string("\x1b[0") + (style.bold ? ";1" : "") + (style.blink ? ";5" : "") +
                                         ";" + std::to_string(foreground) + ";" +
                                         std::to_string(40 + style.background) + "m";
            EXPECT_EQ(Change(nullptr, style, palette), expected) << attribute;
        }
    }
    EXPECT_EQ(ColourPairCount(TerminalPalette::Colours16), 128);
    EXPECT_EQ(ColourPairCount(TerminalPalette::Colours8), 64);
}

TEST(TerminalColours, PaletteChoice) {
    struct Case {
        const char* noColour;
        int colours;
        int pairs;
        TerminalPalette palette;
    };
    // Both numbers must suffice for a palette. 16 colours with only 64 pairs fall back to 8
    // colours, and 8 colours with 32 pairs to monochrome; counts of -1 end there too. A noColour
    // of "1" gives monochrome however many colours there are.
    const Case cases[] = {
        {nullptr, 256, 65536, TerminalPalette::Colours16}, {nullptr, 16, 256, TerminalPalette::Colours16},
        {nullptr, 8, 64, TerminalPalette::Colours8},       {nullptr, 16, 64, TerminalPalette::Colours8},
        {nullptr, 8, 32, TerminalPalette::Monochrome},     {nullptr, -1, -1, TerminalPalette::Monochrome},
        {nullptr, 2, 1, TerminalPalette::Monochrome},      {"1", 256, 65536, TerminalPalette::Monochrome},
        {"", 256, 65536, TerminalPalette::Colours16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePalette(c.noColour, c.colours, c.pairs), c.palette)
            << (c.noColour ? c.noColour : "unset") << " " << c.colours << " " << c.pairs;
}

// The style sequence between two cells: one sequence for foreground and
// background, only what differs, a reset only to turn something off or
// when the terminal's state is not known.
TEST(TerminalColours, OneStyleSequenceForWhatChanges) {
    const CellStyle whiteOnBlue = Style(15, 4);
    const CellStyle greyOnBlue = Style(7, 4);
    const CellStyle blackOnCyan = Style(0, 6);
    const CellStyle boldWhiteOnBlue = Style(7, 4, true);
    const CellStyle blinkingGreyOnBlue = Style(7, 4, false, true);
    const CellStyle underlined = Mono(false, false, true, false, false);
    const CellStyle reverse = Mono(false, false, false, true, false);
    const CellStyle brightReverse = Mono(true, false, false, true, false);
    struct Case {
        const CellStyle* from;
        CellStyle to;
        TerminalPalette palette;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, whiteOnBlue, TerminalPalette::Colours16, "\x1b[0;97;44m"},
        {&whiteOnBlue, whiteOnBlue, TerminalPalette::Colours16, ""},
        {&whiteOnBlue, greyOnBlue, TerminalPalette::Colours16, "\x1b[37m"},
        {&greyOnBlue, blackOnCyan, TerminalPalette::Colours16, "\x1b[30;46m"},
        {&greyOnBlue, boldWhiteOnBlue, TerminalPalette::Colours8, "\x1b[1m"},
        {&boldWhiteOnBlue, greyOnBlue, TerminalPalette::Colours8, "\x1b[0;37;44m"},
        {&greyOnBlue, blinkingGreyOnBlue, TerminalPalette::Colours16, "\x1b[5m"},
        {&blinkingGreyOnBlue, blackOnCyan, TerminalPalette::Colours16, "\x1b[0;30;46m"},
        {nullptr, underlined, TerminalPalette::Monochrome, "\x1b[0;4m"},
        {&underlined, reverse, TerminalPalette::Monochrome, "\x1b[0;7m"},
        {&reverse, brightReverse, TerminalPalette::Monochrome, "\x1b[1m"},
        {&brightReverse, reverse, TerminalPalette::Monochrome, "\x1b[0;7m"},
        {nullptr, CellStyle{}, TerminalPalette::Monochrome, "\x1b[m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Change(c.from, c.to, c.palette), c.expected)
            << (c.from ? Describe(*c.from) : "unknown") << " to " << Describe(c.to);
}

// SGR strings join into one sequence; anything else between them, a delay
// or another sequence, keeps them apart.
TEST(TerminalColours, StyleStringsJoin) {
    struct Case {
        const char* out;
        const char* piece;
        const char* joined;
    };
    const Case cases[] = {
        {"\x1b[m", "\x1b[1m", "\x1b[0;1m"},
        {"\x1b[0;1m", "\x1b[38;5;200m", "\x1b[0;1;38;5;200m"},
        {"\x1b(B\x1b[m", "\x1b[7m", "\x1b(B\x1b[0;7m"},
        {"\x1b[97m", "\x1b[m", "\x1b[97;0m"},
        {"\x1b[m\x0f", "\x1b[37m", "\x1b[m\x0f\x1b[37m"},
        {"\x1b[1m$<2>", "\x1b[7m", "\x1b[1m$<2>\x1b[7m"},
        {"\x1b[1m", "\x1b[7m$<2>", "\x1b[1;7m$<2>"},
        {"\x1b[1m", "\x1b(0", "\x1b[1m\x1b(0"},
        {"", "\x1b[1m", "\x1b[1m"},
        {"m", "\x1b[1m", "m\x1b[1m"},
        {"\x1b[?25m", "\x1b[1m", "\x1b[?25m\x1b[1m"},
    };
    for (const Case& c : cases) {
        std::string out = c.out;
        JoinStyleString(out, c.piece);
        EXPECT_EQ(out, c.joined) << c.out << " + " << c.piece;
    }
}

// What a description cannot draw is never sent: an attribute without a
// way to turn it off again, colours a palette does not have; an attribute
// that only sgr sets is set whole.
TEST(TerminalColours, OnlyWhatTheStringsHold) {
    StyleStrings boldOnly;  // sgr0 and bold only, no colours
    boldOnly.attributes = kStyleBold;
    boldOnly.turnOn[0] = "\x1b[1m";
    boldOnly.exactly[0] = "\x1b[m";
    boldOnly.exactly[kStyleBold] = "\x1b[0;1m";
    StyleStrings sgrOnly;  // sgr alone sets reverse
    sgrOnly.attributes = kStyleReverse;
    sgrOnly.exactly[0] = "\x1b[0m";
    sgrOnly.exactly[kStyleReverse] = "\x1b[0;7m";
    const StyleStrings none;
    const CellStyle plain = Mono(false, false, false, false, false);
    const CellStyle bold = Mono(true, false, false, false, false);
    const CellStyle reverse = Mono(false, false, false, true, false);
    const CellStyle boldReverse = Mono(true, false, false, true, false);
    EXPECT_EQ(Change(&plain, reverse, TerminalPalette::Monochrome, boldOnly), "");
    EXPECT_EQ(Change(&plain, boldReverse, TerminalPalette::Monochrome, boldOnly), "\x1b[1m");
    EXPECT_EQ(Change(&bold, plain, TerminalPalette::Monochrome, boldOnly), "\x1b[m");
    EXPECT_EQ(Change(&plain, reverse, TerminalPalette::Monochrome, sgrOnly), "\x1b[0;7m");
    EXPECT_EQ(Change(&reverse, boldReverse, TerminalPalette::Monochrome, sgrOnly), "");
    EXPECT_EQ(Change(nullptr, boldReverse, TerminalPalette::Monochrome, none), "");
    EXPECT_EQ(Change(&plain, Style(4, 1), TerminalPalette::Monochrome), "");
    std::string out;
    EXPECT_FALSE(AppendStyleChange(out, none, TerminalPalette::Monochrome, nullptr, plain));
    EXPECT_TRUE(AppendStyleChange(out, sgrOnly, TerminalPalette::Monochrome, nullptr, plain));
    EXPECT_FALSE(AppendStyleChange(out, boldOnly, TerminalPalette::Monochrome, &plain, bold));
}

}  // namespace
}  // namespace korvel
