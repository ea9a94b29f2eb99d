#include "platform/code_page_437.h"

#include <algorithm>
#include <utility>

namespace korvel {

namespace {

// Code page 437 as the IBM PC character generator draws it.
constexpr std::array<char32_t, 256> kTable = {
    // 0-31: blank, then the pictures of the control codes.
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 32-126: ASCII; 127 the house.
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 128-175: accented letters, currency, punctuation.
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 176-223: shades, box drawing, blocks.
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 224-255: Greek letters and mathematical signs; 255 the no-break space.
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct UnicodeCode {
    char32_t unicode;
    std::uint8_t code;
};

// Characters a keyboard or an input method may send for a code's glyph.
constexpr std::array<UnicodeCode, 6> kLookAlikes = {{
    {0x03B2, 225},  // Greek small beta for the sharp s
    {0x2126, 234},  // ohm sign for capital omega
    {0x212B, 143},  // angstrom sign for A with ring
    {0x2205, 237},  // empty set for phi
    {0x2208, 238},  // element of for epsilon
    {0x220E, 254},  // end of proof for the black square
}};

constexpr std::size_t kReverseSize = 255 + kLookAlikes.size();

// Unicode to code, sorted by Unicode for a binary search.  Code 0 is left
// out: typing it is a key, not a character.
constexpr std::array<UnicodeCode, kReverseSize> MakeReverse() {
    std::array<UnicodeCode, kReverseSize> reverse{};
    std::size_t n = 0;
    for (int code = 1; code < 256; ++code) reverse[n++] = {kTable[code], static_cast<std::uint8_t>(code)};
    for (const UnicodeCode& alike : kLookAlikes) reverse[n++] = alike;
    std::sort(reverse.begin(), reverse.end(),
              [](const UnicodeCode& a, const UnicodeCode& b) { return a.unicode < b.unicode; });
    return reverse;
}

constexpr std::array<UnicodeCode, kReverseSize> kReverse = MakeReverse();

constexpr bool AllDistinct() {
    for (std::size_t i = 1; i < kReverse.size(); ++i)
        if (kReverse[i - 1].unicode == kReverse[i].unicode) return false;
    return true;
}
static_assert(AllDistinct(), "every Unicode character stands for one code at most");

struct CodeLetter {
    std::uint8_t code;
    char letter;
};

// Line drawing stand-ins: double and mixed lines are drawn as single ones.
constexpr std::array<CodeLetter, 67> kLineDrawing = {{
    {179, 'x'}, {186, 'x'}, {196, 'q'}, {205, 'q'},                // edges
    {218, 'l'}, {201, 'l'}, {213, 'l'}, {214, 'l'},                // top-left corners
    {191, 'k'}, {187, 'k'}, {184, 'k'}, {183, 'k'},                // top-right corners
    {192, 'm'}, {200, 'm'}, {212, 'm'}, {211, 'm'},                // bottom-left corners
    {217, 'j'}, {188, 'j'}, {190, 'j'}, {189, 'j'},                // bottom-right corners
    {195, 't'}, {204, 't'}, {198, 't'}, {199, 't'},                // tees pointing right
    {180, 'u'}, {185, 'u'}, {181, 'u'}, {182, 'u'},                // tees pointing left
    {193, 'v'}, {202, 'v'}, {207, 'v'}, {208, 'v'},                // tees pointing up
    {194, 'w'}, {203, 'w'}, {209, 'w'}, {210, 'w'},                // tees pointing down
    {197, 'n'}, {206, 'n'}, {215, 'n'}, {216, 'n'},                // crossings
    {176, 'h'}, {177, 'a'}, {178, 'a'},                            // shades
    {219, '0'}, {220, '0'}, {221, '0'}, {222, '0'}, {223, '0'}, {254, '0'},  // blocks
    {24, '-'},  {30, '-'},  {25, '.'},  {31, '.'},                 // up, down
    {26, '+'},  {16, '+'},  {27, ','},  {17, ','},                 // right, left
    {4, '`'},   {7, '~'},   {249, '~'}, {250, '~'},                // diamond, bullets
    {248, 'f'}, {241, 'g'}, {243, 'y'}, {242, 'z'}, {227, '{'}, {156, '}'},  // signs
}};

}  // namespace

const std::array<char32_t, 256> kCp437ToUnicode = kTable;

char32_t Cp437Glyph(std::uint8_t code) {
    if (code == 0 || code == 255) return U' ';
    return kTable[code];
}

std::optional<std::uint8_t> Cp437FromUnicode(char32_t c) {
    const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), c,
                                     [](const UnicodeCode& entry, char32_t key) { return entry.unicode < key; });
    if (it == kReverse.end() || it->unicode != c) return std::nullopt;
    return it->code;
}

char Cp437LineDrawingLetter(std::uint8_t code) {
    const auto it = std::find_if(kLineDrawing.begin(), kLineDrawing.end(),
                                 [code](const CodeLetter& entry) { return entry.code == code; });
    return it == kLineDrawing.end() ? 0 : it->letter;
}

}  // namespace korvel
