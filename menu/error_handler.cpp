#include "menu/error_handler.h"

#include <array>
#include <string>

#include "menu/event_log.h"
#include "menu/menu_file.h"
#include "menu/missing_menu.h"
#include "platform/text_colours.h"
#include "screen/console.h"
#include "screen/conversions.h"
#include "screen/system.h"

namespace korvel {

namespace {

constexpr int kMessageRow = 22;
constexpr int kPromptColumn = 26;
constexpr int kMessageColour = colour::kWhite;
constexpr int kClearWidth = 79;
constexpr int kExitTitleRow = 10;
constexpr char kQuote = '"';

struct ErrorMessage {
    int code;
    const char* text;
};

// The errors that can be put right and retried, with their messages; a
// missing file (53) is named in its message and any other error is shown by
// number, and both end the program.
constexpr std::array<ErrorMessage, 6> kErrorMessages = {{
    {dos_error::kDeviceTimeout, "Problem with printer.  Please check and retry..."},
    {dos_error::kDeviceFault, "Problem with printer.  Please check and retry..."},
    {dos_error::kInputPastEnd, "Problem with printer.  Please check and retry..."},
    {dos_error::kOutOfPaper, "Printer is out of paper.  Please load paper and retry....."},
    {dos_error::kPermissionDenied, "Please uncover write protect on disk and retry......."},
    {dos_error::kDiskNotReady, "Please close the cover on the drive door and retry........"},
}};

// Below the thank-you line: what the program is and where it comes from.
constexpr std::array<const char*, 2> kExitNotice = {
    "KORVEL: a full-screen menu shell for text terminals.",
    "Made by the KORVEL developers; its manual is the README that comes with it.",
};

void StartMessage(Pc& pc) {
    Locate(pc, kMessageRow, std::nullopt, false);
    PrintText(pc, "** ERROR ** ");
    SetColor(pc, kMessageColour);
}

// Waits for R or S; returns when R was typed, ends the program on S.  The
// prompt ends its line like the message above it, so R blanks rows 22 and
// 23 from column 1 (all but the last column, so that nothing wraps), and
// the cursor is back in column 1 should the retried step fail again.
void RetryOrStop(Shell& shell) {
    Pc& pc = shell.pc;
    Locate(pc, CursorRow(pc), kPromptColumn);
    PrintText(pc, "PRESS:  R = Retry / S = Stop", true);
    for (;;) {
        const std::string key = ReadKey(pc);
        if (key == "R" || key == "r") break;
        if (key == "S" || key == "s") ShowExitScreen(shell, kExitFailure);
    }
    const int column = CursorColumn(pc);
    for (int row = kMessageRow; row <= kMessageRow + 1; ++row) {
        Locate(pc, row, column);
        PrintText(pc, std::string(kClearWidth, ' '), true);
    }
}

const ErrorMessage* FindMessage(int code) {
    for (const ErrorMessage& message : kErrorMessages)
        if (message.code == code) return &message;
    return nullptr;
}

}  // namespace

void HandleError(Shell& shell) {
    Pc& pc = shell.pc;
    NoteMenuFileFailure(shell);
    if (shell.errorContext == ErrorContext::OpeningMenuFile) {
        shell.errorContext = ErrorContext::None;
        const std::string& why = pc.dos.channel.readFailure;
        LogMenuFileRefused(shell, shell.menuFileName, 0, why.empty() ? kMissingMenuFile : std::string_view(why));
        ShowMissingMenuFile(shell);
    }
    if (shell.errorContext == ErrorContext::MalformedMenuLine) ReportMalformedMenuFile(shell);
    StartMessage(pc);
    const int code = ErrorCode(pc);
    if (const ErrorMessage* message = FindMessage(code)) {
        PrintText(pc, message->text, true);
        RetryOrStop(shell);
        return;
    }
    if (code == dos_error::kFileNotFound) {
        PrintText(pc, std::string("File ") + kQuote + pc.trap.fileName + kQuote +
                          " doesn't exist.  Please check and retry.....", true);
    } else {
        PrintText(pc, "number");
        PrintNumber(pc, code);
        PrintText(pc, "in line number");
        PrintNumber(pc, ErrorLocation(pc));
        PrintText(pc, "!!!!!!", true);
    }
    EndProgram(pc, kExitFailure);
}

void ReportMalformedMenuFile(Shell& shell) {
    StartMessage(shell.pc);
    PrintText(shell.pc, "Problem reading " + shell.menuFileName + " file!");
    EndProgram(shell.pc, kExitFailure);
}

void ShowExitScreen(Shell& shell, int status) {
    Pc& pc = shell.pc;
    ClearScreen(pc);
    const std::string title(kProgramTitle);
    Locate(pc, kExitTitleRow, CentredColumn(static_cast<int>(title.size()) + 21));
    PrintText(pc, std::string("Thank you for using ") + kQuote + title + kQuote + ".", true);
    PrintText(pc, "", true);
    for (const char* line : kExitNotice) {
        const std::string text(line);
        Locate(pc, CursorRow(pc), CentredColumn(static_cast<int>(text.size())));
        PrintText(pc, text, true);
    }
    EndProgram(pc, status);
}

}  // namespace korvel
