// The menu shell's program-wide state: everything that lives for the whole
// run, owned by the shell.  Who writes what:
//   start-up (shell/menu_shell)   options, menuFileName, startDrive,
//                                 startDirectory, the highlight attributes
//   menu/menu_file                menu, errorContext, endDiagnostic
//   menu/menu_screen              menuImage, layout, highlight, S10 mended
//   shell/navigation              highlight
//   blanking and the key loop     screenBlanked, blankTimerStart
//   the saved screens of the pop-ups and blanking   menuImage
//   calendar/calendar_picture     calendarImage
//   the help screen               entry 0's explanation lines 1 to 10,
//                                 blankTimerStart
//   the master lock               blankTimerStart
//   Quick Setup and the calendar  editorOptions (through EditOptions)
//   menu/error_handler            errorContext
// Everything else only reads it.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "menu/menu_model.h"
#include "platform/pc.h"
#include "screen/direct_video.h"
#include "screen/line_editor.h"

namespace korvel {

inline constexpr std::array<const char*, 12> kMonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
inline constexpr const char* kProgramTitle = "KAV'S MENU PROGRAM";
inline constexpr int kBlankAfterMinutes = 2;
// Up to this many selections stand in one column; more make two.
inline constexpr int kOneColumnLimit = 13;

// Where the selections stand; fixed once the menu screen is drawn.
struct MenuLayout {
    int topRow = 12;
    int rowsInColumn1 = 0;
    int column1 = 22;
    int column2 = 22;
    int lastRowColumn1 = 0;
    int lastRowColumn2 = 0;
};

struct HighlightState {
    int row = 12;
    int column = 22;
    int selection = 1;
    int normalAttr = 7;
    int highlightAttr = 112;
};

// What the command line asked of the run.
struct ShellOptions {
    bool quickSetup = true;
    // The DOS directory (without drive) that TEMP.BAT goes into; nothing
    // for the start directory.
    std::optional<std::string> batchDirectory;
    // Send what users do to the system log (see menu/event_log.h), naming
    // them as userName.
    bool syslog = false;
    std::string userName;
    // End the run after this many seconds without a key; 0 never.
    long idleLogoutSeconds = 0;
};

// The wrong passwords of the run: how many (each makes the pause after
// the next one longer), and the burst of them not yet in the system log:
// its prompt (0 the master lock, s selection s), its tries and when its
// first came (the host's steady time).
struct WrongPasswords {
    int count = 0;
    int burstPrompt = 0;
    int burstTries = 0;
    std::chrono::milliseconds burstStart{0};
};

// What the error handler must know about the step that failed.
enum class ErrorContext { None, OpeningMenuFile, ReadingMenuFile, MalformedMenuLine };

struct Shell {
    explicit Shell(Pc& pc) : pc(pc) {}
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    Pc& pc;
    ShellOptions options;
    std::string menuFileName;
    std::string startDrive;
    std::string startDirectory;
    EditorOptions editorOptions;  // the line editor's, kept for the whole run
    bool screenBlanked = false;
    int blankTimerStart = 0;  // minute of the day
    MenuLayout layout;
    HighlightState highlight;
    ErrorContext errorContext = ErrorContext::None;
    WrongPasswords wrongPasswords;
    // The stderr line for an end that the menu file caused, or empty.
    std::string endDiagnostic;
    // Last, after what an idle second reads (the options, the blanking,
    // the highlight, the menu's settings ahead of its entries), so that
    // those share a page, and the images' 8 KiB, read only when a pop-up
    // opens or closes, lie beyond them.
    LoadedMenu menu;
    ScreenImage menuImage{};
    ScreenImage calendarImage{};
};

}  // namespace korvel
