#include "caller/batch_text.h"

#include "platform/dos_path.h"

namespace korvel {

namespace {

constexpr char kEndOfText = 0x1A;  // Ctrl+Z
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

std::string DosDirectoryText(char drive, std::string_view dosDirectory) {
    return std::string{DosUpper(drive), ':', '\\'} + DosUpper(std::string(dosDirectory));
}

}  // namespace korvel
