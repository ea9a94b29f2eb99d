/*
 * Tells UTF-8 from code page 437 and converts between the two. Utf8Scan judges a stream block by
 * block without decoding it, keeping the open sequence in its fields from one Feed to the next.
 * The functions that decode a whole text step through it with DecodeOne, where a length of 0 marks
 * a malformed sequence; each caller then gives up, skips one byte or writes '?'. Scan and decoder
 * share the same tests for lead and following bytes, so they agree on what is valid.
 */
#include "platform/text_encoding.h"

#include <cstdint>
#include <cstring>

#include "platform/code_page_437.h"

namespace korvel {

namespace {

constexpr unsigned char kFirstGlyphCode = 127;
constexpr char kNoGlyph = '?';

// How many continuation bytes follow a lead byte, or -1 when the byte
// cannot start a sequence (a continuation byte, C0, C1 or F5 to FF).
int ContinuationCount(unsigned char lead) {
    if (lead < 0x80) return 0;
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;
}

// Continuation bytes have 10 as their top two bits, which is the range 0x80 to 0xBF.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The second byte's range is narrower after some lead bytes: it rules out
// overlong forms (E0, F0), the UTF-16 surrogates (ED) and code points past
// U+10FFFF (F4).
bool SecondByteFits(unsigned char lead, unsigned char c) {
    switch (lead) {
        case 0xE0: return c >= 0xA0 && c <= 0xBF;
        case 0xED: return c >= 0x80 && c <= 0x9F;
        case 0xF0: return c >= 0x90 && c <= 0xBF;
        case 0xF4: return c >= 0x80 && c <= 0x8F;
        default: return IsContinuation(c);
    }
}

// Decodes the sequence at text[at]; returns its length, or 0 when it is
// malformed.
std::size_t DecodeOne(std::string_view text, std::size_t at, char32_t& c) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int more = ContinuationCount(lead);
    if (more < 0) return 0;
    if (more == 0) {
        c = lead;
        return 1;
    }
    // The last byte of the sequence is text[at + more], so one cut off by the end of the text
    // counts as malformed, and the reads below stay inside it.
    if (at + static_cast<std::size_t>(more) >= text.size()) return 0;
    if (!SecondByteFits(lead, static_cast<unsigned char>(text[at + 1]))) return 0;
    // The mask keeps the lead's own bits: 0x1F, 0x0F or 0x07 for one, two or three bytes to
    // follow. E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
    c = lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
        if (!IsContinuation(next)) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    return static_cast<std::size_t>(more) + 1;
}

// The first byte of 0x80 or above, or end: ASCII needs no check, and a
// menu file is mostly ASCII, so it is passed over eight bytes at a time.
const char* FirstHighByte(const char* from, const char* end) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (end - from >= 8) {
        std::uint64_t word;
        // Copied because from may not be aligned for a 64-bit read. The mask is the same in each
        // byte, so byte order does not matter.
        std::memcpy(&word, from, sizeof word);
        if (word & kHighBits) break;
        from += 8;
    }
    while (from < end && static_cast<unsigned char>(*from) < 0x80) ++from;
    return from;
}

}  // namespace

void Utf8Scan::Feed(std::string_view bytes) {
    const char* end = bytes.data() + bytes.size();
    for (const char* at = bytes.data(); at < end; ++at) {
        if (!valid) return;
        if (pending == 0) {
            // Skipping ASCII is right only between sequences: inside one, an ASCII byte is an
            // error that the test below must see.
            at = FirstHighByte(at, end);
            if (at == end) return;
        }
        const auto c = static_cast<unsigned char>(*at);
        if (pending > 0) {
            // The lead is kept in a field because its second byte may arrive with the next block.
            const bool fits = secondByte ? SecondByteFits(lead, c) : IsContinuation(c);
            if (!fits) {
                valid = false;
                return;
            }
            secondByte = false;
            --pending;
            continue;
        }
        const int more = ContinuationCount(c);
        if (more < 0) {
            valid = false;
            return;
        }
        if (more > 0) {
            multiByte = true;
            pending = more;
            lead = c;
            secondByte = true;
        }
    }
}

bool IsUtf8Text(std::string_view text) {
    Utf8Scan scan;
    scan.Feed(text);
    return scan.IsUtf8();
}

bool HoldsUtf8Cp437Character(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeOne(text, at, c);
        if (length > 1 && Cp437FromUnicode(c)) return true;
        // After a malformed byte the search goes on at the very next one, so in CD C3 A9 the stray
        // CD does not hide the character C3 A9.
        at += length == 0 ? 1 : length;
    }
    return false;
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    std::u32string characters;
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeOne(text, at, c);
        if (length == 0) return std::nullopt;
        characters += c;
        at += length;
    }
    return characters;
}

// The number of bytes follows from the size of c. U+00E9 takes two: 0xC0 | 3 is C3, and 0x80 |
// 0x29 is A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Cp437FromUtf8(std::string_view text) {
    std::string out;
    // Enough for the whole result, since each byte written uses up at least one byte of text.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeOne(text, at, c);
        if (length == 0) {
            out += kNoGlyph;
            ++at;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const auto code = Cp437FromUnicode(c)) {
            out += static_cast<char>(*code);
        } else {
            out += kNoGlyph;
        }
        at += length;
    }
    return out;
}

std::string Utf8FromCp437(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < kFirstGlyphCode)
            out += c;
        else
            AppendUtf8(out, kCp437ToUnicode[code]);
    }
    return out;
}

}  // namespace korvel
