/*
 * Runs the menu program from start-up to its end. RunMenuShell creates the Shell that the steps
 * share, and StartUp takes it through naming, loading, unlocking and drawing the menu before
 * handing control to the key loop. StartUp never returns: the run ends with a thrown ProgramEnd,
 * which RunMenuShell catches and gives back as the result. A step that ends the run leaves its
 * message in endDiagnostic first, to be picked up there.
 */
#include "shell/menu_shell.h"

#include <chrono>
#include <memory>
#include <optional>

#include "calendar/calendar_picture.h"
#include "menu/error_handler.h"
#include "menu/event_log.h"
#include "menu/menu_file.h"
#include "menu/menu_screen.h"
#include "menu/shell_state.h"
#include "platform/idle_logout.h"
#include "platform/text_colours.h"
#include "screen/console.h"
#include "screen/conversions.h"
#include "screen/dos_file_system.h"
#include "screen/system.h"
#include "shell/key_loop.h"
#include "shell/master_lock.h"

namespace korvel {

namespace {

constexpr int kLoadingRow = 10;
constexpr int kLoadingColumn = 36;
constexpr int kLoadingColour = colour::kWhite + colour::kBlink;
constexpr int kDirectoryBuffer = 64;

void RecordStartDirectory(Shell& shell) {
    Pc& pc = shell.pc;
    std::string drive = " ";
    GetCurrentDrive(pc, drive);
    shell.startDrive = drive + ":";
    std::string directory(kDirectoryBuffer, ' ');
    int len = 0;
    GetCurrentDir(pc, directory, len);
    // The buffer is handed over as 64 blanks, so only the first len characters belong to the
    // directory.
    shell.startDirectory = directory.substr(0, static_cast<std::size_t>(len));
}

void ShowLoadingScreen(Shell& shell) {
    Pc& pc = shell.pc;
    SetColor(pc, kLoadingColour, colour::kBlack, colour::kBlack);
    ClearScreen(pc);
    Locate(pc, kLoadingRow, kLoadingColumn);
    PrintText(pc, "LOADING");
    SetColor(pc, colour::kWhite, colour::kBlack, colour::kBlack);
    // The column depends on the name's length, so menuFileName must be set before this screen is
    // shown.
    Locate(pc, kLoadingRow + 1, CentredColumn(static_cast<int>(shell.menuFileName.size())));
    PrintText(pc, shell.menuFileName);
}

void SetHighlightAttributes(Shell& shell) {
    const LoadedMenu& menu = shell.menu;
    shell.highlight.normalAttr = MenuAttr(menu, kSelectionColours);
    shell.highlight.highlightAttr = MenuAttr(menu, kHighlightColours);
}

// The idle logout: the screen cleared, no TEMP.BAT, a status of its own
// and a line on stderr once the terminal is restored.
[[noreturn]] void EndIdleRun(Shell& shell) {
    Pc& pc = shell.pc;
    const long seconds = shell.options.idleLogoutSeconds;
    LogIdleLogout(shell, seconds);
    SetColor(pc, colour::kWhite, colour::kBlack, colour::kBlack);
    ClearScreen(pc);
    // Set before EndProgram, which does not come back; a limit of 300 gives "no key for 300
    // seconds".
    shell.endDiagnostic = "korvel: idle logout: no key for " + std::to_string(seconds) + " seconds";
    EndProgram(pc, kExitIdleLogout);
}

void ArmIdleLogout(Shell& shell) {
    Pc& pc = shell.pc;
    // Zero or a negative number leaves the idle logout off.
    if (shell.options.idleLogoutSeconds <= 0) return;
    pc.idle.limit = std::chrono::seconds(shell.options.idleLogoutSeconds);
    // The callback refers to the Shell without owning it, so it may run only while that Shell
    // exists.
    pc.idle.expire = [&shell] { EndIdleRun(shell); };
    StartIdleCount(pc);
}

[[noreturn]] void StartUp(Shell& shell) {
    Pc& pc = shell.pc;
    // Installed first, so that the handler is in place for the steps that follow, opening the menu
    // file among them.
    SetErrorHandler(pc, [&shell] { HandleError(shell); });
    ArmIdleLogout(shell);
    RecordStartDirectory(shell);
    const std::optional<std::string> name = ResolveMenuFileName(CommandTail(pc));
    if (!name) {
        LogMenuFileRefused(shell, CommandTail(pc), 0, kNotAMenuFileName);
        shell.endDiagnostic = Diagnostic(CommandTail(pc), 0, Severity::Error, kNotAMenuFileName);
        EndProgram(pc, kExitFailure);
    }
    shell.menuFileName = *name;
    ShowLoadingScreen(shell);
    Locate(pc, std::nullopt, std::nullopt, false);
    LoadMenuFile(shell);
    // The lock needs the loaded menu and comes before the drawing, so the menu is not drawn until
    // this call has returned.
    ApplyMasterLock(shell);
    DrawMenuScreen(shell);
    SetColor(pc, std::nullopt, shell.menu.setting(Setting::ScreenBackground));
    IdleStep(shell);
    VCAL(shell);
    SetHighlightAttributes(shell);
    RunKeyLoop(shell);
}

}  // namespace

ProgramEnd RunMenuShell(Pc& pc, const ShellOptions& options) {
    // The shell's state, the loaded menu and two screen images among it,
    // lives on the heap, not in the caller's stack frame.
    const auto shell = std::make_unique<Shell>(pc);
    shell->options = options;
    try {
        StartUp(*shell);
    } catch (ProgramEnd& end) {
        // Logged here because the different ways of ending the run meet in this handler, while the
        // Shell is still alive.
        LogWrongPasswordBurst(*shell);
        // A diagnostic already carried by the ProgramEnd wins; the Shell's own only fills an empty
        // one.
        if (end.diagnostic.empty()) end.diagnostic = std::move(shell->endDiagnostic);
        return end;
    }
}

int RunKorvel(Pc& pc, const ShellOptions& options) {
    return RunMenuShell(pc, options).status;
}

}  // namespace korvel
