// Code page 437 on the terminal: the glyph of every code, and typed
// characters back to their codes.
#include <gtest/gtest.h>

#include "platform/code_page_437.h"

namespace korvel {
namespace {

// These tests check the code page 437 tables in both directions, and the letters that stand in for
// line-drawing glyphs. The round trip alone would pass with two glyphs swapped in the table, so a
// list of known glyphs is checked as well. Code 0 is left out of the round trip, because the
// character U+0000 must not turn into a code.
TEST(Cp437, EveryCodeComesBackFromItsGlyph) {
    for (int code = 1; code < 256; ++code) {
        const auto back = Cp437FromUnicode(kCp437ToUnicode[code]);
        ASSERT_TRUE(back.has_value()) << code;
        EXPECT_EQ(*back, code);
    }
    EXPECT_FALSE(Cp437FromUnicode(U'\0').has_value());
}

TEST(Cp437, GlyphsAsTheAdapterDrawsThem) {
    const std::pair<int, char32_t> cases[] = {
        {0, U' '},    {255, U' '},  {1, U'☺'},    {3, U'♥'},    {13, U'♪'},   {24, U'↑'},   {27, U'←'},
        {31, U'▼'},   {32, U' '},   {65, U'A'},   {126, U'~'},  {127, U'⌂'},  {128, U'Ç'},  {156, U'£'},
        {176, U'░'},  {177, U'▒'},  {178, U'▓'},  {179, U'│'},  {186, U'║'},  {187, U'╗'},  {196, U'─'},
        {201, U'╔'},  {205, U'═'},  {218, U'┌'},  {219, U'█'},  {220, U'▄'},  {223, U'▀'},  {225, U'ß'},
        {227, U'π'},  {248, U'°'},  {254, U'■'}};
    for (const auto& [code, glyph] : cases)
        EXPECT_EQ(static_cast<unsigned>(Cp437Glyph(static_cast<std::uint8_t>(code))), static_cast<unsigned>(glyph))
            << code;
}

TEST(Cp437, LookAlikesTypedForAGlyph) {
    // Several characters may lead to one code, so the way back need not return what was typed: β
    // gives 225, whose glyph is ß.
    const std::pair<char32_t, int> cases[] = {{U'β', 225}, {U'Ω', 234}, {U'Å', 143}, {U'∅', 237}, {U'∈', 238}};
    for (const auto& [typed, code] : cases) {
        const auto back = Cp437FromUnicode(typed);
        ASSERT_TRUE(back.has_value()) << static_cast<unsigned>(typed);
        EXPECT_EQ(*back, code);
    }
    for (char32_t c : {U'€', U'ő', U'\u2600', U'\U0001F600'})
        EXPECT_FALSE(Cp437FromUnicode(c).has_value()) << static_cast<unsigned>(c);
}

TEST(Cp437, LineDrawingStandIns) {
    // Every box-drawing code has a stand-in, so frames survive a terminal
    // without the glyphs.
    for (int code = 179; code <= 218; ++code)
        EXPECT_NE(Cp437LineDrawingLetter(static_cast<std::uint8_t>(code)), 0) << code;
    const std::pair<int, char> cases[] = {{218, 'l'}, {201, 'l'}, {191, 'k'}, {188, 'j'}, {200, 'm'}, {179, 'x'},
                                          {205, 'q'}, {204, 't'}, {185, 'u'}, {206, 'n'}, {219, '0'}, {177, 'a'}};
    for (const auto& [code, letter] : cases) EXPECT_EQ(Cp437LineDrawingLetter(static_cast<std::uint8_t>(code)), letter);
    for (int code : {0, 32, 65, 130, 255}) EXPECT_EQ(Cp437LineDrawingLetter(static_cast<std::uint8_t>(code)), 0) << code;
}

}  // namespace
}  // namespace korvel
