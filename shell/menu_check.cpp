#include "shell/menu_check.h"


#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "caller/batch_line.h"
#include "caller/batch_report.h"
#include "caller/contained_line.h"
#include "menu/menu_model.h"
#include "menu/menu_screen.h"
#include "platform/dos_path.h"
#include "platform/posix_drive.h"
#include "platform/text_encoding.h"
#include "popup/help_screen.h"
#include "screen/conversions.h"
#include "shell/launch.h"

namespace korvel {

namespace {

constexpr int kColourSettings = 9;
constexpr int kLastColour = 20;
constexpr int kFewestSettings = 10;
constexpr int kFirstPrintableCode = 32;
constexpr int kDeleteCode = 127;

struct SettingRange {
    int first;
    int last;
    int lowest;
    int highest;
};
// S11 to S20 are read but never used, so any number will do there.
constexpr std::array<SettingRange, 2> kSettingRanges = {{
    {1, kColourSettings, 0, kLastColour},
    {SettingNumber(Setting::FrameStyle), SettingNumber(Setting::FrameStyle), 0, kLastFrameStyle},
}};

// How one line's text is encoded, for telling a file that mixes them: a
// line may mix them itself.
enum class LineEncoding { Ascii, Utf8, Other, Mixed };

LineEncoding EncodingOf(std::string_view line) {
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 0x80) continue;
        if (IsUtf8Text(line)) return LineEncoding::Utf8;
        return HoldsUtf8Cp437Character(line) ? LineEncoding::Mixed : LineEncoding::Other;
    }
    return LineEncoding::Ascii;
}

// How many fields a line has from the delimiter at or after from on: one
// for each delimiter before its last.
int FieldCount(std::string_view line, char delimiter, std::size_t from) {
    const std::size_t last = line.rfind(delimiter);
    int fields = 0;
    for (std::size_t at = line.find(delimiter, from); at != std::string_view::npos && at < last;
         at = line.find(delimiter, at + 1))
        ++fields;
    return fields;
}

// Findings in the order of their lines; on one line, the error that
// stopped the reading comes after what else the line has.
bool ComesBefore(const Finding& a, const Finding& b) {
    if (a.line != b.line) return a.line < b.line;
    return a.severity == Severity::Warning && b.severity == Severity::Error;
}

// A setting written as a number: blanks, a sign, digits, a fraction.
bool IsPlainNumber(std::string_view text) {
    // Blanks are skipped at the front only, so " -3.5" passes and "7 " does not.
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return false;
    if (text[at] == '-' || text[at] == '+') ++at;
    bool digits = false, point = false;
    for (; at < text.size(); ++at) {
        if (text[at] >= '0' && text[at] <= '9') digits = true;
        else if (text[at] == '.' && !point) point = true;
        else return false;
    }
    // A sign or a point alone is no number: "+" and "." get here with digits still false, while
    // "1.2.3" has already failed at its second point.
    return digits;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// DOS batch commands that korvel-batch does not carry out: a line starting
// with one goes to /bin/sh, which looks for a program of that name, unless
// it is written as the shell's own word of that name ("if", "for",
// "shift"), which the shell carries out.
struct UnrunBatchCommand {
    std::string_view name;
    bool shellWord;  // the name in small letters is the shell's own
};
constexpr std::array<UnrunBatchCommand, 6> kUnrunBatchCommands = {{
    {"GOTO", false}, {"IF", true}, {"CALL", false}, {"FOR", true}, {"SHIFT", true}, {"CHOICE", false},
}};

// The DOS batch command korvel-batch does not run that word names, if any.
const UnrunBatchCommand* UnrunBatchCommandOf(std::string_view word) {
    for (const UnrunBatchCommand& command : kUnrunBatchCommands) {
        if (!SameIgnoringCase(word, command.name)) continue;
        const bool small = word.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
        return command.shellWord && small ? nullptr : &command;
    }
    return nullptr;
}

// The command word of a line for the shell: up to a word separator.
std::string_view CommandWord(std::string_view command) {
    std::size_t end = 0;
    while (end < command.size() && !IsWordSeparator(command[end])) ++end;
    return command.substr(0, end);
}

// The menu file a MENU line's arguments name, as korvel takes them: the
// words that are no options make the name, MAIN.KAV when there are none.
std::string MenuFileOfArguments(std::string_view arguments) {
    std::vector<std::string> names;
    for (std::string& word : MenuArguments(arguments))
        if (word.size() < 2 || word.front() != '-') names.push_back(std::move(word));
    std::string tail;
    for (const std::string& name : names) tail += (tail.empty() ? "" : " ") + name;
    return tail.empty() ? kDefaultMenuFile : tail;
}


struct Checker {
    std::string_view file;
    std::string folder;  // where a MENU line's file is looked for
    LineRunner runner = LineRunner::Shell;
    std::vector<Finding> findings;
    LoadedMenu menu;
    std::array<long, kMenuEntries> entryLine{};  // the line that opened each entry
    // The tilde line each explanation line of each entry was last set by.
    std::array<std::array<long, kTildeFields + 1>, kMenuEntries> explanationLine{};
    // Zero means that no such line was met; checkEncoding and checkMenu both rely on it.
    long firstUtf8Line = 0;
    long firstOtherLine = 0;

    void add(long line, Severity severity, const std::string& reason) {
        findings.push_back({severity, line, Diagnostic(file, line, severity, reason)});
    }
    void warn(long line, const std::string& reason) { add(line, Severity::Warning, reason); }

    LineResult checkLine(long number, std::string_view line);
    void checkFields(long number, std::string_view line, char delimiter, std::size_t from);
    void checkPasswordText(long number, std::string_view line);
    void checkEncoding(long number, std::string_view line);
    void noteExplanationLines(long number, std::string_view line);
    void checkMenu();
    void checkSettings();
    void checkTitle();
    void checkSelectionWidths();
    void checkExplanations();
    void checkPasswords();
    void checkSelectionLines();
    void checkCommand(int n, const BatchLine& line);
    void checkMenuLine(int n, const BatchLine& line);
};

void Checker::checkEncoding(long number, std::string_view line) {
    const LineEncoding encoding = EncodingOf(line);
    const bool utf8 = encoding == LineEncoding::Utf8 || encoding == LineEncoding::Mixed;
    const bool other = encoding == LineEncoding::Other || encoding == LineEncoding::Mixed;
    if (utf8 && firstUtf8Line == 0) firstUtf8Line = number;
    if (other && firstOtherLine == 0) firstOtherLine = number;
}

// A tilde line sets its entry's explanation lines from the first on,
// keeping those after them.
void Checker::noteExplanationLines(long number, std::string_view line) {
    if (menu.selectionCount < 0) return;
    const int count = std::min(FieldCount(line, kTilde, 0), kTildeFields);
    auto& lines = explanationLine[static_cast<std::size_t>(menu.selectionCount)];
    std::fill(lines.begin() + 1, lines.begin() + 1 + count, number);
}

// The fields of a line from its first delimiter on: how many there are, and
// text after the last delimiter, which is dropped.
void Checker::checkFields(long number, std::string_view line, char delimiter, std::size_t from) {
    const bool tilde = delimiter == kTilde;
    const std::size_t last = line.rfind(delimiter);
    if (last != std::string_view::npos && last + 1 < line.size())
        warn(number,
             "text after the last " + std::string(1, delimiter) + " is dropped: " + Quoted(line.substr(last + 1)));
    const int fields = FieldCount(line, delimiter, from);
    if (tilde && fields > kTildeFields)
        warn(number, "more than " + std::to_string(kTildeFields) + " explanation lines; the rest are dropped");
    const bool header = !tilde && menu.selectionCount == 0;
    const int commands = fields - 1;
    if (!tilde && !header && commands > kLastCommandField - kFirstCommandField + 1)
        warn(number, "more than " + std::to_string(kLastCommandField - kFirstCommandField + 1) +
                         " commands; the rest are dropped");
}

void Checker::checkPasswordText(long number, std::string_view line) {
    const std::string_view before = line.substr(0, line.find(kCaret));
    if (!before.empty() && !IsPasswordField(before))
        warn(number, "the text before the first ^ is ignored: a password field begins and ends with a digit");
}

LineResult Checker::checkLine(long number, std::string_view line) {
    checkEncoding(number, line);
    const bool tildeLine = !line.empty() && line.front() == kTilde;
    const bool caretLine = line.find(kCaret) != std::string_view::npos;
    if (tildeLine && !caretLine && menu.selectionCount < 0)
        warn(number, "an explanation line before the header belongs to no selection and is ignored");
    const int before = menu.selectionCount;
    const LineResult result = AddMenuLine(menu, line);
    if (result == LineResult::Malformed) {
        add(number, Severity::Error, std::string(MalformedReason(line)));
        return result;
    }
    if (result == LineResult::MenuFull) {
        warn(number, "a selection beyond the 26th is ignored, with every line after it");
        return result;
    }
    if (menu.selectionCount != before) entryLine[static_cast<std::size_t>(menu.selectionCount)] = number;
    if (tildeLine) {
        checkFields(number, line, kTilde, 0);
        noteExplanationLines(number, line);
        return result;
    }
    if (line.front() != kCaret) checkPasswordText(number, line);
    checkFields(number, line, kCaret, line.find(kCaret));
    return result;
}

void Checker::checkSettings() {
    const long line = entryLine[0];
    int present = 0;
    for (int s = 1; s <= kSettings; ++s) {
        const std::string_view field = menu.entries[0].displayFields[s + 1];
        if (!field.empty()) present = s;
    }
    if (present < kFewestSettings)
        warn(line, "the header has " + std::to_string(present) + " settings, fewer than " +
                       std::to_string(kFewestSettings) + "; the missing ones are 0");
    for (int s = 1; s <= std::max(present, kFewestSettings); ++s) {
        const std::string_view field = menu.entries[0].displayFields[s + 1];
        if (s <= present && !IsPlainNumber(field)) {
            warn(line, "setting S" + std::to_string(s) + " " + Quoted(field) + " is not a number; it reads as " +
                           std::to_string(menu.settings[s]));
            continue;
        }
        for (const SettingRange& range : kSettingRanges)
            if (s >= range.first && s <= range.last &&
                (menu.settings[s] < range.lowest || menu.settings[s] > range.highest))
                warn(line, "setting S" + std::to_string(s) + " is " + std::to_string(menu.settings[s]) + ", outside " +
                               std::to_string(range.lowest) + " to " + std::to_string(range.highest));
    }
}

void Checker::checkTitle() {
    const int width = static_cast<int>(menu.title().size());
    if (width == 0) return;
    const int left = CentredColumn(width);
    const int right = left + width - 1;
    // The title covers left to right inclusive. It may start in the first column after the date
    // and end in the last one before the clock.
    if (left < kDateColumn + kDateWidth || right >= kClockColumn)
        warn(entryLine[0],
             "the title is " + std::to_string(width) + " characters wide and runs into the date or the clock");
}

void Checker::checkSelectionWidths() {
    const MenuLayout layout = ComputeLayout(menu.selectionCount);
    // ComputeLayout gives both columns the same position when one column is enough.
    const bool twoColumns = layout.column2 != layout.column1;
    for (int n = 1; n <= menu.selectionCount; ++n) {
        const bool secondColumn = twoColumns && n > layout.rowsInColumn1;
        const int column = secondColumn ? layout.column2 : layout.column1;
        // The first of two columns ends where the second starts; otherwise the right frame is the
        // limit. With columns at 5 and 40, a text in the first has room for 35.
        const int room = (twoColumns && !secondColumn ? layout.column2 : kRightFrameColumn) - column;
        const int width = static_cast<int>(menu.text(n).size());
        if (width > room)
            warn(entryLine[static_cast<std::size_t>(n)],
                 "selection " + std::string(1, SelectionLetter(n)) + "'s text, with its letter, is " +
                     std::to_string(width) + " characters wide; its column has room for " + std::to_string(room));
    }
}

void Checker::checkExplanations() {
    for (int n = 0; n <= menu.selectionCount; ++n) {
        const MenuEntry& entry = menu.entries[static_cast<std::size_t>(n)];
        const auto& lines = explanationLine[static_cast<std::size_t>(n)];
        const std::string whose =
            n == 0 ? std::string("the header") : "selection " + std::string(1, SelectionLetter(n));
        for (int i = 1; i <= kTildeFields; ++i) {
            const std::string_view text = entry.explanationLines[i];
            if (text.empty()) continue;
            const long line = lines[static_cast<std::size_t>(i)];
            if (i > kShownExplanationLines)
                warn(line, whose + "'s explanation line " + std::to_string(i) + " is beyond the " +
                               std::to_string(kShownExplanationLines) + " that F2 shows");
            else if (text.size() > kExplanationWidth)
                warn(line, whose + "'s explanation line " + std::to_string(i) + " is " + std::to_string(text.size()) +
                               " characters wide; F2 shows " + std::to_string(kExplanationWidth));
        }
    }
}

// Typed keys arrive as code page 437 codes; a control code or DEL is a key
// with a meaning of its own, never a character of a password.
void Checker::checkPasswords() {
    for (int n = 0; n <= menu.selectionCount; ++n) {
        const std::string& field = menu.entries[static_cast<std::size_t>(n)].passwordField;
        if (field.empty()) continue;
        for (const char c : DecodePassword(field)) {
            // Without the cast, a signed char would turn codes from 128 up into negative numbers,
            // and they would be reported as control codes.
            const int code = static_cast<unsigned char>(c);
            if (code >= kFirstPrintableCode && code != kDeleteCode) continue;
            warn(entryLine[static_cast<std::size_t>(n)],
                 "the password decodes to a character that cannot be typed (code " + std::to_string(code) + ")");
            break;
        }
    }
}

void Checker::checkMenuLine(int n, const BatchLine& line) {
    if (folder.empty()) return;
    const std::string name = MenuFileOfArguments(line.argument);
    const std::optional<std::string> menuFile = ResolveMenuFileName(DosUpper(name));
    if (!menuFile) return;
    PosixDrive drive("/");
    DosLocation where;
    where.currentDirectory = DosDirectoryOf(drive.root(), folder);
    if (drive.kindOf(drive.resolve(where, *menuFile).hostPath) != EntryKind::File)
        warn(entryLine[static_cast<std::size_t>(n)], "selection " + std::string(1, SelectionLetter(n)) + "'s line " +
                                                         Quoted(line.text) + " names the menu file " + *menuFile +
                                                         ", which is not in this file's folder");
}

void Checker::checkCommand(int n, const BatchLine& line) {
    const long number = entryLine[static_cast<std::size_t>(n)];
    const std::string whose = "selection " + std::string(1, SelectionLetter(n)) + "'s line " + Quoted(line.text);
    if (const UnrunBatchCommand* command = UnrunBatchCommandOf(CommandWord(line.argument)))
        warn(number, whose + " starts with " + std::string(command->name) +
                         ", a DOS batch command that korvel-batch does not run; /bin/sh would look for a program");
    if (runner != LineRunner::Contained) return;
    const std::string refusal = ReadContainedLine(line.argument).refusal;
    if (!refusal.empty()) add(number, Severity::Error, whose + " cannot run contained: " + refusal);
}

// A selection's lines as korvel-batch will carry them out.  A MENU line's
// file is looked for only while no CD or drive change came before it.
void Checker::checkSelectionLines() {
    for (int n = 1; n <= menu.selectionCount; ++n) {
        bool moved = false;
        for (const std::string& text : SelectionCommands(menu.entries[static_cast<std::size_t>(n)])) {
            const BatchLine line = ClassifyBatchLine(text);
            if (line.command == BatchCommand::ChangeDirectory || line.command == BatchCommand::DriveChange)
                moved = true;
            else if (line.command == BatchCommand::StartMenu && !moved)
                checkMenuLine(n, line);
            else if (line.command == BatchCommand::ShellCommand)
                checkCommand(n, line);
        }
    }
}

void Checker::checkMenu() {
    if (firstUtf8Line != 0 && firstUtf8Line == firstOtherLine)
        warn(firstOtherLine, "this line mixes UTF-8 with other bytes; the file is read as code page 437");
    else if (firstUtf8Line != 0 && firstOtherLine != 0)
        warn(firstOtherLine, "this line is not UTF-8 but line " + std::to_string(firstUtf8Line) +
                                 " is; the file mixes encodings and is read as code page 437");
    if (menu.selectionCount < 0) return;
    checkSettings();
    checkTitle();
    checkSelectionWidths();
    checkExplanations();
    checkPasswords();
    checkSelectionLines();
}

}  // namespace

// The menu reads no further than its first error (a file that goes on
// without end is not read to its end here either), or a 27th selection.
// What was read up to there is checked as a whole all the same, so that an
// error never hides the warnings of the lines before it.
std::vector<Finding> CheckMenuSource(std::string_view file, const ByteSource& source, const std::string& folder,
                                     LineRunner runner) {
    Checker checker;
    checker.file = file;
    checker.folder = folder;
    checker.runner = runner;
    LineReader reader;
    std::string_view line;
    for (;;) {
        const ReadStatus status = NextLine(reader, source, line);
        if (status == ReadStatus::End) break;
        if (status == ReadStatus::Failed) {
            checker.add(reader.linesRead + 1, Severity::Error, ReadFailureReason(errno));
            break;
        }
        if (checker.checkLine(reader.linesRead, line) != LineResult::Accepted) break;
    }
    FinishMenu(checker.menu, reader.encoding.IsUtf8());
    checker.checkMenu();
    std::stable_sort(checker.findings.begin(), checker.findings.end(), ComesBefore);
    return checker.findings;
}

// The host folder that holds path, as an absolute path ("" when it cannot
// be told).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char* real = realpath(folder.c_str(), nullptr);
    if (!real) return "";
    const std::string absolute = real;
    std::free(real);
    return absolute;
}

std::vector<Finding> CheckMenuFile(const std::string& path, LineRunner runner) {
    PosixDrive drive("/");
    DriveFile file;
    if (drive.openRead(path, file) != 0) return {{Severity::Error, 0, Diagnostic(path, 0, Severity::Error, file.failure)}};
    std::vector<Finding> findings = CheckMenuSource(path, ReadingFrom(drive, file), FolderOf(path), runner);
    drive.close(file);
    // The menu raises the name it is given to capitals, then opens only names in KAV.
    const std::string name = DosUpper(path.substr(path.find_last_of('/') + 1));
    if (!ResolveMenuFileName(name))
        findings.insert(findings.begin(), {Severity::Warning, 0, Diagnostic(path, 0, Severity::Warning, kNotAMenuFileName)});
    return findings;
}

int CheckMenuFiles(const std::vector<std::string>& paths, LineRunner runner) {
    int status = 0;
    for (const std::string& path : paths) {
        for (const Finding& finding : CheckMenuFile(path, runner)) {
            std::fprintf(stderr, "%s\n", finding.text.c_str());
            if (finding.severity == Severity::Error) status = 1;
        }
    }
    return status;
}

}  // namespace korvel
