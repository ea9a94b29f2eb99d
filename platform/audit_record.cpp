/*
 * Builds one line of the system log and cleans the text that goes into it. AuditLine copies its
 * text, puts the session field first when AuditSessionId finds a usable id, then adds the caller's
 * fields through AppendField, which quotes where needed. AuditLine does not clean anything itself,
 * so callers pass doubtful text through AuditText beforehand. No state is kept between calls; the
 * session id is read from the environment for each line.
 */
#include "platform/audit_record.h"

#include <cstdlib>

#include "platform/code_page_437.h"
#include "platform/text_encoding.h"

namespace korvel {

namespace {

constexpr std::size_t kSessionIdLimit = 64;

// An empty value is quoted too, so that key="" still shows a value after the equals sign.
bool NeedsQuotes(std::string_view value) {
    return value.empty() || value.find_first_of(" \t\"\\=") != std::string_view::npos;
}

std::string FieldValue(std::string_view value) {
    if (!NeedsQuotes(value)) return std::string(value);
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void AppendField(std::string& line, std::string_view key, std::string_view value) {
    line += ' ';
    line += key;
    line += '=';
    line += FieldValue(value);
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The length of the valid UTF-8 sequence at the start of bytes, 0 when
// there is none.
std::size_t Utf8SequenceLength(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || length > bytes.size()) return 0;
    return DecodeUtf8(bytes.substr(0, length)) ? length : 0;
}

}  // namespace

std::string AuditLine(std::string_view text, std::initializer_list<AuditField> fields) {
    std::string line(text);
    const std::string session = AuditSessionId();
    if (!session.empty()) AppendField(line, "session", session);
    for (const AuditField& field : fields) AppendField(line, field.key, field.value);
    return line;
}

std::string AuditText(std::string_view bytes) {
    std::string out;
    std::size_t count = 0;
    while (!bytes.empty()) {
        // Tested before a character is added, so exactly 120 characters pass without dots and only
        // a 121st brings them.
        if (count++ == kAuditTextLimit) {
            out += "...";
            break;
        }
        const std::size_t length = Utf8SequenceLength(bytes);
        const auto decoded = length ? DecodeUtf8(bytes.substr(0, length)) : std::nullopt;
        if (decoded && !IsControl((*decoded)[0])) {
            out += bytes.substr(0, length);
            bytes.remove_prefix(length);
        } else {
            // Only one byte is consumed, so decoding starts afresh at the next. The C1 control
            // U+0085, bytes C2 85, thus becomes two glyphs, for 194 and 133, and counts as two
            // characters.
            const auto code = static_cast<std::uint8_t>(bytes[0]);
            AppendUtf8(out, Cp437Glyph(code));
            bytes.remove_prefix(1);
        }
    }
    return out;
}

std::string AuditSessionId() {
    const char* id = std::getenv(kSessionVariable);
    if (id == nullptr) return {};
    const std::string_view text(id);
    // An id that is too long or holds any other character, capital A to F included, is dropped
    // whole rather than trimmed.
    if (text.empty() || text.size() > kSessionIdLimit ||
        text.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return {};
    return std::string(text);
}

}  // namespace korvel
