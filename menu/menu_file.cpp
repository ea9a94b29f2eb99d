/*
 * Reads the menu file into shell.menu and decodes its parts. LoadMenuFile passes each line to
 * AddMenuLine, which opens a new entry at each line with a caret and adds explanation lines to the
 * current one; FinishMenu then converts the texts and the settings, which come from entry 0.
 * shell.errorContext tells HandleError which step was under way when a service failed, so it must
 * be set before that step begins.
 */
#include "menu/menu_file.h"

#include "menu/error_handler.h"
#include "menu/operation_numbers.h"
#include "menu/event_log.h"
#include "platform/text_encoding.h"
#include "screen/conversions.h"
#include "screen/system.h"

namespace korvel {

namespace {

constexpr std::string_view kMenuExtension = "KAV";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A password field is kept only when it begins and ends with a digit.
std::string_view KeptPasswordField(std::string_view text) {
    if (!IsPasswordField(text)) return {};
    return text;
}

// The fields between consecutive delimiters, from the delimiter at open on;
// fields beyond the last of the line's kind are dropped.
int CollectFields(std::string_view line, std::size_t open, char delimiter, int most, std::string_view* fields) {
    // Only a closed field counts: "^Edit^CD^" gives "Edit" and "CD", but "^Edit^CD" gives "Edit"
    // alone. An open of npos gives none. The fields are views into line and last no longer than
    // its storage.
    int count = 0;
    while (count < most && open != std::string_view::npos) {
        const std::size_t close = line.find(delimiter, open + 1);
        if (close == std::string_view::npos) break;
        fields[count++] = line.substr(open + 1, close - open - 1);
        open = close;
    }
    return count;
}

void StoreExplanations(MenuEntry& entry, std::string_view line) {
    std::string_view fields[kTildeFields];
    const int count = CollectFields(line, 0, kTilde, kTildeFields, fields);
    entry.explanationLines.setLeading(fields, count);
}

// A selection's text gets its letter in front, "(A) ", written with it.
void StoreDisplayFields(LoadedMenu& menu, MenuEntry& entry, std::string_view line, std::size_t from) {
    std::string_view fields[kCaretFields];
    const int count = CollectFields(line, line.find(kCaret, from), kCaret, kCaretFields, fields);
    const int n = menu.selectionCount;
    char prefix[] = {'(', SelectionLetter(n), ')', ' '};
    // Entry 0 holds the settings and gets no letter, and neither does an empty text, which would
    // otherwise show as a bare "(A) ".
    const bool lettered = n >= 1 && count >= 1 && !fields[0].empty();
    const std::string_view letter = lettered ? std::string_view(prefix, sizeof prefix) : std::string_view();
    entry.displayFields.setLeading(fields, count, letter);
}

// A UTF-8 file's texts as the code page 437 codes the screen shows.
template <int N>
void ConvertField(FieldLine<N>& line, int k) {
    if (IsUtf8Text(line[k])) line.set(k, Cp437FromUtf8(line[k]));
}

// Of the display fields only the text is converted; the others keep the file's bytes. Each text is
// tested on its own, so one that is not UTF-8 stays as it was.
void ConvertTextsFromUtf8(LoadedMenu& menu) {
    for (MenuEntry& entry : menu.entries) {
        ConvertField(entry.displayFields, kTextField);
        for (int i = 1; i <= kTildeFields; ++i) ConvertField(entry.explanationLines, i);
        if (IsUtf8Text(entry.passwordField)) entry.passwordField = Cp437FromUtf8(entry.passwordField);
    }
    menu.utf8 = true;
}

}  // namespace

std::optional<std::string> ResolveMenuFileName(const std::string& commandTail) {
    const std::string name = commandTail.empty() ? kDefaultMenuFile : commandTail;
    // The comparison is exact: MAIN.KAV is kept, while main.kav gives nullopt.
    if (name.size() < kMenuExtension.size() || name.substr(name.size() - kMenuExtension.size()) != kMenuExtension)
        return std::nullopt;
    return name;
}

bool IsPasswordField(std::string_view text) {
    return !text.empty() && IsDigit(text.front()) && IsDigit(text.back());
}

LineResult AddMenuLine(LoadedMenu& menu, std::string_view line) {
    const bool hasCaret = line.find(kCaret) != std::string_view::npos;
    const bool startsWithDelimiter = !line.empty() && (line.front() == kCaret || line.front() == kTilde);
    if (!hasCaret && !startsWithDelimiter) return LineResult::Malformed;
    if (hasCaret) {
        // Tested before the count goes up, so that selectionCount never passes kMaxSelections as
        // the index of an entry.
        if (menu.selectionCount == kMaxSelections) return LineResult::MenuFull;
        ++menu.selectionCount;
    }
    // Tilde lines before the first caret line belong to no entry.
    if (menu.selectionCount < 0) return LineResult::Accepted;
    MenuEntry& entry = menu.entries[menu.selectionCount];
    // A line that starts with a tilde but also holds a caret has already opened a new entry above,
    // and its explanations go to that one.
    if (startsWithDelimiter && line.front() == kTilde) {
        StoreExplanations(entry, line);
        return LineResult::Accepted;
    }
    std::size_t from = 0;
    if (!startsWithDelimiter) {
        from = line.find(kCaret);
        // What stands before the first caret is the password field: "1Mno2^Edit^" gives "1Mno2"
        // and the text "Edit".
        entry.passwordField = KeptPasswordField(line.substr(0, from));
    }
    StoreDisplayFields(menu, entry, line, from);
    return LineResult::Accepted;
}

std::string_view MalformedReason(std::string_view line) {
    return line.empty() ? "empty line" : "a line that neither starts with ^ or ~ nor holds a ^";
}

std::string Diagnostic(std::string_view file, long line, Severity severity, std::string_view reason) {
    // Gives for example "MAIN.KAV:12: error: empty line"; a line of 0 leaves the number out.
    std::string text(file);
    if (line > 0) text += ':' + std::to_string(line);
    text += severity == Severity::Error ? ": error: " : ": warning: ";
    text += reason;
    return text;
}

void ConvertSettings(LoadedMenu& menu) {
    // Setting s is read from display field s + 1, so setting 1 comes from field 2.
    for (int s = 1; s <= kSettings; ++s)
        menu.settings[s] = static_cast<int>(RoundHalfEven(TextNumber(menu.entries[0].displayFields[s + 1])));
}

std::string DecodePassword(std::string_view field) {
    if (field.size() < 2) return {};
    // The first and last digits are the tens and units of the shift: "1Mno2" has shift 12, and
    // "Mno" less 12 each is "Abc". The field must have passed IsPasswordField; a single digit
    // passes it too but has no password in it and returned empty above.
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

void FinishMenu(LoadedMenu& menu, bool utf8) {
    if (utf8) ConvertTextsFromUtf8(menu);
    ConvertSettings(menu);
}

void NoteMenuFileFailure(Shell& shell) {
    const FileChannel& channel = shell.pc.dos.channel;
    if (channel.readFailure.empty()) return;
    const bool reading = shell.errorContext == ErrorContext::ReadingMenuFile;
    if (!reading && shell.errorContext != ErrorContext::OpeningMenuFile) return;
    shell.endDiagnostic = Diagnostic(shell.menuFileName, reading ? channel.input.linesRead + 1 : 0, Severity::Error,
                                     channel.readFailure);
}

void LoadMenuFile(Shell& shell) {
    Pc& pc = shell.pc;
    shell.menu.clear();
    // Set before the open, because HandleError shows the missing-menu screen only in this context.
    shell.errorContext = ErrorContext::OpeningMenuFile;
    OpenFile(pc, shell.menuFileName, 'I', operation::kOpenMenuFile);
    shell.errorContext = ErrorContext::ReadingMenuFile;
    while (!AtEndOfFile(pc)) {
        const std::string_view line = ReadLine(pc, operation::kReadMenuLine);
        const LineResult result = AddMenuLine(shell.menu, line);
        // A full menu is no error: the rest of the file is not read, so a malformed line there
        // goes unreported.
        if (result == LineResult::MenuFull) break;
        if (result == LineResult::Malformed) {
            const long lineNumber = pc.dos.channel.input.linesRead;
            // The log line and the diagnostic must come first, since ReportMalformedMenuFile ends
            // the program.
            LogMenuFileRefused(shell, shell.menuFileName, lineNumber, MalformedReason(line));
            shell.endDiagnostic = Diagnostic(shell.menuFileName, lineNumber, Severity::Error, MalformedReason(line));
            shell.errorContext = ErrorContext::MalformedMenuLine;
            ReportMalformedMenuFile(shell);
        }
    }
    shell.errorContext = ErrorContext::None;
    // A read that failed and was retried leaves nothing to report.
    shell.endDiagnostic.clear();
    // The encoding belongs to the channel's input, so it is taken before the file is closed.
    const bool utf8 = pc.dos.channel.input.encoding.IsUtf8();
    CloseFiles(pc, operation::kCloseMenuFile);
    FinishMenu(shell.menu, utf8);
}

}  // namespace korvel
