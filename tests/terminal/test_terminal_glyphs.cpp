// Code page 437 glyphs on terminals of three character sets: each glyph in
// the locale's own set where it has one, line drawing through the alternate
// set, the nearest ASCII, and "?" only where nothing fits.  First with
// character sets given as functions, then with the C library's real C and
// Latin-1 locales.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/terminal_glyphs.h"
#include "platform/text_encoding.h"

namespace korvel {
namespace {

// ISO 8859-1: the characters up to U+00FF, without the control codes.
std::optional<std::string> Latin1(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0xFF) return std::nullopt;
    return std::string(1, static_cast<char>(c));
}

std::optional<std::string> Ascii(char32_t c) {
    if (c < 0x20 || c >= 0x7F) return std::nullopt;
    return std::string(1, static_cast<char>(c));
}

std::optional<std::string> Utf8(char32_t c) {
    std::string bytes;
    AppendUtf8(bytes, c);
    return bytes;
}

// A terminal whose alternate set draws each letter as itself.
TerminalGlyph AlternateLetter(char letter) {
    TerminalGlyph glyph;
    glyph.bytes[0] = letter;
    glyph.length = 1;
    glyph.alternate = true;
    return glyph;
}

// How a glyph reads in a table: its bytes, with "alt " in front when drawn
// in the alternate set.
std::string Shown(const TerminalGlyph& glyph) {
    return (glyph.alternate ? "alt " : "") + std::string(glyph.bytes.data(), glyph.length);
}

TEST(TerminalGlyphs, EachCodeInTheLocalesOwnSetElseLineDrawingElseNearestAscii) {
    struct Case {
        int code;
        const char* latin1;
        const char* ascii;
        const char* utf8;
    };
    const Case cases[] = {
        {'A', "A", "A", "A"},
        {0, " ", " ", " "},                              // shown as a blank
        {255, " ", " ", " "},
        {130, "\xE9", "e", "\u00E9"},                    // é
        {138, "\xE8", "e", "\u00E8"},                    // è
        {129, "\xFC", "u", "\u00FC"},                    // ü
        {139, "\xEF", "i", "\u00EF"},                    // ï
        {128, "\xC7", "C", "\u00C7"},                    // Ç
        {154, "\xDC", "U", "\u00DC"},                    // Ü
        {164, "\xF1", "n", "\u00F1"},                    // ñ
        {225, "\xDF", "s", "\u00DF"},                    // ß
        {240, "=", "=", "\u2261"},                       // ≡
        {156, "\xA3", "alt }", "\u00A3"},                // £: Latin-1 has it, else the line-drawing pound
        {248, "\xB0", "alt f", "\u00B0"},                // °
        {205, "alt q", "alt q", "\u2550"},               // ═: line drawing stays in the alternate set
        {201, "alt l", "alt l", "\u2554"},               // ╔
        {219, "alt 0", "alt 0", "\u2588"},               // █
        {24, "alt -", "alt -", "\u2191"},                // ↑
        {236, "?", "?", "\u221E"},                       // ∞: nothing fits
        {1, "?", "?", "\u263A"},                         // ☺
        {127, "?", "?", "\u2302"},                       // ⌂
    };
    for (const Case& c : cases) {
        const auto code = static_cast<std::uint8_t>(c.code);
        EXPECT_EQ(Shown(ChooseGlyph(code, Latin1, AlternateLetter)), c.latin1) << c.code;
        EXPECT_EQ(Shown(ChooseGlyph(code, Ascii, AlternateLetter)), c.ascii) << c.code;
        EXPECT_EQ(Shown(ChooseGlyph(code, Utf8, AlternateLetter)), c.utf8) << c.code;
    }
}

// On an ASCII terminal every code is one printable byte, its own or the
// alternate set's; "?" is left only for the glyphs nothing comes near.
TEST(TerminalGlyphs, OnAnAsciiTerminalEveryCodeIsOnePrintableByte) {
    // ☺ ☻ ♥ ♣ ♠ ◘ ◙ ♂ ♀ ♪ ♫ ↕ ¶ § ↨, ⌂, ½ ¼, ∞, ⌠ ⌡, √
    const std::vector<int> nothingNear = {1, 2, 3, 5, 6, 8, 10, 11, 12, 13, 14, 18, 20, 21, 23,
                                          127, 171, 172, 236, 244, 245, 251};
    std::vector<int> questionMarks;
    for (int code = 0; code < 256; ++code) {
        const TerminalGlyph glyph = ChooseGlyph(static_cast<std::uint8_t>(code), Ascii, AlternateLetter);
        ASSERT_EQ(glyph.length, 1) << code;
        const auto byte = static_cast<unsigned char>(glyph.bytes[0]);
        EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << code;
        if (byte == '?' && code != '?' && code != 168) questionMarks.push_back(code);  // 168 is ¿
    }
    EXPECT_EQ(questionMarks, nothingNear);
}

// Every accented letter of code page 437 has a plain letter to stand for it.
TEST(TerminalGlyphs, EveryAccentedLetterHasItsPlainLetter) {
    const std::string letters = "CueaaaaceeeiiiAAEaAooouuyOU";
    for (int code = 128; code <= 154; ++code)
        EXPECT_EQ(Cp437NearestAscii(static_cast<std::uint8_t>(code)), letters[static_cast<std::size_t>(code - 128)])
            << code;
    const std::string more = "aiounN";
    for (int code = 160; code <= 165; ++code)
        EXPECT_EQ(Cp437NearestAscii(static_cast<std::uint8_t>(code)), more[static_cast<std::size_t>(code - 160)])
            << code;
}

// The C library's own locales, set for the test and put back after it.
struct LocaleSet {
    explicit LocaleSet(std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (std::setlocale(LC_CTYPE, name)) {
                active = name;
                break;
            }
    }
    ~LocaleSet() { std::setlocale(LC_CTYPE, "C"); }
    const char* active = nullptr;
};

TEST(TerminalGlyphs, InTheCLocaleAccentedLettersShowAsPlainOnes) {
    const LocaleSet c({"C"});
    ASSERT_TRUE(c.active);
    EXPECT_EQ(CurrentLocaleBytes(U'A'), "A");
    EXPECT_EQ(CurrentLocaleBytes(U'\u00E9'), std::nullopt);
    const std::string title = "Caf\x82 Men\x81 \x8Ale\x8Bve";
    std::string shown;
    for (const char c : title)
        shown += Shown(ChooseGlyph(static_cast<std::uint8_t>(c), CurrentLocaleBytes, AlternateLetter));
    EXPECT_EQ(shown, "Cafe Menu eleive");
    EXPECT_EQ(Shown(ChooseGlyph(205, CurrentLocaleBytes, AlternateLetter)), "alt q");
}

TEST(TerminalGlyphs, InALatin1LocaleAccentedLettersShowAsTheirOwnBytes) {
    const LocaleSet latin1({"en_US.ISO-8859-1", "en_US.iso88591", "de_DE.ISO-8859-1", "fr_FR.ISO-8859-1"});
    if (!latin1.active)
        GTEST_SKIP() << "no Latin-1 locale (en_US.ISO-8859-1); scripts/test.sh generates it when run as root";
    EXPECT_EQ(CurrentLocaleBytes(U'\u00E9'), "\xE9");
    EXPECT_EQ(CurrentLocaleBytes(U'\u2550'), std::nullopt);
    const std::string title = "Caf\x82 Men\x81 \x8Ale\x8Bve \xEC";
    std::string shown;
    for (const char c : title)
        shown += Shown(ChooseGlyph(static_cast<std::uint8_t>(c), CurrentLocaleBytes, AlternateLetter));
    EXPECT_EQ(shown, "Caf\xE9 Men\xFC \xE8le\xEFve ?");
    EXPECT_EQ(Shown(ChooseGlyph(205, CurrentLocaleBytes, AlternateLetter)), "alt q");
}

}  // namespace
}  // namespace korvel
