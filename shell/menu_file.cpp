/*
 * Turns the lines of a menu file into a LoadedMenu. LoadMenuFile resets the model, then passes it
 * line by line through AddMenuLine, which uses selectionCount as its cursor: a line with a caret
 * opens the next entry, and a tilde line without one fills the entry already open. The header's
 * fields become numeric settings once reading is over. Password fields stay scrambled in the model
 * until DecodePassword is called on one.
 */
#include "shell/menu_file.h"

#include "screen/conversions.h"
#include "screen/system.h"
#include "shell/error_handler.h"

namespace korvel {

namespace {

constexpr std::string_view kMenuExtension = "KAV";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A password field is kept only when it begins and ends with a digit.
std::string KeptPasswordField(std::string_view text) {
    // A single digit passes, being both first and last. DecodePassword reads both ends as digits
    // and relies on this check.
    if (text.empty() || !IsDigit(text.front()) || !IsDigit(text.back())) return {};
    return std::string(text);
}

// Stores the fields between consecutive delimiters, from field 1 on; fields
// beyond the last slot are dropped.
template <std::size_t N>
void ScanFields(std::string_view line, std::size_t from, char delimiter, std::array<std::string, N>& fields) {
    // Text after the last delimiter is not stored: "^Games^DIR^x" gives field 1 "Games" and field
    // 2 "DIR".
    std::size_t open = line.find(delimiter, from);
    for (std::size_t k = 1; open != std::string_view::npos; ++k) {
        const std::size_t close = line.find(delimiter, open + 1);
        if (close == std::string_view::npos) break;
        if (k < N) fields[k] = std::string(line.substr(open + 1, close - open - 1));
        open = close;
    }
}

void AddLetterPrefix(LoadedMenu& menu) {
    const int n = menu.selectionCount;
    std::string& text = menu.entries[n].displayFields[kTextField];
    // Selection 3 with the text "Games" becomes "(C) Games"; the header's title gets no letter.
    if (n >= 1 && !text.empty()) text = std::string("(") + SelectionLetter(n) + ") " + text;
}

}  // namespace

std::optional<std::string> ResolveMenuFileName(const std::string& commandTail) {
    const std::string name = commandTail.empty() ? kDefaultMenuFile : commandTail;
    // The comparison is case-sensitive and asks for no dot: "MYKAV" passes, "menu.kav" does not.
    if (name.size() < kMenuExtension.size() || name.substr(name.size() - kMenuExtension.size()) != kMenuExtension)
        return std::nullopt;
    return name;
}

LineResult AddMenuLine(LoadedMenu& menu, std::string_view line) {
    const bool hasCaret = line.find(kCaret) != std::string_view::npos;
    const bool startsWithDelimiter = !line.empty() && (line.front() == kCaret || line.front() == kTilde);
    if (!hasCaret && !startsWithDelimiter) return LineResult::Malformed;
    if (hasCaret) {
        // Tested before the count moves, so a 27th selection leaves the 26 loaded ones untouched.
        if (menu.selectionCount == kMaxSelections) return LineResult::MenuFull;
        ++menu.selectionCount;
    }
    // Tilde lines before the first caret line belong to no entry.
    if (menu.selectionCount < 0) return LineResult::Accepted;
    MenuEntry& entry = menu.entries[menu.selectionCount];
    if (startsWithDelimiter && line.front() == kTilde) {
        ScanFields(line, 0, kTilde, entry.explanationLines);
        return LineResult::Accepted;
    }
    std::size_t from = 0;
    if (!startsWithDelimiter) {
        // In "4x7^Games^" the password field is "4x7", and the scan starts at the caret after it.
        from = line.find(kCaret);
        entry.passwordField = KeptPasswordField(line.substr(0, from));
    }
    ScanFields(line, from, kCaret, entry.displayFields);
    AddLetterPrefix(menu);
    return LineResult::Accepted;
}

void ConvertSettings(LoadedMenu& menu) {
    // Header field 1 is the title, so the settings sit one field higher: S1 in field 2, S20 in
    // field 21.
    for (int s = 1; s <= kSettings; ++s)
        menu.settings[s] = static_cast<int>(RoundHalfEven(TextNumber(menu.entries[0].displayFields[s + 1])));
}

std::string DecodePassword(std::string_view field) {
    if (field.size() < 2) return {};
    // For "1M2" the shift is 12, and 'M' (77) becomes 'A' (65).
    const int shift = 10 * (field.front() - '0') + (field.back() - '0');
    // Room for all of it at once: a string that grows leaves copies of the
    // clear text behind in the storage it gives back, where nothing wipes them.
    std::string clear;
    clear.reserve(field.size() - 2);
    for (char c : field.substr(1, field.size() - 2)) clear += static_cast<char>(static_cast<unsigned char>(c) - shift);
    return clear;
}

void SanitiseField(std::string& text) {
    for (char& c : text)
        if (c == kCaret || c == kTilde) c = kSanitisedDelimiter;
}

void LoadMenuFile(Shell& shell) {
    Pc& pc = shell.pc;
    shell.menu = LoadedMenu{};
    shell.errorContext = ErrorContext::OpeningMenuFile;
    OpenFile(pc, shell.menuFileName, 'I');
    shell.errorContext = ErrorContext::None;
    while (!AtEndOfFile(pc)) {
        const LineResult result = AddMenuLine(shell.menu, ReadLine(pc));
        // A full menu is no error: the selections read so far are kept and the settings still
        // converted.
        if (result == LineResult::MenuFull) break;
        if (result == LineResult::Malformed) {
            shell.errorContext = ErrorContext::MalformedMenuLine;
            ReportMalformedMenuFile(shell);
        }
    }
    CloseFiles(pc);
    ConvertSettings(shell.menu);
}

}  // namespace korvel
