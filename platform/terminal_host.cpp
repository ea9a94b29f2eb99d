#include "platform/terminal_host.h"

#include <curses.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <ctime>
#include <string>
#include <thread>

#include "platform/bios_keys.h"
#include "platform/code_page_437.h"
#include "platform/descriptor_write.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_layout.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_terminfo.h"

namespace korvel {

namespace {

constexpr int kEscDelayMs = 25;     // how long curses and the decoder wait for the rest of a key sequence
// How long an idle poll waits for a key before it answers "none": until just
// after the clock's next second, when the shown time changes (a key, a
// resize or a signal ends the wait sooner).  The Linux console's lock-key
// lights are read on every poll, so there it waits no longer than this.
constexpr int kLockLightWaitMs = 100;
constexpr std::size_t kTypedAheadLimit = 4096;  // keys kept beyond the BIOS buffer, a long paste
constexpr int kColourCellLines = 8;       // scan lines of a character cell: CGA, MDA
constexpr int kMonoCellLines = 14;
constexpr int kCursorHidden = 0;          // curs_set values
constexpr int kCursorNormal = 1;
constexpr int kCursorBlock = 2;
// Keyboard flags of KDGKBLED/KDSKBLED: the lock states (the high nibble holds their defaults).
constexpr int kLinuxScrollLock = 0x01;
constexpr int kLinuxNumLock = 0x02;
constexpr int kLinuxCapsLock = 0x04;

// Prepares the leaving bytes for a page whose last row showing anything is
// lastRow (from 0; -1 for none): the cursor goes to the start of the row
// below it, and when the terminal has no row below, the page scrolls up one
// row to make one.
void PrepareLeaving(int lastRow) {
    const bool rowBelow = lastRow + 1 < LINES;
    SetLeavingBytes(LeavingSequence(rowBelow ? lastRow + 1 : LINES - 1, !rowBelow));
}

[[noreturn]] void FailToStart(const std::string& message) {
    ReleaseSignals();
    std::fprintf(stderr, "korvel: %s\n", message.c_str());
    throw ProgramEnd{kExitFailure};
}

std::string TerminalName() {
    const char* term = std::getenv("TERM");
    return std::string("\"") + (term ? term : "") + "\"";
}

// A terminal that cannot place the cursor or clear its screen would show
// nothing of the page while taking keys blind: refused before anything is
// sent to it, as a type with no description is.
void RefuseUnusableTerminal(TerminalAbility ability) {
    switch (ability) {
        case TerminalAbility::Unknown: FailToStart("cannot use the terminal type " + TerminalName());
        case TerminalAbility::CannotAddress:
            FailToStart("the terminal type " + TerminalName() + " cannot place the cursor or clear the screen");
        case TerminalAbility::Usable: return;
    }
}

void TakeOverTerminalSignals() {
    termios modesBefore{};
    tcgetattr(STDIN_FILENO, &modesBefore);
    TakeOverSignals(modesBefore);
}

void NoteCurrentModesAsProgram() {
    termios programModes{};
    if (tcgetattr(STDIN_FILENO, &programModes) == 0) NoteProgramModes(programModes);
}

bool PageHoldsAnything(const Pc& pc) {
    const std::uint8_t* page = pc.shownPage();
    return std::any_of(page, page + kPageBytes, [](std::uint8_t byte) { return byte != 0; });
}

std::string SizeNotice(int columns, int rows) {
    return "Please make the terminal at least " + std::to_string(kScreenColumns) + " x " +
           std::to_string(kScreenRows) + " (it is " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
}

// curs_set value for a BIOS cursor shape: hidden, the usual underline, or a
// block when the cursor fills more than half its cell (the insert cursor).
int CursorVisibility(std::uint16_t shape, bool mono) {
    if (shape & kCursorHiddenBit) return kCursorHidden;
    const int start = (shape >> 8) & 0x1F;
    const int end = shape & 0x1F;
    const int cellLines = mono ? kMonoCellLines : kColourCellLines;
    return end - start + 1 > cellLines / 2 ? kCursorBlock : kCursorNormal;
}

int IdleWaitMs(bool followsLockLights) {
    using namespace std::chrono;
    const auto intoSecond = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000;
    const int untilNextSecond = static_cast<int>(1000 - intoSecond) + 1;
    return followsLockLights ? std::min(kLockLightWaitMs, untilNextSecond) : untilNextSecond;
}

void SleepFor(std::chrono::microseconds duration) {
    if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

}  // namespace

TerminalHost::TerminalHost() {
    const TerminalDescription description = ProbeTerminal();
    palette_ = description.palette;
    ability_ = description.ability;
    IgnoreFileSizeSignal();
}

TerminalHost::~TerminalHost() { restore(); }

void TerminalHost::start() {
    startTried_ = true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) FailToStart("the menu needs a terminal");
    std::setlocale(LC_CTYPE, "");
    RefuseUnusableTerminal(ability_);
    // Before curses starts, so that it leaves these signals to us.
    TakeOverTerminalSignals();
    std::fflush(stdout);
    if (newterm(nullptr, stdout, stdin) == nullptr) FailToStart("cannot use the terminal type " + TerminalName());
    StayOnNormalScreen();
    typeahead(-1);  // an update is never cut short to look for keys: that costs a poll each
    cursorVisibility_ = kCursorHidden;
    raw();  // Ctrl+C, Ctrl+Z, Ctrl+\, Ctrl+S and Ctrl+Q are keys, as on the PC
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    set_escdelay(kEscDelayMs);
    // curses' own screen stays as it is (blank) and synced, so that reading
    // a key never makes curses redraw it over the page.
    wnoutrefresh(stdscr);
    codes_ = ReadDrawingCodes();
    setUpGlyphs();
    int keyboardType = 0;
    linuxConsole_ = ioctl(STDIN_FILENO, KDGKBTYPE, &keyboardType) == 0;
    started_ = true;
    NoteCurrentModesAsProgram();
    fitToTerminal();
}

void TerminalHost::setUpLooks(TerminalPalette palette) {
    for (int attribute = 0; attribute < 256; ++attribute) {
        const CellStyle style = StyleOfAttribute(static_cast<std::uint8_t>(attribute), palette);
        Look& look = looks_[attribute];
        look.hidden = style.hidden;
        look.style = style;
        // A hidden character's cell keeps only its colours.
        if (style.hidden) look.style = CellStyle{style.foreground, style.background};
        look.showsOnBlank = style.reverse || style.underline ||
                            (palette != TerminalPalette::Monochrome && style.background != 0);
    }
    lookPalette_ = palette;
}

// Each code as the terminal can show it in one column (terminal_glyphs.h).
void TerminalHost::setUpGlyphs() {
    const auto alternateSet = [](char letter) {
        const chtype acs = NCURSES_ACS(letter);
        TerminalGlyph glyph;
        glyph.bytes[0] = static_cast<char>(acs & A_CHARTEXT);
        glyph.length = 1;
        glyph.alternate = (acs & A_ALTCHARSET) != 0;
        return glyph;
    };
    for (int code = 0; code < 256; ++code)
        glyphs_[code] = ChooseGlyph(static_cast<std::uint8_t>(code), CurrentLocaleBytes, alternateSet);
}

// The terminal's size or layout changed, or its screen was lost: everything
// is drawn again at the next present.
void TerminalHost::fitToTerminal() {
    redrawAll_ = true;
    cursorRow_ = cursorColumn_ = -1;
    drawnRow_ = drawnColumn_ = -1;
    clearok(curscr, TRUE);
    // The notice is row 0; a page's rows are found when it is drawn again.
    leaveBelow(0);
}

void TerminalHost::leaveBelow(int lastRow) {
    leaveRow_ = lastRow;
    PrepareLeaving(lastRow);
}

void TerminalHost::pump(Pc& pc, bool mayWait) {
    if (restored_) return;
    pc_ = &pc;
    if (started_ && TakeContinued()) resumeAfterStop();
    // While keys wait to be taken (typed ahead, a paste) the screen is
    // shown once they are, not after each: a paste costs one write a buffer.
    if (pc.keyBuffer.empty() || !started_) present(pc);
    if (linuxConsole_) readLockKeys(pc);
    readInput(pc, mayWait);
}

void TerminalHost::present(const Pc& pc) {
    if (!started_) start();
    fitPageLayout(pc.shownPage());
    if (layout_.notice) {
        presentNotice();
        return;
    }
    const TerminalPalette palette = pc.monochrome() ? TerminalPalette::Monochrome : palette_;
    if (lookPalette_ != palette) {
        setUpLooks(palette);
        redrawAll_ = true;
    }
    const std::uint8_t* page = pc.shownPage();
    // Most polls find the page as it was shown: one compare settles them.
    bool changed = false;
    if (redrawAll_) {
        forgetDrawing();
        drawing_ += codes_.clearScreen;
        drawnRow_ = drawnColumn_ = 0;
    }
    if (redrawAll_ || std::memcmp(page, shown_.data(), kPageBytes) != 0) {
        for (int i = 0; i < kPageCells; ++i) {
            const std::uint8_t* cell = page + 2 * i;
            std::uint8_t* shown = shown_.data() + 2 * i;
            if (!redrawAll_ && cell[0] == shown[0] && cell[1] == shown[1]) continue;
            drawCell(i, static_cast<std::uint16_t>(cell[0] | cell[1] << 8));
            shown[0] = cell[0];
            shown[1] = cell[1];
            changed = true;
        }
    }
    redrawAll_ = false;
    if (changed) {
        const int lastRow = TerminalRowOf(layout_, lastShownRow(page));
        if (lastRow != leaveRow_) leaveBelow(lastRow);
    }
    presentCursor(pc, changed);
}

int TerminalHost::lastShownRow(const std::uint8_t* page) const {
    for (int row = kScreenRows - 1; row >= 0; --row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            const std::uint8_t* cell = page + (row * kScreenColumns + column) * 2;
            const Look& look = looks_[cell[1]];
            const bool blank = look.hidden || Cp437Glyph(cell[0]) == U' ';
            if (!blank || look.showsOnBlank) return row;
        }
    }
    return -1;
}

void TerminalHost::presentNotice() {
    if (!redrawAll_) return;
    redrawAll_ = false;
    if (cursorVisibility_ != kCursorHidden) curs_set(cursorVisibility_ = kCursorHidden);
    forgetDrawing();
    flushDrawing();
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, SizeNotice(COLS, LINES).c_str(), COLS);
    wrefresh(stdscr);
}

// Appends the bytes that show one cell: a cursor move unless the cursor
// is there already, a style change when the colours or attributes differ
// from the last cell's, the line-drawing set switched when needed.
void TerminalHost::drawCell(int index, std::uint16_t cell) {
    const int row = TerminalRowOf(layout_, index / kScreenColumns);
    if (row < 0) return;  // the page row the layout leaves out
    const int column = index % kScreenColumns;
    // Where writing the terminal's last cell would scroll it, that cell is left blank.
    if (codes_.lastCellScrolls && row == LINES - 1 && column == COLS - 1) return;
    const Look& look = looks_[cell >> 8];
    const Glyph& glyph = look.hidden ? glyphs_[' '] : glyphs_[cell & 0xFF];
    moveTo(row, column);
    drawing_ += SgrChange(drawnStyle_ ? &*drawnStyle_ : nullptr, look.style, *lookPalette_);
    drawnStyle_ = look.style;
    if (glyph.alternate != drawnAlternate_) drawing_ += glyph.alternate ? codes_.altCharsetOn : codes_.altCharsetOff;
    drawnAlternate_ = glyph.alternate;
    drawing_.append(glyph.bytes.data(), glyph.length);
    // After the terminal's last column the cursor's place depends on the terminal.
    drawnColumn_ = column + 1 < COLS ? column + 1 : -1;
}

void TerminalHost::moveTo(int row, int column) {
    if (row == drawnRow_ && column == drawnColumn_) return;
    drawing_ += CursorAddress(row, column);
    drawnRow_ = row;
    drawnColumn_ = column;
}

// The terminal back to its normal drawing; what it was is forgotten.
void TerminalHost::forgetDrawing() {
    drawing_ += codes_.resetAttributes;
    drawnStyle_.reset();
    drawnAlternate_ = false;
}

void TerminalHost::flushDrawing() {
    if (drawing_.empty()) return;
    WriteAll(STDOUT_FILENO, drawing_);
    drawing_.clear();
}

void TerminalHost::presentCursor(const Pc& pc, bool cellsChanged) {
    const int visibility = CursorVisibility(pc.bios.cursorShape, pc.monochrome());
    const std::uint16_t position = pc.bios.cursorPos[pc.bios.activePage & 7];
    const int row = std::max(TerminalRowOf(layout_, std::min(position >> 8, kScreenRows - 1)), 0);
    const int column = std::min(position & 0xFF, kScreenColumns - 1);
    const bool hiding = visibility == kCursorHidden && cursorVisibility_ != kCursorHidden;
    const bool moved = visibility != kCursorHidden &&
                       (row != cursorRow_ || column != cursorColumn_ || cursorVisibility_ != visibility);
    if (hiding) curs_set(kCursorHidden);
    // A hidden cursor is left wherever the drawing ended: no bytes to move
    // it.  A shown one goes back after the cells drawn, or when it moved.
    if (visibility != kCursorHidden && (cellsChanged || moved)) {
        moveTo(row, column);
        cursorRow_ = row;
        cursorColumn_ = column;
    }
    flushDrawing();
    if (visibility != cursorVisibility_ && visibility != kCursorHidden) curs_set(visibility);
    cursorVisibility_ = visibility;
}

void TerminalHost::readInput(Pc& pc, bool mayWait) {
    const bool idle = mayWait && pc.keyBuffer.empty() && decoded_.empty() && !AwaitsMore(decoder_);
    readWaitingCharacters(idle ? IdleWaitMs(linuxConsole_) : 0);
    // A sequence not yet ended, or a lone Esc: wait briefly for the rest.
    if (AwaitsMore(decoder_) && !readWaitingCharacters(kEscDelayMs)) SettleKeys(decoder_, decoded_);
    deliverKeys(pc);
}

// Reads what the terminal sent, waiting up to waitMs for the first
// character; returns whether anything came.
bool TerminalHost::readWaitingCharacters(int waitMs) {
    bool any = false;
    for (int wait = waitMs;; wait = 0) {
        wtimeout(stdscr, wait);
        wint_t c = 0;
        const int kind = wget_wch(stdscr, &c);
        if (kind == ERR) {
            if (!any) endIfHungUp();
            return any;
        }
        any = true;
        if (kind == KEY_CODE_YES) {
            const int code = static_cast<int>(c);
            if (code == KEY_RESIZE) {
                fitToTerminal();
                continue;
            }
            const char* name = keyname(code);
            DecodeCursesKey(decoder_, code, name != nullptr ? name : "", decoded_);
        } else {
            DecodeCharacter(decoder_, static_cast<char32_t>(c), decoded_);
        }
    }
}

// The BIOS buffer holds 15 keys; what the terminal sent beyond that (a
// paste, keys typed ahead) waits here and goes in as the program reads, so
// nothing typed is lost.  Keys typed while the page cannot be seen are not
// taken.
void TerminalHost::deliverKeys(Pc& pc) {
    if (layout_.notice) decoded_.clear();
    if (decoded_.size() > kTypedAheadLimit) decoded_.resize(kTypedAheadLimit);
    std::size_t delivered = 0;
    while (delivered < decoded_.size() && static_cast<int>(pc.keyBuffer.size()) < kBiosKeyBufferSize) {
        const KeyPair& key = decoded_[delivered++];
        if (key.ascii == 0 && key.scan == scan::kIns) pc.bios.keyboardFlags ^= kInsertFlag;
        pc.pushKey(key);
    }
    decoded_.erase(decoded_.begin(), decoded_.begin() + static_cast<std::ptrdiff_t>(delivered));
}

void TerminalHost::readLockKeys(Pc& pc) {
    char flags = 0;
    if (ioctl(STDIN_FILENO, KDGKBLED, &flags) != 0) return;
    std::uint8_t bios = pc.bios.keyboardFlags & ~(kCapsLockFlag | kNumLockFlag | kScrollLockFlag);
    if (flags & kLinuxCapsLock) bios |= kCapsLockFlag;
    if (flags & kLinuxNumLock) bios |= kNumLockFlag;
    if (flags & kLinuxScrollLock) bios |= kScrollLockFlag;
    pc.bios.keyboardFlags = bios;
}

void TerminalHost::lockKeysChanged(std::uint8_t flags) {
    if (!started_ || !linuxConsole_) return;
    char current = 0;
    if (ioctl(STDIN_FILENO, KDGKBLED, &current) != 0) return;
    int wanted = current & ~(kLinuxCapsLock | kLinuxNumLock | kLinuxScrollLock);
    if (flags & kCapsLockFlag) wanted |= kLinuxCapsLock;
    if (flags & kNumLockFlag) wanted |= kLinuxNumLock;
    if (flags & kScrollLockFlag) wanted |= kLinuxScrollLock;
    ioctl(STDIN_FILENO, KDSKBLED, static_cast<unsigned long>(wanted));
}

LocalTime TerminalHost::now() const {
    using namespace std::chrono;
    const auto clock = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(clock);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millisecond = duration_cast<milliseconds>(clock.time_since_epoch()).count() % 1000;
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min,         local.tm_sec,     static_cast<int>(millisecond)};
}

void TerminalHost::presentAttached() {
    if (!restored_ && pc_ != nullptr) present(*pc_);
}

void TerminalHost::bell() {
    presentAttached();
    if (started_ && !restored_) beep();
}

// A tone holds the speaker, not the program (see terminal_tones.h).
// The page is shown as a tone starts; a silent click shows nothing, so that
// keys waiting behind it are not held up by a drawing after each.
void TerminalHost::tone(int hz, int ticks) {
    const Speaker speaker = linuxConsole_ && speakerAllowed_ ? Speaker::Console : Speaker::Silent;
    const ToneAction action = PlanTone(speaker_, speaker, std::chrono::steady_clock::now(), hz, ticks);
    if (action.sound || action.ringBell || action.waitFirst.count() > 0) presentAttached();
    SleepFor(action.waitFirst);
    // Not the console's owner: tones stay silent from now on.
    if (action.sound && ioctl(STDIN_FILENO, KDMKTONE, action.consoleArgument) != 0) speakerAllowed_ = false;
    if (action.ringBell && started_ && !restored_) beep();
}

void TerminalHost::delay(std::chrono::microseconds duration) {
    presentAttached();
    SleepFor(duration);
}

void TerminalHost::restore() {
    if (restored_) return;
    // What the program drew last is shown, even if it ended without a poll.
    if (!startTried_ && pc_ != nullptr && PageHoldsAnything(*pc_)) {
        try {
            start();
        } catch (const ProgramEnd&) {
            restored_ = true;
            return;
        }
    }
    restored_ = true;
    if (!started_) return;
    if (pc_ != nullptr) present(*pc_);
    leave();
}

void TerminalHost::leave() {
    endwin();
    GiveTerminalBack();
    ReleaseSignals();
}

// The page's layout for the terminal's size and what page row 1 holds; a
// new layout draws everything again.
void TerminalHost::fitPageLayout(const std::uint8_t* page) {
    const PageLayout layout = ChoosePageLayout(LINES, COLS, page);
    if (layout == layout_) return;
    layout_ = layout;
    fitToTerminal();
}

// After a stop the terminal is in the shell's hands and shows its text:
// curses is left and entered again (its modes, keypad and cursor state
// sent anew), and the whole screen is drawn.
void TerminalHost::resumeAfterStop() {
    endwin();
    doupdate();
    cursorVisibility_ = -1;
    fitToTerminal();
}

// An input that ends (end of file, an I/O error, a terminal gone) would
// answer every read at once, forever: it is a hang-up, whether or not a
// SIGHUP reaches the program.
void TerminalHost::endIfHungUp() {
    if (InputHungUp(STDIN_FILENO)) EndAsHangUp();
}

}  // namespace korvel
