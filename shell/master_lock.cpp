#include "shell/master_lock.h"

#include <string>

#include "menu/blanking.h"
#include "platform/bios_keys.h"
#include "platform/host.h"
#include "platform/text_colours.h"
#include "screen/console.h"
#include "shell/password_check.h"

namespace korvel {

namespace {

constexpr int kPromptRow = 10;
constexpr int kPromptColumn = 24;
constexpr int kDotsColumn = 40;
constexpr int kTries = 4;
constexpr int kLockoutColumn = 37;
constexpr int kLockoutColour = colour::kRed + colour::kBlink;

void ShowPrompt(Pc& pc) {
    Locate(pc, kPromptRow, kPromptColumn);
    PrintText(pc, "Enter password: ");
}

// The dot of the n-th typed character.  The text has no length limit, but
// its dots stop at the end of the row.
void ShowDot(Pc& pc, int n) {
    const int column = kDotsColumn + n - 1;
    if (column > kScreenColumns) return;
    Locate(pc, kPromptRow, column);
    PrintText(pc, ".");
}

// One prompt: returns the text typed up to Enter.  Blanks the screen after
// the blanking time without a typed character; the key that wakes it up
// brings back an empty prompt.
std::string ReadMasterPassword(Shell& shell) {
    Pc& pc = shell.pc;
    std::string typed;
    bool blanked = false;
    for (;;) {
        const std::string key = ReadKey(pc);
        if (BlankTimeReached(shell)) {
            ClearScreen(pc);
            blanked = true;
            ResetBlankTimer(shell);
            continue;
        }
        if (key.empty()) continue;
        if (blanked) {
            blanked = false;
            Beep(pc);
            ShowPrompt(pc);
            ForgetSecret(typed);
            ResetBlankTimer(shell);
            continue;
        }
        if (key.size() == 1 && key[0] == static_cast<char>(ascii::kEnter)) return typed;
        const int code = static_cast<unsigned char>(key[0]);
        if (code < 1 || code > kHighestMasterPasswordCode) continue;
        AppendSecret(typed, key);
        ShowDot(pc, static_cast<int>(typed.size()));
        ResetBlankTimer(shell);
    }
}

// GOTCHA, and nothing more: the keyboard is not read again.  The host is
// still served, so that a signal from outside can end the program.
[[noreturn]] void LockOut(Pc& pc) {
    ClearScreen(pc);
    SetColor(pc, kLockoutColour, colour::kBlack, colour::kBlack);
    Locate(pc, kPromptRow, kLockoutColumn);
    PrintText(pc, "GOTCHA");
    for (;;) {
        pc.keyBuffer.clear();
        pc.host.pump(pc, true);
    }
}

}  // namespace

void ApplyMasterLock(Shell& shell) {
    Pc& pc = shell.pc;
    ClearScreen(pc);
    const std::string& field = shell.menu.entries[0].passwordField;
    if (field.empty()) return;
    ResetBlankTimer(shell);
    Beep(pc);
    for (int tries = 1;; ++tries) {
        SetColor(pc, colour::kWhite, colour::kBlack, colour::kBlack);
        ShowPrompt(pc);
        std::string typed = ReadMasterPassword(shell);
        if (SecretMatches(typed, field)) return;
        Locate(pc, kPromptRow, 1);
        PrintText(pc, std::string(kScreenColumns, ' '));
        SoundRefusal(pc);
        if (tries >= kTries) LockOut(pc);
    }
}

}  // namespace korvel
