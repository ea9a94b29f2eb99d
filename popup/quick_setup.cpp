#include "popup/quick_setup.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "menu/event_log.h"
#include "menu/menu_file.h"
#include "menu/menu_screen.h"
#include "menu/operation_numbers.h"
#include "platform/bios_keys.h"
#include "platform/text_encoding.h"
#include "popup/field_splitter.h"
#include "popup/file_list_window.h"
#include "popup/popup_window.h"
#include "popup/window_colours.h"
#include "screen/console.h"
#include "screen/direct_video.h"
#include "screen/dos_file_system.h"
#include "screen/flags.h"
#include "screen/line_editor.h"
#include "screen/saved_screen.h"
#include "screen/string_records.h"
#include "screen/system.h"

namespace korvel {

namespace {

constexpr int kPage = 0;
constexpr int kFast = 0;
constexpr int kSingleLine = 1;
constexpr int kDoubleLine = 2;
constexpr int kNoTitleColour = 0;

// The main window and the texts around the fields.
constexpr int kMainTop = 5, kMainLeft = 2, kMainBottom = 21, kMainRight = 79;
constexpr const char* kMainTitle = " Quick Setup Screen - press Esc to Quit ";
constexpr int kPresentRow = 6, kPresentColumn = 7;
constexpr const char* kPresentLabel = "Present drive\\path is   ";
// The longest present-directory text shown (the label, the drive and a
// directory of 45 characters): its window's interior then ends in column
// 79 and its right border stands in column 80.  A longer directory is cut.
constexpr std::size_t kPresentTextWidth = 72;
constexpr int kInstructionRow = 18, kInstructionColumn = 3;
constexpr std::array<const char*, 2> kInstructions = {
    "Select the `menu file', to which the above information",
    "is to be added to, from the list displayed to the right-->",
};
constexpr int kInstructionBlanks = 70;
constexpr int kChosenLabelRow = 16, kChosenColumn = 7;
constexpr const char* kChosenLabel = "Menu to add to:";
constexpr int kChosenRow = 18;
constexpr int kConfirmRow = 21, kConfirmColumn = 28;
constexpr const char* kConfirmQuestion = "Is this correct  [ Y/N ]";
// The error handler writes its message on row 22 from the cursor's column
// and its Retry/Stop line on the row below; from column 1 the longest
// message fits on its row.
constexpr int kErrorMessageColumn = 1;

// The file-list window of the menu files.
constexpr const char* kMenuFilePattern = "*.KAV";
constexpr int kListTop = 5, kListLeft = 64, kListBottom = 20;
constexpr const char* kListTitle = "MENU FILES";
constexpr int kListHighlightAttr = 15;  // bright white on black
constexpr int kListShadow = -2;         // lower left, dark grey
constexpr int kOrdinaryFiles = 0;
// "C:\": a target path no longer than this names no directory to make.
constexpr std::size_t kDriveRootLength = 3;

// Accepted characters of the three fields.
constexpr int kPathMask = edit_class::kLetters | edit_class::kDigits | edit_class::kOtherPrintable;
constexpr int kDescriptionMask = kPathMask | edit_class::kSpace;
constexpr int kProgramMask = kDescriptionMask | edit_class::kHighCodes;
static_assert(kPathMask == 7 && kDescriptionMask == 39 && kProgramMask == 55);

// One input field: its prompt, its box and what it starts with.
struct SetupField {
    const char* prompt;
    int promptRow, promptColumn;
    int row, column, width;
    const char* defaultText;
    int allowed;
};

constexpr std::array<SetupField, 3> kSetupFields = {{
    {"Enter drive\\path program will be run on:  ", 8, 7, 10, 7, 68, "C:\\lotus", kPathMask},
    {"Enter program description:", 12, 7, 14, 7, 30, "Description", kDescriptionMask},
    {"Enter run program:", 12, 45, 14, 45, 30, "LOTUS", kProgramMask},
}};

// The selection line's fixed parts.
constexpr const char* kEchoOff = "ECHO OFF";
constexpr const char* kChangeDirectory = "CD\\";
constexpr const char* kStartMenu = "MENU ";

// What no part of a line can hold: the line ends, the end-of-text mark and
// the field delimiter.
constexpr std::string_view kLineBreakers = "\r\n\x1A^";
// What CD would read otherwise than as it stands: quotes, "$" (a variable,
// "$(") and the backquote, and the shell's operators, which make the line
// one for the shell.  Control characters are quoted too, and blanks at
// either end, which CD would trim.
constexpr std::string_view kReadByChangeDirectory = "'\"$`;&|<>";
// In double quotes "$", the backquote and the double quote still act.
constexpr std::string_view kActiveInDoubleQuotes = "$`\"";

struct SetupColours {
    int foreground;
    int background;
    int text;  // the attribute of every text and field
};

SetupColours ColoursFor(const LoadedMenu& menu) {
    const WindowColours window = WindowColoursFor(menu);
    SetupColours colours{window.foreground, window.background, 0};
    MakeAttr(colours.foreground, colours.background, colours.text);
    return colours;
}

void OpenBox(Pc& pc, int top, int left, int bottom, int right, int style, const SetupColours& colours,
             int titleColour, std::string title) {
    PopupWindow(pc, {.top = top,
                     .left = left,
                     .bottom = bottom,
                     .right = right,
                     .style = style,
                     .foreground = colours.foreground,
                     .background = colours.background,
                     .titleColour = titleColour,
                     .title = std::move(title),
                     .page = kPage,
                     .fast = kFast});
}

void Print(Pc& pc, const std::string& text, int row, int column, const SetupColours& colours) {
    PrintAt(pc, text, row, column, colours.text, kPage, kFast);
}

// The present drive and directory in a box of its own; a directory too
// long for the screen is cut at the right.
void ShowPresentDirectory(const Shell& shell, const SetupColours& colours) {
    std::string text = kPresentLabel + shell.startDrive + "\\" + shell.startDirectory;
    text.resize(std::min(text.size(), kPresentTextWidth));
    const int last = kPresentColumn + static_cast<int>(text.size());
    OpenBox(shell.pc, kPresentRow, kPresentColumn, kPresentRow, last, kSingleLine, colours, kNoTitleColour, "");
    Print(shell.pc, text, kPresentRow, kPresentColumn, colours);
}

// Shows the field's prompt and box and edits its default.  The value typed,
// carets and tildes replaced, or nothing after Esc.
std::optional<std::string> EditSetupField(Shell& shell, const SetupField& field, const SetupColours& colours) {
    Pc& pc = shell.pc;
    Print(pc, field.prompt, field.promptRow, field.promptColumn, colours);
    std::string text(static_cast<std::size_t>(field.width), ' ');
    const std::string defaultText = field.defaultText;
    text.replace(0, defaultText.size(), defaultText);
    int len = static_cast<int>(defaultText.size());
    OpenBox(pc, field.row, field.column, field.row, field.column + field.width, kSingleLine, colours,
            kNoTitleColour, "");
    Locate(pc, field.row, field.column);
    int exitCode = 0;
    EditField(pc, shell.editorOptions, text, len, field.allowed, 0, colours.text, exitCode);
    SanitiseField(text);
    if (exitCode == edit_exit::kEsc) return std::nullopt;
    return text.substr(0, static_cast<std::size_t>(len));
}

// The menu file picked from the list of *.KAV files, or the empty text.
// The list and its shadow vanish again afterwards.
std::string ChooseMenuFile(Shell& shell, const SetupColours& colours) {
    Pc& pc = shell.pc;
    ScreenImage setupImage{};
    const SavedScreen setupScreen(pc, setupImage);
    return FileListMenu(pc, {.pattern = kMenuFilePattern,
                             .searchAttr = kOrdinaryFiles,
                             .top = kListTop,
                             .left = kListLeft,
                             .bottom = kListBottom,
                             .style = kSingleLine,
                             .windowAttr = MenuAttr(shell.menu, kFrameColours),
                             .entryAttr = AttrOf(colours.background, colours.foreground),
                             .highlightAttr = kListHighlightAttr,
                             .titleColour = colours.background,
                             .title = kListTitle,
                             .shadow = kListShadow,
                             .page = kPage,
                             .fast = kFast});
}

void ShowChosenFile(Pc& pc, const std::string& name, const SetupColours& colours) {
    const std::string blanks(kInstructionBlanks, ' ');
    for (int k = 0; k < static_cast<int>(kInstructions.size()); ++k)
        Print(pc, blanks, kInstructionRow + k, kInstructionColumn, colours);
    Print(pc, kChosenLabel, kChosenLabelRow, kChosenColumn, colours);
    OpenBox(pc, kChosenRow, kChosenColumn, kChosenRow, kChosenColumn + static_cast<int>(name.size()), kSingleLine,
            colours, kNoTitleColour, "");
    Print(pc, name, kChosenRow, kChosenColumn, colours);
}

// The screen with its three fields and the menu file list, up to the
// confirmation question.  Nothing when the user leaves on the way.
std::optional<SetupAnswers> AskAnswers(Shell& shell) {
    Pc& pc = shell.pc;
    const SetupColours colours = ColoursFor(shell.menu);
    OpenBox(pc, kMainTop, kMainLeft, kMainBottom, kMainRight, kDoubleLine, colours, colours.foreground, kMainTitle);
    ShowPresentDirectory(shell, colours);

    // Blank fill, refused keys and a full field ring the bell.
    EditOptions(shell.editorOptions, " ", kFalse, kTrue, kTrue, kFalse);
    std::array<std::string, kSetupFields.size()> values;
    for (std::size_t k = 0; k < kSetupFields.size(); ++k) {
        std::optional<std::string> value = EditSetupField(shell, kSetupFields[k], colours);
        if (!value) return std::nullopt;
        values[k] = *value;
    }
    for (int k = 0; k < static_cast<int>(kInstructions.size()); ++k)
        Print(pc, kInstructions[k], kInstructionRow + k, kInstructionColumn, colours);

    const std::string menuFile = ChooseMenuFile(shell, colours);
    if (menuFile.empty()) return std::nullopt;
    ShowChosenFile(pc, menuFile, colours);
    Print(pc, kConfirmQuestion, kConfirmRow, kConfirmColumn, colours);
    return SetupAnswers{values[0], values[1], values[2], menuFile};
}

enum class Confirmation { Yes, Again, Leave };

// Y, N (either case) or Esc; every other key is ignored without a sound.
Confirmation AwaitConfirmation(Pc& pc) {
    for (;;) {
        const std::string key = ReadKey(pc);
        if (key.size() != 1) continue;
        switch (key[0]) {
            case 'Y':
            case 'y':
                return Confirmation::Yes;
            case 'N':
            case 'n':
                return Confirmation::Again;
            case ascii::kEsc:
                return Confirmation::Leave;
            default:
                break;
        }
    }
}

// Makes every missing level of the path, outermost first, on the path's
// drive, which is current meanwhile.  A path of three characters or fewer,
// or on a drive that does not exist, makes nothing.
void MakeTargetDirectories(Shell& shell, const std::string& path) {
    Pc& pc = shell.pc;
    const std::string drive = path.substr(0, 2);
    int removable = 0;
    int remote = 0;
    int status = drive_status::kMissing;
    DriveInfo(pc, drive, removable, remote, status);
    if (path.size() <= kDriveRootLength || status != drive_status::kPresent) return;

    RunCommand(pc, drive);
    std::vector<std::string> levels;
    int count = 0;
    ParseDelimited(path, "\\", levels, count, trim_mode::kBoth);
    std::string full = levels[1];
    std::string relative;
    for (int i = 2; i <= count; ++i) {
        full += "\\" + levels[static_cast<std::size_t>(i)];
        relative += "\\" + levels[static_cast<std::size_t>(i)];
        int exists = 0;
        DirExists(pc, full, exists);
        if (!exists) MakeDirectory(pc, relative, operation::kMakeProgramFolder);
    }
    RunCommand(pc, shell.startDrive);
}

// Opens the menu file first, to learn its encoding; the directories are
// then made under the names the line gives them, and the line goes in.
// Failures go to the error handler, which retries the failing step; a stop
// leaves the file as it was.
void AppendSelection(Shell& shell, const SetupAnswers& answers) {
    Pc& pc = shell.pc;
    OpenFile(pc, answers.menuFile, 'A', operation::kOpenMenuFileToAppend);
    const LineEncoding encoding = AppendingToUtf8Text(pc) ? LineEncoding::Utf8 : LineEncoding::Cp437;
    MakeTargetDirectories(shell, TypedInEncoding(answers.targetPath, encoding));
    WriteLine(pc, SelectionLine(answers, shell.startDrive, shell.startDirectory, encoding),
              operation::kAppendSelectionLine);
    CloseFiles(pc, operation::kCloseAppendedMenuFile);
    LogQuickSetupAppend(shell, answers.menuFile, answers.description, answers.program, answers.targetPath);
}

// The refusal when the start folder's name cannot be written in the line
// that comes back to it: the Quick Setup window with the present directory
// and the reason, until a key.  Nothing is asked, made or written.
constexpr int kRefusalRow = 9, kRefusalColumn = 7;
constexpr std::array<const char*, 4> kRefusal = {
    "The name of this folder holds a line end, a Ctrl+Z or a caret ^,",
    "which no line of a menu file can hold, so a new selection could not",
    "come back here.  Nothing is added.",
    "Press any key.",
};

void RefuseStartFolder(Shell& shell) {
    Pc& pc = shell.pc;
    const SetupColours colours = ColoursFor(shell.menu);
    OpenBox(pc, kMainTop, kMainLeft, kMainBottom, kMainRight, kDoubleLine, colours, colours.foreground, kMainTitle);
    ShowPresentDirectory(shell, colours);
    for (int k = 0; k < static_cast<int>(kRefusal.size()); ++k)
        Print(pc, kRefusal[k], kRefusalRow + 2 * k, kRefusalColumn, colours);
    Beep(pc);
    while (ReadKey(pc).empty()) {
    }
}

}  // namespace

std::string NormaliseTargetPath(const std::string& path) {
    std::string normalised = path + "   ";
    normalised[1] = ':';
    normalised[2] = '\\';
    return TrimText(normalised, trim_mode::kTrailing);
}

std::string SafeLinePart(std::string text) {
    SanitiseField(text);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < ascii::kSpace) c = kSanitisedDelimiter;
    return text;
}

std::string TypedInEncoding(const std::string& text, LineEncoding encoding) {
    return encoding == LineEncoding::Utf8 ? Utf8FromCp437(text) : text;
}

bool FolderFitsLine(const std::string& directory) {
    return directory.find_first_of(kLineBreakers) == std::string::npos;
}

namespace {

// A control character that the line keeps (the others become code 255).
bool IsKeptControl(char c) {
    return static_cast<unsigned char>(c) < ascii::kSpace && kLineBreakers.find(c) == std::string_view::npos;
}

bool NeedsQuotes(const std::string& path) {
    if (path.empty()) return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return blank(path.front()) || blank(path.back()) || std::any_of(path.begin(), path.end(), IsKeptControl) ||
           path.find_first_of(kReadByChangeDirectory) != std::string::npos;
}

}  // namespace

std::string ChangeDirectoryPath(const std::string& path) {
    if (!NeedsQuotes(path)) return path;
    if (path.find('\'') == std::string::npos) return "'" + path + "'";
    if (path.find_first_of(kActiveInDoubleQuotes) == std::string::npos) return '"' + path + '"';
    std::string word;
    std::size_t from = 0;
    for (std::size_t quote; (quote = path.find('\'', from)) != std::string::npos; from = quote + 1) {
        if (quote > from) word += "'" + path.substr(from, quote - from) + "'";
        word += "\"'\"";
    }
    if (from < path.size()) word += "'" + path.substr(from) + "'";
    return word;
}

namespace {

// Where a part of the line comes from, which decides how it is written:
// typed, or a name from the file system, or the start folder's name, of
// which only what no line can hold is replaced.
enum class PartSource { Typed, FileSystem, Folder };

std::string FolderPart(std::string text) {
    for (char& c : text)
        if (kLineBreakers.find(c) != std::string_view::npos) c = kSanitisedDelimiter;
    return text;
}

// A part from the file system keeps its bytes; only the code 255 put in
// for a delimiter or control character is written in the file's encoding.
std::string FileSystemPart(const std::string& text, const std::string& safe, LineEncoding encoding) {
    if (encoding == LineEncoding::Cp437) return safe;
    const std::string mark = Utf8FromCp437(std::string(1, kSanitisedDelimiter));
    std::string part;
    for (std::size_t k = 0; k < safe.size(); ++k) part += safe[k] == text[k] ? std::string(1, text[k]) : mark;
    return part;
}

std::string EncodedPart(const std::string& text, PartSource source, LineEncoding encoding) {
    switch (source) {
        case PartSource::FileSystem: return FileSystemPart(text, SafeLinePart(text), encoding);
        case PartSource::Folder: return FileSystemPart(text, FolderPart(text), encoding);
        case PartSource::Typed: break;
    }
    return TypedInEncoding(SafeLinePart(text), encoding);
}

}  // namespace

std::string SelectionLine(const SetupAnswers& answers, const std::string& startDrive,
                          const std::string& startDirectory, LineEncoding encoding) {
    using enum PartSource;
    const std::string& target = answers.targetPath;
    const std::string targetDirectory = target.substr(std::min<std::size_t>(3, target.size()));
    const std::array<std::pair<std::string, PartSource>, 8> parts = {{
        {answers.description, Typed},
        {kEchoOff, Typed},
        {(target + " ").substr(0, 2), Typed},
        {kChangeDirectory + ChangeDirectoryPath(targetDirectory) + " ", Typed},
        {answers.program, Typed},
        {startDrive, FileSystem},
        {kChangeDirectory + ChangeDirectoryPath(startDirectory), Folder},
        {kStartMenu + answers.menuFile, FileSystem},
    }};
    std::string line(1, kCaret);
    for (const auto& [text, source] : parts) line += EncodedPart(text, source, encoding) + kCaret;
    return line;
}

namespace {

// The questions, the confirmation and the append, again from the start
// after N.
void AskAndAppend(Shell& shell) {
    for (;;) {
        std::optional<SetupAnswers> answers = AskAnswers(shell);
        if (!answers) return;
        const Confirmation confirmation = AwaitConfirmation(shell.pc);
        if (confirmation == Confirmation::Again) {
            RestoreScreen(shell.pc, shell.menuImage, kPage, kFast);
            continue;
        }
        if (confirmation == Confirmation::Yes) {
            Locate(shell.pc, std::nullopt, kErrorMessageColumn, false);
            answers->targetPath = NormaliseTargetPath(answers->targetPath);
            AppendSelection(shell, *answers);
        }
        return;
    }
}

}  // namespace

void QuickSetup(Shell& shell) {
    Pc& pc = shell.pc;
    const SavedScreen menuScreen(pc, shell.menuImage);
    // The cursor of the menu, put back on leaving even after a restart.
    const int row = CursorRow(pc);
    const int column = CursorColumn(pc);
    if (FolderFitsLine(shell.startDirectory))
        AskAndAppend(shell);
    else
        RefuseStartFolder(shell);
    Locate(pc, row, column, false);
}

}  // namespace korvel
