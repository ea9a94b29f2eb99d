/*
 * Runs one menu selection: it asks for the selection's password if there is one, hands its
 * commands to the batch file and ends the program. Launch drives the steps and returns only when
 * PasswordAccepted gives false, which leaves the caller to carry on with the menu. The prompt
 * works on fixed cells of the screen, and SelectionCommands yields the lines without touching the
 * shell's state.
 */
#include "shell/launch.h"

#include "menu/event_log.h"
#include "platform/bios_keys.h"
#include "platform/text_colours.h"
#include "screen/console.h"
#include "screen/system.h"
#include "shell/password_check.h"

namespace korvel {

namespace {

constexpr int kPromptRow = 20;
constexpr int kPromptColumn = 28;
// The prompt's 15 characters fill columns 28 to 42 and column 43 stays blank, so eight dots take
// columns 44 to 51, the last that kPromptWidth covers (28 + 24 - 1).
constexpr int kDotsColumn = 44;
constexpr int kPromptWidth = 24;
constexpr int kEscClearWidth = 25;

struct PromptColours {
    int fg;
    int bg;
};

// A menu whose S1 equals S2 would hide the prompt: it is shown black on white.
constexpr PromptColours kPlainPromptColours = {colour::kBlack, colour::kWhite};
constexpr PromptColours kEscClearColours = {colour::kWhite, colour::kBlue};

PromptColours PromptColoursOf(const LoadedMenu& menu) {
    if (menu.setting(Setting::ScreenBackground) == menu.setting(Setting::ClockColour)) return kPlainPromptColours;
    return {menu.setting(Setting::ScreenBackground), menu.setting(Setting::ClockColour)};
}

void BlankPromptArea(Pc& pc, int width, int fg, int bg) {
    Locate(pc, kPromptRow, kPromptColumn);
    SetColor(pc, fg, bg);
    PrintText(pc, std::string(width, ' '));
}

// Asks for the selection's password on row 20; true when it was typed right.
// Every key but Esc and Enter is taken as typed (there is no editing), and
// the eighth character checks at once.
bool PasswordAccepted(Shell& shell, int s) {
    const MenuEntry& entry = shell.menu.entries[s];
    Pc& pc = shell.pc;
    const PromptColours colours = PromptColoursOf(shell.menu);
    BlankPromptArea(pc, kPromptWidth, colours.fg, colours.bg);
    Locate(pc, kPromptRow, kPromptColumn, false);
    PrintText(pc, "Enter Password:");
    std::string typed;
    int dots = 0;
    while (static_cast<int>(typed.size()) < kLongestSelectionPassword) {
        const std::string key = ReadKey(pc);
        if (key.empty()) continue;
        if (key == std::string(1, static_cast<char>(ascii::kEsc))) {
            ForgetSecret(typed);
            BlankPromptArea(pc, kEscClearWidth, kEscClearColours.fg, kEscClearColours.bg);
            return false;
        }
        if (key == std::string(1, static_cast<char>(ascii::kEnter))) break;
        AppendSecret(typed, key);
        Locate(pc, kPromptRow, kDotsColumn + dots++);
        PrintText(pc, ".");
    }
    const bool right = SecretMatches(typed, entry.passwordField);
    // With colours from the settings, the swapped pair puts the screen background behind the
    // blanks, so the prompt's box blends into the screen.
    BlankPromptArea(pc, kPromptWidth, colours.bg, colours.fg);
    if (!right) {
        RefuseWrongPassword(shell, s);
        PauseAfterWrongPassword(shell);
    }
    return right;
}

}  // namespace

void Launch(Shell& shell, int s) {
    Pc& pc = shell.pc;
    const MenuEntry& entry = shell.menu.entries[s];
    if (!entry.passwordField.empty()) {
        Beep(pc);
        if (!PasswordAccepted(shell, s)) return;
    }
    // No batch file is written before this point, so a cancelled or refused password leaves none
    // from this launch.
    WriteBatchFile(shell, SelectionCommands(entry));
    WriteSelectionRecord(shell, s);
    LogLaunch(shell, s);
    SetColor(pc, colour::kWhite, colour::kBlack, colour::kBlack);
    ClearScreen(pc);
    EndProgram(pc, kExitBatchWritten);
}

std::vector<std::string> SelectionCommands(const MenuEntry& entry) {
    std::vector<std::string> lines;
    // Empty fields are skipped wherever they stand: with only fields 2 and 4 filled, the result is
    // two lines, field 2's first.
    for (int field = kFirstCommandField; field <= kLastCommandField; ++field)
        if (!entry.displayFields[field].empty()) lines.emplace_back(entry.displayFields[field]);
    return lines;
}

}  // namespace korvel
