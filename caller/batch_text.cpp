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

}  // namespace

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
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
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

std::string DosDirectoryText(char drive, std::string_view dosDirectory) {
    return std::string{DosUpper(drive), ':', '\\'} + DosUpper(std::string(dosDirectory));
}

}  // namespace korvel
