#include "platform/terminal_host.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <ctime>
#include <limits>
#include <string>
#include <thread>

#include "platform/bios_keys.h"
#include "platform/code_page_437.h"
#include "platform/descriptor_write.h"
#include "platform/terminal_cursor_moves.h"
#include "platform/terminal_draw_order.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_layout.h"
#include "platform/terminal_mouse.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_terminfo.h"

namespace korvel {

namespace {

constexpr int kEscDelayMs = 25;     // how long the decoder waits for the rest of a key sequence
// How long an idle poll waits for a key before it answers "none": until just
// after the clock's next second, when the shown time changes (a key, a
// resize or a signal ends the wait sooner).  The Linux console's lock-key
// lights are read on every poll, so there it waits no longer than this.
constexpr int kLockLightWaitMs = 100;
constexpr std::size_t kTypedAheadLimit = 4096;  // keys kept beyond the BIOS buffer, a long paste
constexpr int kColourCellLines = 8;       // scan lines of a character cell: CGA, MDA
constexpr int kMonoCellLines = 14;
constexpr int kCursorHidden = 0;          // the cursor's looks
constexpr int kCursorNormal = 1;
constexpr int kCursorBlock = 2;
// What one read of the terminal takes at most: a paste comes in a few.
constexpr std::size_t kReadBlock = 4096;
// The size taken when neither the terminal nor its description states one.
constexpr int kDefaultLines = 24;
constexpr int kDefaultColumns = 80;
// Keyboard flags of KDGKBLED/KDSKBLED: the lock states (the high nibble holds their defaults).
constexpr int kLinuxScrollLock = 0x01;
constexpr int kLinuxNumLock = 0x02;
constexpr int kLinuxCapsLock = 0x04;

[[noreturn]] void FailToStart(const std::string& message) {
    ReleaseSignals();
    std::fprintf(stderr, "korvel: %s\n", message.c_str());
    throw ProgramEnd{kExitFailure};
}

std::string TerminalType() {
    const char* term = std::getenv("TERM");
    return term ? term : "";
}

std::string TerminalName() {
    return "\"" + TerminalType() + "\"";
}

// A type without a description: the usual mends, for whoever reads it.
std::string UnknownTerminalMessage() {
    return "cannot use the terminal type " + TerminalName() + ": no description of it was found (`infocmp " +
           TerminalType() + "` shows what the system has); install ncurses-term for more types, or run with " +
           "TERM=xterm-256color";
}

// A terminal that cannot place the cursor or clear its screen would show
// nothing of the page while taking keys blind: refused before anything is
// sent to it, as a type with no description is.
void RefuseUnusableTerminal(TerminalAbility ability) {
    switch (ability) {
        case TerminalAbility::Unknown: FailToStart(UnknownTerminalMessage());
        case TerminalAbility::CannotAddress:
            FailToStart("the terminal type " + TerminalName() + " cannot place the cursor or clear the screen");
        case TerminalAbility::Usable: return;
    }
}

// The program's modes: raw input (Ctrl+C, Ctrl+Z, Ctrl+\, Ctrl+S and
// Ctrl+Q are keys, as on the PC; Enter comes as CR), no echo, eight bits,
// a read answered by each byte.  Output goes out as it is written: every
// byte the terminal gets is the description's or a glyph's, and a line
// down (cud1, often a newline) is then one byte, not a carriage return
// and a newline; the line's own processing of each write is spared too.
termios ProgramModes(termios modes) {
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

bool PageHoldsAnything(const Pc& pc) {
    const std::uint8_t* page = pc.shownPage();
    return std::any_of(page, page + kPageBytes, [](std::uint8_t byte) { return byte != 0; });
}

std::string SizeNotice(int rowsNeeded, int columns, int rows) {
    return "Please make the terminal at least " + std::to_string(kScreenColumns) + " x " +
           std::to_string(rowsNeeded) + " (it is " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
}

// The cursor's look for a BIOS cursor shape: hidden, the usual underline, or a
// block when the cursor fills more than half its cell (the insert cursor).
int CursorVisibility(std::uint16_t shape, bool mono) {
    if (shape & kCursorHiddenBit) return kCursorHidden;
    const int start = (shape >> 8) & 0x1F;
    const int end = shape & 0x1F;
    const int cellLines = mono ? kMonoCellLines : kColourCellLines;
    return end - start + 1 > cellLines / 2 ? kCursorBlock : kCursorNormal;
}

// What start-up freed (the menu file's read blocks, the description's
// tables) stays in the process unless given back; a login menu stays
// resident all day, one copy per user.
void GiveBackFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// How long a poll that finds no key waits for one: until the clock's next
// second (and on the Linux console, where the lock lights are read, a
// tenth of a second at most); while only a key is awaited, until it comes
// or the idle logout is due (negative: no end).
int IdleWaitMs(const Pc& pc, bool followsLockLights) {
    using namespace std::chrono;
    if (pc.awaitsKeyOnly) {
        if (!pc.idle.armed()) return -1;
        const milliseconds left = pc.idle.deadline() - pc.host.steadyTime();
        return static_cast<int>(std::clamp<milliseconds::rep>(left.count(), 0, std::numeric_limits<int>::max()));
    }
    const auto intoSecond = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000;
    const int untilNextSecond = static_cast<int>(1000 - intoSecond) + 1;
    return followsLockLights ? std::min(kLockLightWaitMs, untilNextSecond) : untilNextSecond;
}

// The code and the attribute of a page cell, as the PC keeps them.
std::uint16_t CellAt(const std::uint8_t* page, int index) {
    return static_cast<std::uint16_t>(page[2 * index] | page[2 * index + 1] << 8);
}

void SleepFor(std::chrono::microseconds duration) {
    if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

}  // namespace

TerminalHost::TerminalHost() : description_(ReadTerminalDescription()) {
    const char* type = std::getenv("TERM");
    terminalReportsMouse_ = TerminalReportsMouse(type != nullptr ? type : "", description_.hasMouseKey);
    IgnoreFileSizeSignal();
}

TerminalHost::~TerminalHost() { restore(); }

void TerminalHost::start() {
    startTried_ = true;
    termios modesBefore{};
    if (tcgetattr(STDIN_FILENO, &modesBefore) != 0 || !isatty(STDOUT_FILENO)) FailToStart("the menu needs a terminal");
    std::setlocale(LC_CTYPE, "");
    RefuseUnusableTerminal(description_.ability);
    for (const DescribedKey& key : description_.keys) LearnSequence(decoder_, key.bytes, key.pair);
    setUpGlyphs();
    int keyboardType = 0;
    linuxConsole_ = ioctl(STDIN_FILENO, KDGKBTYPE, &keyboardType) == 0;
    description_.padding.baud = BaudOfSpeed(static_cast<unsigned>(cfgetospeed(&modesBefore)));
    TakeOverSignals(modesBefore);
    const termios programModes = ProgramModes(modesBefore);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes);
    NoteProgramModes(programModes);
    started_ = true;
    mouseReporting_ = mouseWanted_ && terminalReportsMouse_;
    takeTerminal();
}

// The terminal's own modes for the page: the alternate character set made
// available, the keys sending what the description names, the cursor
// hidden until the page places it, the mouse reported where it is used
// (once the leaving bytes switch it off again); then the whole screen is
// drawn.
void TerminalHost::takeTerminal() {
    append(description_.enableAltCharset);
    append(description_.keypadOn);
    cursorVisibility_ = -1;
    showCursor(kCursorHidden);
    readSize();
    fitToTerminal();
    if (mouseReporting_) output_.bytes += MouseReportingBytes(true);
}

// The terminal's size: as the terminal states it, else as its description does.
void TerminalHost::readSize() {
    winsize size{};
    const bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
    lines_ = known ? size.ws_row : description_.statedRows > 0 ? description_.statedRows : kDefaultLines;
    columns_ = known ? size.ws_col : description_.statedColumns > 0 ? description_.statedColumns : kDefaultColumns;
}

void TerminalHost::append(const std::string& capability, int affectedLines) {
    AppendPadded(output_, capability, description_.padding, affectedLines);
}

void TerminalHost::showCursor(int visibility) {
    if (visibility == cursorVisibility_) return;
    if (visibility == kCursorHidden) append(description_.cursorHidden);
    else if (visibility == kCursorBlock && !description_.cursorVisible.empty()) append(description_.cursorVisible);
    else append(description_.cursorNormal);
    cursorVisibility_ = visibility;
}

// Prepares the leaving bytes for a page whose last row showing anything is
// lastRow (from 0; -1 for none): CAN (which ends an escape sequence that a
// signal cut short), the normal drawing in the terminal's own colours, line
// drawing and keypad mode off, the cursor shown at the start of the row
// below, and when the terminal has no row below, the page scrolled up one
// row to make one; the mouse's reporting off first where it was on.  A signal writes them as they are,
// so a delay that would be a pause is left out.
void TerminalHost::prepareLeaving(int lastRow) {
    const bool rowBelow = lastRow + 1 < lines_;
    TerminalOutput leaving;
    leaving.bytes = "\x18";
    if (mouseReporting_) leaving.bytes += MouseReportingBytes(false);
    AppendPadded(leaving, description_.styles.exactly[0], description_.padding);
    AppendPadded(leaving, description_.defaultColours, description_.padding);
    AppendPadded(leaving, description_.altCharsetOff, description_.padding);
    AppendPadded(leaving, description_.keypadOff, description_.padding);
    AppendPadded(leaving, description_.cursorNormal, description_.padding);
    AppendPadded(leaving, CursorAddress(description_, rowBelow ? lastRow + 1 : lines_ - 1, 0), description_.padding);
    leaving.bytes += rowBelow ? "\r" : "\r\n";
    SetLeavingBytes(leaving.bytes);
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
    const auto alternateSet = [this](char letter) {
        const LineDrawingCharacter acs = description_.lineDrawing[static_cast<unsigned char>(letter) & 0x7F];
        TerminalGlyph glyph;
        glyph.bytes[0] = acs.byte;
        glyph.length = 1;
        glyph.alternate = acs.alternate;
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
    // The notice is row 0; a page's rows are found when it is drawn again.
    leaveBelow(0);
}

void TerminalHost::leaveBelow(int lastRow) {
    leaveRow_ = lastRow;
    prepareLeaving(lastRow);
}

void TerminalHost::pump(Pc& pc, bool mayWait) {
    if (restored_) return;
    pc_ = &pc;
    if (started_ && TakeContinued()) resumeAfterStop();
    if (started_ && TakeResized()) {
        readSize();
        fitToTerminal();
    }
    // While keys wait to be taken (typed ahead, a paste) the screen is
    // shown once they are, not after each: a paste costs one write a buffer.
    if (pc.keyBuffer.empty() || !started_) present(pc);
    if (!settled_) settleAfterFirstPage();
    pc.mouse.installed = mouseReporting_;
    if (linuxConsole_) readLockKeys(pc);
    readInput(pc, mayWait);
}

// What can wait until the first page is on the screen, so that it is shown sooner.
void TerminalHost::settleAfterFirstPage() {
    settled_ = true;
    TakeOverLateSignals();
    GiveBackFreedMemory();
}

void TerminalHost::present(const Pc& pc) {
    if (!started_) start();
    fitPageLayout(pc.shownPage());
    if (layout_.notice) {
        presentNotice(pc.shownPage());
        return;
    }
    const TerminalPalette palette = pc.monochrome() ? TerminalPalette::Monochrome : description_.palette;
    if (lookPalette_ != palette) {
        setUpLooks(palette);
        redrawAll_ = true;
    }
    const std::uint8_t* page = pc.shownPage();
    if (ending_ && lastShownRow(page) < 0) {
        presentEmptyEnd(pc);
        return;
    }
    const bool changed = redrawAll_ ? drawWholePage(page) : drawChangedCells(page);
    redrawAll_ = false;
    if (changed) {
        const int lastRow = TerminalRowOf(layout_, lastShownRow(page));
        if (lastRow != leaveRow_) leaveBelow(lastRow);
    }
    presentCursor(pc, changed);
}

bool TerminalHost::drawWholePage(const std::uint8_t* page) {
    forgetDrawing();
    append(description_.clearScreen, lines_);
    drawnRow_ = drawnColumn_ = 0;
    for (int i = 0; i < kPageCells; ++i) drawCell(i, CellAt(page, i));
    std::memcpy(shown_.data(), page, kPageBytes);
    return true;
}

// The cells that differ from what was shown, the runs of them in the order
// of the fewest bytes (terminal_draw_order.h); whether there were any.
bool TerminalHost::drawChangedCells(const std::uint8_t* page) {
    std::vector<CellRun> runs = ChangedRuns(page, shown_.data());
    const bool changed = !runs.empty();
    // Only the changed cells are copied: an idle second touches a line or two of the page.
    for (const CellRun& run : runs)
        std::memcpy(shown_.data() + 2 * run.first, page + 2 * run.first, 2 * static_cast<std::size_t>(run.end - run.first));
    // The page row the layout leaves out is not drawn.
    std::erase_if(runs, [this](const CellRun& run) { return TerminalRowOf(layout_, run.first / kScreenColumns) < 0; });
    const auto cost = [this, page](const CellRun* previous, const CellRun& next) {
        return reachCost(page, previous, next);
    };
    for (const CellRun& run : DrawingOrder(std::move(runs), cost))
        for (int i = run.first; i < run.end; ++i) drawCell(i, CellAt(page, i));
    return changed;
}

// The bytes of the cursor move and of the style change that take the
// drawing from the end of run previous (nullptr: from where it stands) to
// the first cell of run next.
std::size_t TerminalHost::reachCost(const std::uint8_t* page, const CellRun* previous, const CellRun& next) const {
    CursorPlace from{drawnRow_, drawnColumn_};
    const CellStyle* style = drawnStyle_ ? &*drawnStyle_ : nullptr;
    if (previous != nullptr) {
        const int last = previous->end - 1;
        const int column = last % kScreenColumns + 1;
        from = {TerminalRowOf(layout_, last / kScreenColumns), column < columns_ ? column : -1};
        style = &looks_[CellAt(page, last) >> 8].style;
    }
    const CursorPlace to{TerminalRowOf(layout_, next.first / kScreenColumns), next.first % kScreenColumns};
    std::string change;
    AppendStyleChange(change, description_.styles, *lookPalette_, style, looks_[CellAt(page, next.first) >> 8].style);
    return CursorMove(description_.moves, description_.padding, from, to).size() + change.size();
}

// A page that shows nothing at the end (the PC's screen cleared white on
// black, as every end leaves it) is left as the terminal's own empty
// screen, in its own colours: on a terminal whose background is not black
// a black block would stay under what follows.
void TerminalHost::presentEmptyEnd(const Pc& pc) {
    forgetDrawing();
    append(description_.defaultColours);
    append(description_.clearScreen, lines_);
    std::memcpy(shown_.data(), pc.shownPage(), kPageBytes);
    drawnRow_ = drawnColumn_ = 0;
    redrawAll_ = false;
    if (leaveRow_ != -1) leaveBelow(-1);
    presentCursor(pc, true);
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

void TerminalHost::presentNotice(const std::uint8_t* page) {
    if (!redrawAll_) return;
    redrawAll_ = false;
    showCursor(kCursorHidden);
    forgetDrawing();
    append(description_.clearScreen, lines_);
    const std::string notice = SizeNotice(RowsNeeded(page), columns_, lines_);
    output_.bytes.append(notice, 0, static_cast<std::size_t>(std::max(columns_, 0)));
    drawnRow_ = drawnColumn_ = -1;
    flushDrawing();
}

// Appends the bytes that show one cell: a cursor move unless the cursor
// is there already, a style change when the colours or attributes differ
// from the last cell's, the line-drawing set switched when needed.
void TerminalHost::drawCell(int index, std::uint16_t cell) {
    const int row = TerminalRowOf(layout_, index / kScreenColumns);
    if (row < 0) return;  // the page row the layout leaves out
    const int column = index % kScreenColumns;
    // Where writing the terminal's last cell would scroll it, that cell is left blank.
    if (description_.lastCellScrolls && row == lines_ - 1 && column == columns_ - 1) return;
    const Look& look = looks_[cell >> 8];
    const Glyph& glyph = look.hidden ? glyphs_[' '] : glyphs_[cell & 0xFF];
    moveTo(row, column);
    drawStyle(look.style);
    if (drawnAlternate_ != glyph.alternate)
        append(glyph.alternate ? description_.altCharsetOn : description_.altCharsetOff);
    drawnAlternate_ = glyph.alternate;
    output_.bytes.append(glyph.bytes.data(), glyph.length);
    // After the terminal's last column the cursor's place depends on the terminal.
    drawnColumn_ = column + 1 < columns_ ? column + 1 : -1;
}

// A style set whole may have ended the line-drawing set too.
void TerminalHost::drawStyle(const CellStyle& style) {
    styleBytes_.clear();
    const bool whole = AppendStyleChange(styleBytes_, description_.styles, *lookPalette_,
                                         drawnStyle_ ? &*drawnStyle_ : nullptr, style);
    append(styleBytes_);
    drawnStyle_ = style;
    if (whole) drawnAlternate_ = description_.styles.resetEndsAlternate ? std::optional<bool>(false) : std::nullopt;
}

void TerminalHost::moveTo(int row, int column) {
    if (row == drawnRow_ && column == drawnColumn_) return;
    append(CursorMove(description_.moves, description_.padding, {drawnRow_, drawnColumn_}, {row, column}));
    drawnRow_ = row;
    drawnColumn_ = column;
}

// The terminal back to its normal drawing; what it was is forgotten.
void TerminalHost::forgetDrawing() {
    append(description_.styles.exactly[0]);
    append(description_.altCharsetOff);
    drawnStyle_.reset();
    drawnAlternate_ = false;
}

void TerminalHost::flushDrawing() {
    if (!output_.empty()) WriteOutput(STDOUT_FILENO, output_);
}

void TerminalHost::presentCursor(const Pc& pc, bool cellsChanged) {
    const int visibility = CursorVisibility(pc.bios.cursorShape, pc.monochrome());
    const std::uint16_t position = pc.bios.cursorPos[pc.bios.activePage & 7];
    const int row = std::max(TerminalRowOf(layout_, std::min(position >> 8, kScreenRows - 1)), 0);
    const int column = std::min(position & 0xFF, kScreenColumns - 1);
    const bool hiding = visibility == kCursorHidden && cursorVisibility_ != kCursorHidden;
    const bool moved = visibility != kCursorHidden &&
                       (row != cursorRow_ || column != cursorColumn_ || cursorVisibility_ != visibility);
    if (hiding) showCursor(kCursorHidden);
    // A hidden cursor is left wherever the drawing ended: no bytes to move
    // it.  A shown one goes back after the cells drawn, or when it moved.
    if (visibility != kCursorHidden && (cellsChanged || moved)) {
        moveTo(row, column);
        cursorRow_ = row;
        cursorColumn_ = column;
    }
    // A cursor the terminal cannot hide waits where it disturbs nothing.
    if (visibility == kCursorHidden && description_.cursorHidden.empty() && (cellsChanged || hiding)) parkCursor();
    showCursor(visibility);
    flushDrawing();
}

// The page's last cell, on the terminal.
void TerminalHost::parkCursor() {
    moveTo(TerminalRowOf(layout_, kScreenRows - 1), kScreenColumns - 1);
    cursorRow_ = cursorColumn_ = -1;
}

// Keys already read go in first; the terminal is read again once they and
// the BIOS buffer are taken, so that a paste is read in a block or two.
void TerminalHost::readInput(Pc& pc, bool mayWait) {
    if (decoded_.empty() && pc.keyBuffer.empty() && !AwaitsMore(decoder_))
        readWaitingBytes(mayWait ? IdleWaitMs(pc, linuxConsole_) : 0);
    // A sequence not yet ended, or a lone Esc: wait briefly for the rest.
    if (AwaitsMore(decoder_) && !readWaitingBytes(kEscDelayMs)) SettleKeys(decoder_, decoded_);
    deliverKeys(pc);
}

// Reads what the terminal sent, waiting up to waitMs for the first byte;
// returns whether anything came.  An input that ends (end of file, an I/O
// error, a terminal gone) would answer every read at once, forever: it is
// a hang-up, whether or not a SIGHUP reaches the program.
bool TerminalHost::readWaitingBytes(int waitMs) {
    bool any = false;
    for (int wait = waitMs;; wait = 0) {
        const InputWait ready = WaitForInput(STDIN_FILENO, wait);
        if (ready == InputWait::Gone) EndAsHangUp();
        if (ready != InputWait::Ready) return any;
        // Off the stack: the wait below this frame would otherwise reach a
        // further page of the stack every second.
        static char block[kReadBlock];
        const ssize_t length = read(STDIN_FILENO, block, sizeof block);
        if (length < 0 && (errno == EINTR || errno == EAGAIN)) return any;
        if (length <= 0) EndAsHangUp();
        DecodeBytes(decoder_, std::string_view(block, static_cast<std::size_t>(length)), decoded_);
        any = true;
        // A block not filled was all there was.
        if (static_cast<std::size_t>(length) < sizeof block) return any;
    }
}

// The BIOS buffer holds 15 keys; what the terminal sent beyond that (a
// paste, keys typed ahead) waits here and goes in as the program reads, so
// nothing typed is lost.  Keys typed while the page cannot be seen are not
// taken.  Mouse reports go to the mouse driver as they come.
void TerminalHost::deliverKeys(Pc& pc) {
    for (const MouseReport& report : decoder_.mouseReports) DeliverMouseReport(pc.mouse, report, layout_);
    decoder_.mouseReports.clear();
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
    ringBell();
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
    if (action.ringBell) ringBell();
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
    ending_ = true;
    if (pc_ != nullptr) present(*pc_);
    leave();
}

void TerminalHost::leave() {
    flushDrawing();
    GiveTerminalBack();
    ReleaseSignals();
}

void TerminalHost::ringBell() {
    if (!started_ || restored_) return;
    AppendPadded(output_, description_.bellSound, description_.padding, 1, DelayUse::Always);
    flushDrawing();
}

// The page's layout for the terminal's size and what page row 1 holds; a
// new layout draws everything again.
void TerminalHost::fitPageLayout(const std::uint8_t* page) {
    const PageLayout layout = ChoosePageLayout(lines_, columns_, page);
    if (layout == layout_) return;
    layout_ = layout;
    fitToTerminal();
}

// After a stop the terminal is in the shell's hands and shows its text:
// the terminal is taken again and the whole screen drawn.
void TerminalHost::resumeAfterStop() { takeTerminal(); }

}  // namespace korvel
