#include "shell/key_loop.h"

#include <array>
#include <string>

#include "calendar/calendar_popup.h"
#include "menu/blanking.h"
#include "menu/event_log.h"
#include "menu/menu_screen.h"
#include "platform/bios_keys.h"
#include "platform/dos_path.h"
#include "popup/help_screen.h"
#include "popup/quick_setup.h"
#include "screen/console.h"
#include "screen/direct_video.h"
#include "screen/flags.h"
#include "screen/keyboard.h"
#include "screen/saved_screen.h"
#include "shell/launch.h"
#include "shell/master_lock.h"
#include "shell/navigation.h"

namespace korvel {

namespace {

// A row matches on the code of the key's last character (the character of
// an ordinary key, the scan code of an extended one), or on the scan code
// of an extended key only.
enum class KeyMatch { LastCode, ExtendedScan };

struct DispatchRow {
    KeyMatch match;
    std::uint8_t code;
    void (*action)(Shell&);
};

void Ignore(Shell&) {}

void ShowHelp(Shell& shell) {
    ShowExplanation(shell, 0);
}

void ExplainHighlighted(Shell& shell) {
    ShowExplanation(shell, SelectionAtHighlight(shell));
}

// The calendar opens over the picture drawn at start-up; the menu as it was
// comes back when it closes.
void ShowCalendar(Shell& shell) {
    const SavedScreen menuScreen(shell.pc, shell.menuImage);
    RestoreScreen(shell.pc, shell.calendarImage, 0, 0);
    VCALENDR(shell, DateText(shell.pc));
}

// Switched off, F4 beeps like a key with no meaning.
void RunQuickSetup(Shell& shell) {
    if (!shell.options.quickSetup) {
        Beep(shell.pc);
        return;
    }
    QuickSetup(shell);
}

// One round's input: a key string, or else the left button's presses
// (presses that came together in one poll are one click) and the wheel's
// steps.  A right press only wakes a blanked screen.
struct MenuInput {
    std::string key;
    int leftPresses = 0;
    int rightPresses = 0;
    int wheelSteps = 0;
    // The blanking time came at the poll that ended the wait.
    bool blankTimeCame = false;

    bool any() const { return !key.empty() || leftPresses != 0 || rightPresses != 0 || wheelSteps != 0; }
    bool wakes() const { return !key.empty() || leftPresses != 0 || rightPresses != 0; }
};

// The key string of a key as the keyboard routines report it.
std::string KeyString(int ascii, int scanCode) {
    if (ascii == 0 && scanCode == 0) return {};
    if (ascii == 0) return std::string{'\0', static_cast<char>(scanCode)};
    return std::string(1, static_cast<char>(ascii));
}

// A blanked screen shows nothing that changes: its poll waits for a key
// (or the idle logout), unless a burst of wrong passwords is still to be
// logged when it is old enough.
MenuInput PollInput(Shell& shell) {
    Pc& pc = shell.pc;
    MenuInput input;
    int ascii = 0, scanCode = 0;
    pc.awaitsKeyOnly = shell.screenBlanked && shell.wrongPasswords.burstTries == 0;
    PollKey(pc, kTrue, ascii, scanCode, input.leftPresses, input.rightPresses);
    pc.awaitsKeyOnly = false;
    input.key = KeyString(ascii, scanCode);
    GetMouseWheel(pc, input.wheelSteps);
    return input;
}

// Polls, running the idle step after each poll, until input comes or the
// blanking time does.
MenuInput NextInput(Shell& shell) {
    for (;;) {
        MenuInput input = PollInput(shell);
        input.blankTimeCame = IdleStep(shell);
        if (input.any() || input.blankTimeCame) return input;
    }
}

// What the mouse did while the lock, a prompt or a pop-up held the
// keyboard (or beside a key) is not taken as done on the menu.
MenuInput NextRoundInput(Shell& shell) {
    ForgetMouseEvents(shell.pc);
    Locate(shell.pc, std::nullopt, std::nullopt, false);
    return NextInput(shell);
}

// While the screen is blanked nothing is drawn, and only a key or a click
// wakes it (a turn of the wheel does not).
void AwaitWakingInput(Shell& shell, MenuInput input) {
    while (!input.wakes()) input = NextRoundInput(shell);
}

// The menu's screen comes back (as its saved screen goes) behind the
// master lock, and the blanking timer starts again.
void WakeUp(Shell& shell) {
    ApplyMasterLock(shell);
    SetColor(shell.pc, std::nullopt, shell.menu.setting(Setting::ScreenBackground));
    shell.screenBlanked = false;
    ResetBlankTimer(shell);
}

// Once the menu's screen is back: the date and clock of now, before the
// page is next shown, whatever woke it (the saved screen holds the time it
// was saved at).
void ShowTimeOfWaking(Shell& shell) { DrawIdleInfo(shell, shell.pc.host.now()); }

// The blanked screen, from the poll at which the time came (and what that
// poll brought) to the input that wakes it.
void StayBlanked(Shell& shell, const MenuInput& input) {
    {
        const SavedScreen menuScreen(shell.pc, shell.menuImage);
        BlankScreen(shell);
        AwaitWakingInput(shell, input);
        WakeUp(shell);
    }
    ShowTimeOfWaking(shell);
}

// A launch from Enter that returns leaves the screen as the launch left
// it, and the next key only brings the menu back.  The screen is saved
// first, so that what comes back shows the highlight where it is now.  A
// position that shows no selection only beeps.
void LaunchHighlighted(Shell& shell) {
    const int selection = SelectionAtHighlight(shell);
    if (!IsShownSelection(shell, selection)) {
        Beep(shell.pc);
        return;
    }
    {
        const SavedScreen menuScreen(shell.pc, shell.menuImage);
        shell.screenBlanked = true;
        Launch(shell, selection);
        AwaitWakingInput(shell, {});
        WakeUp(shell);
    }
    ShowTimeOfWaking(shell);
}

constexpr std::array<DispatchRow, 11> kDispatchTable = {{
    {KeyMatch::LastCode, ascii::kEsc, Ignore},
    {KeyMatch::ExtendedScan, scan::kF1, ShowHelp},
    {KeyMatch::ExtendedScan, scan::kF2, ExplainHighlighted},
    {KeyMatch::ExtendedScan, scan::kF3, ShowCalendar},
    {KeyMatch::ExtendedScan, scan::kF4, RunQuickSetup},
    {KeyMatch::LastCode, ascii::kEnter, LaunchHighlighted},
    {KeyMatch::ExtendedScan, scan::kLeft, MoveLeft},
    {KeyMatch::ExtendedScan, scan::kRight, MoveRight},
    {KeyMatch::ExtendedScan, scan::kDown, MoveDown},
    {KeyMatch::LastCode, ascii::kSpace, MoveDown},
    {KeyMatch::ExtendedScan, scan::kUp, MoveUp},
}};

bool Matches(const DispatchRow& row, const std::string& key) {
    const auto last = static_cast<std::uint8_t>(key.back());
    if (row.match == KeyMatch::ExtendedScan) return key.size() == 2 && last == row.code;
    return last == row.code;
}

// Any other key names a selection by its letter, or beeps.  A selection
// without a text (an empty first field, or an entry opened by a tilde
// line) still takes its letter, so the letter launches it.
void SelectionKey(Shell& shell, const std::string& key) {
    const int letter = SelectionOfLetter(static_cast<unsigned char>(DosUpper(key[0])));
    if (letter < 1 || letter > shell.menu.selectionCount) {
        Beep(shell.pc);
        return;
    }
    SelectByLetter(shell, letter);
    Launch(shell, letter);
}


// Hands one key (a key string) to its action.
void DispatchKey(Shell& shell, const std::string& key) {
    for (const DispatchRow& row : kDispatchTable) {
        if (Matches(row, key)) {
            row.action(shell);
            return;
        }
    }
    SelectionKey(shell, key);
}

// A click on a key bar label acts as its key; one on the highlighted
// selection launches it as Enter does; one on another selection's text
// moves the highlight there.
void Click(Shell& shell) {
    int row = 0, column = 0;
    GetMousePress(shell.pc, 0, row, column);
    if (const int scanCode = KeyBarKeyAt(shell.options, row, column)) {
        DispatchKey(shell, KeyString(0, scanCode));
        return;
    }
    const int selection = SelectionAtCell(shell, row, column);
    if (selection == 0) return;
    if (selection == SelectionAtHighlight(shell)) {
        LaunchHighlighted(shell);
        return;
    }
    MoveToSelection(shell, selection);
}

// The wheel moves the highlight as Up and Down do, a step at a time.
void TurnWheel(Shell& shell, int steps) {
    for (; steps > 0; --steps) MoveDown(shell);
    for (; steps < 0; ++steps) MoveUp(shell);
}

void DispatchInput(Shell& shell, const MenuInput& input) {
    if (!input.key.empty()) {
        DispatchKey(shell, input.key);
    } else if (input.leftPresses != 0) {
        Click(shell);
    } else {
        TurnWheel(shell, input.wheelSteps);
    }
}

}  // namespace

// The clock is read once: the blanking check, the date and the clock all
// go by the same instant.
bool IdleStep(Shell& shell) {
    LogOldWrongPasswordBurst(shell);
    if (shell.screenBlanked) return false;
    const LocalTime now = shell.pc.host.now();
    if (BlankTimeReached(shell, now)) return true;
    DrawIdleInfo(shell, now);
    return false;
}

void RunKeyLoop(Shell& shell) {
    for (;;) {
        const MenuInput input = NextRoundInput(shell);
        if (input.blankTimeCame) {
            StayBlanked(shell, input);
        } else {
            Locate(shell.pc, std::nullopt, std::nullopt, false);
            DispatchInput(shell, input);
        }
    }
}

}  // namespace korvel
