/*
 * Splits a batch file's bytes into lines and prepares text for a terminal. IsUtf8Text checks the
 * bytes against a table of lead bytes, and its answer tells a caller whether the text still needs
 * Utf8FromCp437, which maps each high code to a glyph and encodes it with AppendUtf8. The
 * functions share no state, so they can be called in any order.
 */
#include "caller/batch_text.h"

#include <cstdint>

#include "platform/dos_path.h"
#include "platform/terminal_cp437.h"

namespace korvel {

namespace {

constexpr char kEndOfText = 0x1A;  // Ctrl+Z
constexpr unsigned char kFirstGlyphCode = 127;

// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t c) {
    // Each byte after the first carries six bits: U+2588 becomes E2 96 88.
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

// The bytes that start a UTF-8 sequence, its length, and the range its
// second byte must fall in: that range rules out overlong forms, surrogates
// and values past U+10FFFF.
struct Utf8Lead {
    unsigned char first, last;
    unsigned char secondLow, secondHigh;
    int length;
};
constexpr Utf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
    {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
    {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};

// The length of the valid sequence at text[i], 0 when there is none.
int Utf8SequenceLength(std::string_view text, std::size_t i) {
    // char may be signed; without the cast, bytes from 0x80 up would compare as negative.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    for (const Utf8Lead& lead : kUtf8Leads) {
        if (byte(i) < lead.first || byte(i) > lead.last) continue;
        // The length test comes first, so a sequence cut off by the end of the text is not read
        // past it. E0 80 80 fails here, as 80 is below A0.
        if (i + lead.length > text.size() || byte(i + 1) < lead.secondLow || byte(i + 1) > lead.secondHigh) return 0;
        for (int k = 2; k < lead.length; ++k)
            if ((byte(i + k) & 0xC0) != 0x80) return 0;
        return lead.length;
    }
    // A continuation byte on its own, C0, C1 and F5 to FF match no row.
    return 0;
}

}  // namespace

bool IsUtf8Text(std::string_view text) {
    bool multiByte = false;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const int length = Utf8SequenceLength(text, i);
        if (length == 0) return false;
        multiByte = true;
        i += length;
    }
    return multiByte;
}

std::vector<std::string> BatchFileLines(std::string_view bytes) {
    if (const auto end = bytes.find(kEndOfText); end != std::string_view::npos) bytes = bytes.substr(0, end);
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // CR LF counts as one end; LF CR counts as two, with an empty line between.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        lines.push_back(std::move(line));
        // A moved-from string has no specified content, so this makes the next line start empty.
        line.clear();
    }
    // Text that closes with a line end adds no empty last line.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string Utf8FromCp437(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < kFirstGlyphCode)
            out += c;
        else
            AppendUtf8(out, Cp437Glyph(static_cast<std::uint8_t>(code)));
    }
    return out;
}

// An empty dosDirectory, the root, gives "C:\" for drive C.
std::string DosDirectoryText(char drive, std::string_view dosDirectory) {
    return std::string{DosUpper(drive), ':', '\\'} + DosUpper(std::string(dosDirectory));
}

}  // namespace korvel
