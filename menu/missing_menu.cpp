#include "menu/missing_menu.h"

#include "menu/batch_file.h"
#include "menu/error_handler.h"
#include "platform/text_colours.h"
#include "screen/console.h"
#include "screen/conversions.h"
#include "screen/keyboard.h"

namespace korvel {

namespace {

constexpr int kFirstRow = 10;
constexpr int kKeyPromptColumn = 27;
constexpr char kQuote = '"';

void PrintCentred(Pc& pc, int row, int extra, int nameLength, const std::string& text) {
    Locate(pc, row, CentredColumn(nameLength + extra));
    PrintText(pc, text);
}

}  // namespace

void ShowMissingMenuFile(Shell& shell) {
    Pc& pc = shell.pc;
    const std::string& name = shell.menuFileName;
    const int n = static_cast<int>(name.size());
    SetColor(pc, colour::kWhite, colour::kBlack);
    PrintCentred(pc, kFirstRow, 21, n, "File " + name + " does not exist!");
    PrintCentred(pc, kFirstRow + 1, 41, n,
                 std::string("Run ") + kQuote + "MNUEDIT.EXE" + kQuote + " to create " + kQuote + name + kQuote +
                     " then retry.");
    Locate(pc, kFirstRow + 3, kKeyPromptColumn);
    PrintText(pc, "press any key to continue");
    while (!KeyOrPressCame(pc)) {
    }
    SetColor(pc, colour::kWhite, colour::kBlack);
    ClearScreen(pc);
    WriteBatchFile(shell, {"ECHO OFF", "CD\\"});
    ShowExitScreen(shell, kExitBatchWritten);
}

}  // namespace korvel
