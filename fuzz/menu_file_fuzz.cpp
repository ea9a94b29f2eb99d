// The menu file reader and parser.  Input: a menu file's bytes.  Its lines
// are parsed one by one, and the same bytes are loaded from a file on the
// simulation host.  The parsed menu keeps its shape (at most 26 selections,
// no caret inside a field, a letter before each selection's text), the text
// before a line's first caret decodes as a password should; the file
// reader finds the same lines, so it loads the same menu, or it ends the
// program exactly when a line is malformed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_drive.h"
#include "menu/error_handler.h"
#include "menu/menu_file.h"
#include "platform/simulation_host.h"
#include "screen/system.h"

namespace {

using korvel::fuzz::Require;

constexpr char kEndOfText = 0x1A;

// The lines of a menu file: CR LF, a lone CR or a lone LF ends a line and
// Ctrl+Z ends the text.
std::vector<std::string_view> TextLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < bytes.size() && bytes[at] != kEndOfText) {
        const std::size_t end = std::min(bytes.find_first_of(std::string_view("\r\n\x1a", 3), at), bytes.size());
        lines.push_back(bytes.substr(at, end - at));
        at = end;
        if (at < bytes.size() && bytes[at] == '\r') {
            ++at;
            if (at < bytes.size() && bytes[at] == '\n') ++at;
        } else if (at < bytes.size() && bytes[at] == '\n') {
            ++at;
        }
    }
    return lines;
}

struct Parsed {
    korvel::LoadedMenu menu;
    bool malformed = false;
};

Parsed ParseLines(const std::vector<std::string_view>& lines) {
    Parsed parsed;
    for (std::string_view line : lines) {
        const korvel::LineResult result = korvel::AddMenuLine(parsed.menu, line);
        if (result == korvel::LineResult::MenuFull) break;
        if (result == korvel::LineResult::Malformed) {
            parsed.malformed = true;
            break;
        }
    }
    korvel::ConvertSettings(parsed.menu);
    return parsed;
}

void CheckShape(const korvel::LoadedMenu& menu) {
    Require(menu.selectionCount >= -1 && menu.selectionCount <= korvel::kMaxSelections, "at most 26 selections");
    Require(menu.title().find(korvel::kCaret) == std::string_view::npos, "no caret in the title");
    for (int n = 1; n <= menu.selectionCount; ++n) {
        const std::string_view text = menu.text(n);
        Require(text.find(korvel::kCaret) == std::string_view::npos, "no caret in a selection's text");
        const std::string letter = std::string("(") + korvel::SelectionLetter(n) + ") ";
        Require(text.empty() || text.compare(0, letter.size(), letter) == 0, "a text starts with its letter");
    }
}

// A password stored with the digits d1 and d2 (each character raised by the
// shift 10 x d1 + d2) decodes to itself; any field decodes to its length
// less the two digits.
void CheckPassword(std::string_view clear) {
    const int d1 = static_cast<int>(clear.size() % 10);
    const int d2 = static_cast<int>(clear.size() / 10 % 10);
    std::string field(1, static_cast<char>('0' + d1));
    for (char c : clear) field += static_cast<char>(static_cast<unsigned char>(c) + 10 * d1 + d2);
    field += static_cast<char>('0' + d2);
    Require(korvel::DecodePassword(field) == clear, "a stored password decodes to itself");
    Require(korvel::DecodePassword(clear).size() == (clear.size() >= 2 ? clear.size() - 2 : 0),
            "a password is its field less two digits");
}

bool SameMenu(const korvel::LoadedMenu& a, const korvel::LoadedMenu& b) {
    if (a.selectionCount != b.selectionCount || a.title() != b.title()) return false;
    for (int s = 1; s <= korvel::kSettings; ++s)
        if (a.settings[s] != b.settings[s]) return false;
    for (int n = 1; n <= a.selectionCount; ++n)
        if (a.text(n) != b.text(n)) return false;
    return true;
}

struct Loaded {
    korvel::LoadedMenu menu;
    bool ended = false;
};

// Loads the bytes as MAIN.KAV through the program's own file reading.
Loaded LoadFromFile(std::string_view bytes) {
    const std::string root = korvel::fuzz::EmptyDrive();
    std::ofstream(root + "/MAIN.KAV", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    korvel::SimulationHost host(root, korvel::LocalTime{2024, 6, 7, 10, 0, 0, 0});
    korvel::Pc pc(host);
    korvel::Shell shell(pc);
    shell.menuFileName = "MAIN.KAV";
    korvel::SetErrorHandler(pc, [&shell] { korvel::HandleError(shell); });
    Loaded loaded;
    try {
        korvel::LoadMenuFile(shell);
    } catch (const korvel::ProgramEnd& end) {
        Require(end.status == korvel::kExitFailure, "a menu file that cannot be read is a failure");
        loaded.ended = true;
    } catch (const korvel::SimulationStopped&) {
        loaded.ended = true;
    }
    loaded.menu = shell.menu;
    return loaded;
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = TextLines(bytes);
    for (std::string_view line : lines) CheckPassword(line.substr(0, line.find(korvel::kCaret)));
    const Parsed parsed = ParseLines(lines);
    CheckShape(parsed.menu);

    const Loaded loaded = LoadFromFile(bytes);
    if (!loaded.ended) CheckShape(loaded.menu);
    // Text beyond ASCII may be read in another encoding; plain ASCII reads as it is.
    if (!IsAscii(bytes)) return 0;
    Require(loaded.ended == parsed.malformed, "the program ends exactly at a malformed line");
    if (!loaded.ended) Require(SameMenu(loaded.menu, parsed.menu), "the file loads as its lines parse");
    return 0;
}
