#include "platform/terminal_glyphs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

#include "platform/code_page_437.h"

namespace korvel {

namespace {

constexpr char kNoGlyph = '?';

struct CodeAscii {
    std::uint8_t code;
    char ascii;
};

// The nearest ASCII of the glyphs that have no line-drawing stand-in, one
// column each.  A table of our own rather than iconv's transliteration:
// that follows the locale's tables (the C locale has none for accented
// letters) and gives texts of several columns ("ss", " 1/2 ").
constexpr std::array<CodeAscii, 70> kNearestAscii = {{
    {9, 'o'},   {15, '*'},  {19, '!'},  {22, '-'},  {28, 'L'},  {29, '-'},              // pictures
    {128, 'C'}, {129, 'u'}, {130, 'e'}, {131, 'a'}, {132, 'a'}, {133, 'a'}, {134, 'a'},  // Ç ü é â ä à å
    {135, 'c'}, {136, 'e'}, {137, 'e'}, {138, 'e'}, {139, 'i'}, {140, 'i'}, {141, 'i'},  // ç ê ë è ï î ì
    {142, 'A'}, {143, 'A'}, {144, 'E'}, {145, 'a'}, {146, 'A'}, {147, 'o'}, {148, 'o'},  // Ä Å É æ Æ ô ö
    {149, 'o'}, {150, 'u'}, {151, 'u'}, {152, 'y'}, {153, 'O'}, {154, 'U'}, {155, 'c'},  // ò û ù ÿ Ö Ü ¢
    {157, 'Y'}, {158, 'P'}, {159, 'f'},                                                  // ¥ ₧ ƒ
    {160, 'a'}, {161, 'i'}, {162, 'o'}, {163, 'u'}, {164, 'n'}, {165, 'N'}, {166, 'a'},  // á í ó ú ñ Ñ ª
    {167, 'o'}, {168, '?'}, {169, '-'}, {170, '-'}, {173, '!'}, {174, '<'}, {175, '>'},  // º ¿ ⌐ ¬ ¡ « »
    {224, 'a'}, {225, 's'}, {226, 'G'}, {228, 'S'}, {229, 's'}, {230, 'u'}, {231, 't'},  // α ß Γ Σ σ µ τ
    {232, 'F'}, {233, 'O'}, {234, 'O'}, {235, 'd'}, {237, 'f'}, {238, 'e'}, {239, 'n'},  // Φ Θ Ω δ φ ε ∩
    {240, '='}, {246, '/'}, {247, '~'}, {252, 'n'}, {253, '2'},                          // ≡ ÷ ≈ ⁿ ²
}};
static_assert(std::none_of(kNearestAscii.begin(), kNearestAscii.end(), [](const CodeAscii& e) { return e.ascii == 0; }),
              "every row of the table is filled in");

TerminalGlyph GlyphOf(std::string_view bytes) {
    TerminalGlyph glyph;
    glyph.length = static_cast<std::uint8_t>(std::min(bytes.size(), glyph.bytes.size()));
    std::copy_n(bytes.begin(), glyph.length, glyph.bytes.begin());
    return glyph;
}

}  // namespace

char Cp437NearestAscii(std::uint8_t code) {
    const auto it = std::find_if(kNearestAscii.begin(), kNearestAscii.end(),
                                 [code](const CodeAscii& entry) { return entry.code == code; });
    return it == kNearestAscii.end() ? 0 : it->ascii;
}

TerminalGlyph ChooseGlyph(std::uint8_t code, const LocaleCharacterBytes& inLocale,
                          const LineDrawingGlyph& lineDrawing) {
    if (const std::optional<std::string> own = inLocale(Cp437Glyph(code));
        own && !own->empty() && own->size() <= TerminalGlyph{}.bytes.size())
        return GlyphOf(*own);
    if (const char letter = Cp437LineDrawingLetter(code)) return lineDrawing(letter);
    const char ascii = Cp437NearestAscii(code);
    return GlyphOf(std::string(1, ascii ? ascii : kNoGlyph));
}

std::optional<std::string> CurrentLocaleBytes(char32_t c) {
    const wchar_t wide = static_cast<wchar_t>(c);
    if (wcwidth(wide) != 1) return std::nullopt;
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, wide, &state);
    if (length == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(bytes, length);
}

}  // namespace korvel
