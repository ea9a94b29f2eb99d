#include "shell/master_lock.h"

#include <string>

#include "menu/blanking.h"
#include "menu/event_log.h"
#include "platform/bios_keys.h"
#include "platform/idle_logout.h"
#include "platform/text_colours.h"
#include "screen/console.h"
#include "shell/password_check.h"

namespace korvel {

namespace {

constexpr int kPromptRow = 10;
constexpr int kPromptColumn = 24;
constexpr int kDotsColumn = 40;
constexpr int kLockoutColumn = 37;
constexpr int kLockoutColour = colour::kRed + colour::kBlink;

void ShowPrompt(Pc& pc) {
    Locate(pc, kPromptRow, kPromptColumn);
    PrintText(pc, "Enter password: ");
}

// The dot of the n-th typed character.  The dots stop at the end of the
// row, long before the text does.
void ShowDot(Pc& pc, int n) {
    const int column = kDotsColumn + n - 1;
    if (column > kScreenColumns) return;
    Locate(pc, kPromptRow, column);
    PrintText(pc, ".");
}

bool TypedAtPrompt(const std::string& key) {
    const int code = static_cast<unsigned char>(key[0]);
    return code >= 1 && code <= kHighestMasterPasswordCode;
}

// One prompt: returns the text typed up to Enter.  Blanks the screen after
// the blanking time without a typed character; the key that wakes it up
// brings back an empty prompt.  The text keeps kMasterPromptKeeps
// characters at most, so that a stream of bytes cannot grow it.  Only the
// keys the prompt takes (Enter, a character kept, the wake-up) are a sign
// of life for the idle logout: a key ignored or not kept is none, so that
// a stream of them keeps no session open.
std::string ReadMasterPassword(Shell& shell) {
    Pc& pc = shell.pc;
    const KeysThrownAway onlyTakenKeysCount(pc);
    std::string typed;
    bool blanked = false;
    for (;;) {
        const std::string key = ReadKey(pc);
        LogOldWrongPasswordBurst(shell);
        if (BlankTimeReached(shell)) {
            ClearScreen(pc);
            blanked = true;
            ResetBlankTimer(shell);
            continue;
        }
        if (key.empty()) continue;
        if (blanked) {
            StartIdleCount(pc);
            blanked = false;
            Beep(pc);
            ShowPrompt(pc);
            ForgetSecret(typed);
            ResetBlankTimer(shell);
            continue;
        }
        if (key.size() == 1 && key[0] == static_cast<char>(ascii::kEnter)) {
            StartIdleCount(pc);
            return typed;
        }
        if (!TypedAtPrompt(key) || typed.size() >= kMasterPromptKeeps) continue;
        StartIdleCount(pc);
        AppendSecret(typed, key);
        ShowDot(pc, static_cast<int>(typed.size()));
        ResetBlankTimer(shell);
    }
}

// GOTCHA, and nothing more: the keyboard is not read again.  The host is
// still served, so that a signal from outside or the idle logout can end
// the program; keys thrown away here are no sign of life.
[[noreturn]] void LockOut(Pc& pc) {
    const KeysThrownAway nothingIsTaken(pc);
    ClearScreen(pc);
    SetColor(pc, kLockoutColour, colour::kBlack, colour::kBlack);
    Locate(pc, kPromptRow, kLockoutColumn);
    PrintText(pc, "GOTCHA");
    for (;;) {
        pc.keyBuffer.clear();
        ServeKeyboard(pc);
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
        if (SecretMatches(typed, field)) {
            LogWrongPasswordBurst(shell);
            return;
        }
        Locate(pc, kPromptRow, 1);
        PrintText(pc, std::string(kScreenColumns, ' '));
        RefuseWrongPassword(shell, kMasterPrompt);
        if (tries >= kMasterPasswordTries) {
            LogLockout(shell);
            LockOut(pc);
        }
        PauseAfterWrongPassword(shell);
    }
}

}  // namespace korvel
