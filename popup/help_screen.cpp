#include "popup/help_screen.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "menu/blanking.h"
#include "menu/menu_screen.h"
#include "platform/host.h"
#include "popup/popup_window.h"
#include "popup/window_colours.h"
#include "screen/console.h"
#include "screen/direct_video.h"
#include "screen/saved_screen.h"
#include "screen/keyboard.h"

namespace korvel {

namespace {

constexpr int kHelpEntry = 0;
constexpr int kHelpLines = 10;

// Explanation lines 1 to 10 of the header entry on every opening.  Line 3
// ends in the Enter-key symbol, codes 17 and 217.
constexpr std::array<std::string_view, kHelpLines> kHelpText = {
    "Make your selection by:",
    "",
    "   * using the cursor keys to highlight your choice then pressing \x11\xD9,",
    "   * pressing the identifying <letter> of the desired selection.",
    "",
    "F1 = Displays this help screen.",
    "F2 = Displays an explanation of the highlighted item.",
    "F3 = Displays Calendar",
    "F4 = Quick setup to add new options to any menu.",
    "Esc = Clears this screen and returns to the menu.",
};
constexpr int kQuickSetupHelpLine = 9;

// The window's interior: rows 4 to 21, columns 2 to 79; explanation line i
// stands on row i + 3.
constexpr int kTopRow = 4;
constexpr int kBottomRow = kTopRow + kShownExplanationLines - 1;
constexpr int kLeftColumn = 2;
constexpr int kRightColumn = 79;
constexpr int kFirstLineRow = kTopRow - 1;  // row of line i is i + this
constexpr int kDoubleBorder = 2;

constexpr std::string_view kNoComments = "NO COMMENTS FOR THIS SELECTION";
constexpr int kNoCommentsRow = 5;
constexpr int kNoCommentsColumn = 3;
constexpr std::string_view kPressAnyKey = "press any key to continue";
constexpr int kPressAnyKeyRow = 22;  // on the bottom border
constexpr int kPressAnyKeyColumn = 27;

std::string WindowTitle(const LoadedMenu& menu, int selection) {
    if (selection == kHelpEntry) return " HELP SCREEN ";
    return " Explanation for " + std::string(menu.text(selection)) + " ";
}

// Without Quick Setup (--no-setup) the line of F4 stays empty.
void StoreHelpText(Shell& shell) {
    auto& lines = shell.menu.entries[kHelpEntry].explanationLines;
    lines.setLeading(kHelpText.data(), kHelpLines);
    if (!shell.options.quickSetup) lines.set(kQuickSetupHelpLine, "");
}

void OpenWindow(Pc& pc, const WindowColours& colours, std::string title) {
    PopupWindow(pc, {.top = kTopRow,
                     .left = kLeftColumn,
                     .bottom = kBottomRow,
                     .right = kRightColumn,
                     .style = kDoubleBorder,
                     .foreground = colours.foreground,
                     .background = colours.background,
                     .titleColour = colours.foreground,
                     .title = std::move(title)});
}

// Writes the entry's non-empty lines, each cut to the window's width, and
// tells whether there was any.
bool WriteLines(Pc& pc, const MenuEntry& entry) {
    bool any = false;
    for (int row = kTopRow; row <= kBottomRow; ++row) {
        const std::string_view line = entry.explanationLines[row - kFirstLineRow];
        if (line.empty()) continue;
        Locate(pc, row, kLeftColumn, false);
        PrintText(pc, line.substr(0, kExplanationWidth));
        any = true;
    }
    return any;
}

void DrawScreen(Shell& shell, int selection) {
    Pc& pc = shell.pc;
    const WindowColours colours = WindowColoursFor(shell.menu);
    OpenWindow(pc, colours, WindowTitle(shell.menu, selection));
    SetColor(pc, colours.foreground, colours.background);
    if (!WriteLines(pc, shell.menu.entries[selection])) {
        Locate(pc, kNoCommentsRow, kNoCommentsColumn, false);
        PrintText(pc, kNoComments);
    }
    Locate(pc, kPressAnyKeyRow, kPressAnyKeyColumn, false);
    PrintText(pc, kPressAnyKey);
}

// Polls until a key or a click comes or the blanking time is over, keeping
// the clock and indicators below the window running.  The blanking time closes
// the window instead of blanking the screen, so the menu's idle step,
// which would blank it, is not used here.
void WaitForKeyOrBlanking(Shell& shell) {
    for (;;) {
        if (KeyOrPressCame(shell.pc)) return;
        const LocalTime now = shell.pc.host.now();
        if (BlankTimeReached(shell, now)) return;
        DrawIdleInfo(shell, now);
    }
}

}  // namespace

void ShowExplanation(Shell& shell, int selection) {
    if (selection < kHelpEntry || selection > kMaxSelections) return;
    const SavedScreen menuScreen(shell.pc, shell.menuImage);
    StoreHelpText(shell);
    ResetBlankTimer(shell);
    DrawScreen(shell, selection);
    WaitForKeyOrBlanking(shell);
    ResetBlankTimer(shell);
}

}  // namespace korvel
