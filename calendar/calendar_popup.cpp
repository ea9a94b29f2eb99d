/*
 * Runs the calendar on the live screen: it draws the starting month, then handles keys until Esc.
 * Arrow keys step the shown month through a small table, Home prompts for another month on the
 * bottom row, and both lead to a redraw. One struct carries the page, the colours and the shown
 * month between these steps. Only the title and the day digits are reprinted, so the frame, grid
 * lines and legend must already be on the screen.
 */
#include "calendar/calendar_popup.h"

#include <array>
#include <optional>
#include <string>

#include "calendar/calendar_picture.h"
#include "calendar/date_arithmetic.h"
#include "platform/bios_keys.h"
#include "platform/text_colours.h"
#include "screen/console.h"
#include "screen/direct_video.h"
#include "screen/flags.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"

namespace korvel {

namespace {

constexpr int kPromptTopRow = 24;
constexpr int kPromptRow = 25;
constexpr std::string_view kPrompt = "Date to Display (mm/yy): ";
constexpr int kEntryColumn = 26;
// The prompt's 25 characters start in column 1, so the entry field follows at column 26.
static_assert(kPrompt.size() + 1 == kEntryColumn);
constexpr int kEntryWidth = 5;   // "mm/yy"
// Digits, the slash and other signs: no letters, blanks or codes 128-255.
constexpr int kEntryClasses = edit_class::kDigits | edit_class::kOtherPrintable;
constexpr int kPromptFg = colour::kLightRed;
constexpr int kEntryFg = colour::kYellow;
constexpr int kPromptBg = colour::kBlack;

// What the arrow keys do to the shown month.
struct StepKey {
    std::uint8_t scan;
    int months;
    int years;
};

// An entry sets either months or years: step() looks at years only when months is zero.
constexpr std::array<StepKey, 4> kStepKeys = {{
    {scan::kUp, -1, 0},    // last month
    {scan::kDown, 1, 0},   // next month
    {scan::kLeft, 0, -1},  // last year
    {scan::kRight, 0, 1},  // next year
}};

// Of the members, only shown changes from key to key, in askForMonth() and step(); drawing and
// prompting leave it alone.
struct LiveCalendar {
    Shell& shell;
    int page;
    int fast;
    CalendarColours colours;
    CalendarMonth shown;

    Pc& pc() const { return shell.pc; }

    // Title and all 42 cells, so nothing of the previous month remains.
    void drawMonth() const {
        PrintAt(pc(), TitleLine(shown.month, shown.year, TitleCentring::Live), kCalendarTitleRow,
                kCalendarInnerLeft, colours[CalendarElement::Title], page, fast);
        // The system date is read again at every redraw, so after midnight the mark for today
        // moves with the next one.
        const MonthGridCells cells = MonthGrid(shown.month, shown.year, TodayFromDateText(DateText(pc())));
        for (int k = 0; k < kGridCells; ++k) {
            const DayCellView view = ViewOfDayCell(cells, k, colours);
            PrintAt(pc(), view.text, view.row, view.column, view.attr, page, fast);
        }
    }

    // One round of the prompt: what was typed, ended by Enter or Esc alike.
    std::string readEntry() const {
        CellBuffer saved;
        // Saved before the prompt covers the legend and put back after the edit, so every round
        // leaves the legend as it was.
        SaveRect(pc(), saved, kPromptTopRow, 1, kPromptRow, kScreenColumns, page, fast);
        int promptAttr = 0;
        MakeAttr(kPromptFg, kPromptBg, promptAttr);
        // Clears the whole row first: prompt and field fill only 30 columns, and the rest of the
        // legend would show beside them.
        PrintAt(pc(), std::string(kScreenColumns, ' '), kPromptRow, 1, promptAttr, page, fast);
        PrintAt(pc(), kPrompt, kPromptRow, 1, promptAttr, page, fast);
        EditOptions(shell.editorOptions, " ", kFalse, kTrue, kFalse, fast);
        SetColor(pc(), kEntryFg, kPromptBg);
        Locate(pc(), kPromptRow, kEntryColumn);

        int ins = 0, caps = 0, num = 0, scroll = 0;
        // The user's lock states are kept for restoring after the edit, during which Num Lock
        // alone is on so that the keypad gives digits.
        GetLockKeys(pc(), ins, caps, num, scroll);
        SetLockKeys(pc(), kFalse, kFalse, kTrue, kFalse);
        std::string entry(kEntryWidth, ' ');
        int length = 0;
        int entryAttr = 0;
        int exitCode = 0;
        MakeAttr(kEntryFg, kPromptBg, entryAttr);
        EditField(pc(), shell.editorOptions, entry, length, kEntryClasses, 0, entryAttr, exitCode);
        SetLockKeys(pc(), ins, caps, num, scroll);
        RestoreRect(pc(), saved, kPromptTopRow, 1, kPromptRow, kScreenColumns, page, fast);
        Locate(pc(), std::nullopt, std::nullopt, false);
        // The buffer starts as five blanks; cutting it at length drops the padding, and a length
        // of 0 gives an empty string.
        return entry.substr(0, length);
    }

    // Asks until an entry names a month.
    void askForMonth() {
        for (;;) {
            const std::optional<DateEntry> entry = NormalizeDateEntry(readEntry(), DateText(pc()));
            if (entry) {
                shown = entry->month;
                return;
            }
        }
    }

    void step(const StepKey& key) {
        shown = key.months ? StepMonth(shown, key.months) : StepYear(shown, key.years);
    }
};

const StepKey* FindStepKey(int charCode, int scanCode) {
    // Extended keys have character code 0. Without this test a keypad digit would count as an
    // arrow: with Num Lock on, 8 arrives with the scan code of Up.
    if (charCode != 0) return nullptr;
    for (const StepKey& key : kStepKeys)
        if (key.scan == scanCode) return &key;
    return nullptr;
}

}  // namespace

void VCALENDR(Shell& shell, std::string_view dateText, int page, int fast) {
    Pc& pc = shell.pc;
    LiveCalendar calendar{shell, page, fast, CalendarColoursFor(pc), MonthToShow(pc, dateText)};
    // The picture on the screen holds the month drawn at start-up, so the requested one is printed
    // before the first key is awaited.
    calendar.drawMonth();
    for (;;) {
        int charCode = 0, scanCode = 0, left = 0, right = 0;
        WaitKey(pc, 0, charCode, scanCode, left, right);
        if (charCode == ascii::kEsc) return;
        if (const StepKey* key = FindStepKey(charCode, scanCode)) {
            calendar.step(*key);
        } else if (charCode == 0 && scanCode == scan::kHome) {
            calendar.askForMonth();
        } else {
            // A key without a meaning here goes straight back to waiting and skips the redraw.
            continue;
        }
        calendar.drawMonth();
    }
}

}  // namespace korvel
