// The terminal host: the emulated PC on a real terminal, for people.
//
// The host owns the terminal: it reads the terminal's description once
// (terminal_terminfo.h), sets the terminal's modes itself, and writes
// every byte the terminal gets through one output buffer that pads the
// description's delays as tputs would (terminal_output.h).  The shown text
// page is drawn as the code page 437 glyphs in the locale's character set,
// in the description's own colour and attribute strings, joined where they
// are SGR sequences (terminal_colours.h), only the cells that changed
// since the last poll, the runs of them cheapest first
// (terminal_draw_order.h), in one write that the line passes on as it
// is.  Keys are read from the
// terminal in blocks and decoded into BIOS pairs (terminal_keys.h); a
// resize comes as SIGWINCH and the size from the terminal itself.  The
// clock is the real local time; the bell is the terminal's; tones sound on
// the Linux console's speaker where the system allows it, and elsewhere
// cost no time (a long one rings the bell).
// The page stays on the terminal's normal screen (no alternate screen), so
// that what the program showed last is still there after it ends.
//
// The terminal is taken over when the program first shows something or
// waits for a key, so a program that ends before that leaves it untouched;
// a terminal type that cannot place the cursor or clear the screen is
// refused then.  On every end (restore, destruction, a signal, a hang-up,
// a crash) the terminal's modes are given back and the last page is left
// on the terminal with the cursor visible below it, in the terminal's own
// colours (see terminal_signals.h for the signals, stops and hang-ups); a
// last page that shows nothing leaves the terminal's own empty screen.  A
// cursor the terminal cannot hide waits in the page's last cell.  The page is
// placed as terminal_layout.h says: whole, without its top border row at
// 80 x 24, or replaced by a notice of the size needed.  Where the terminal
// reports the mouse, its reports fill the PC's mouse driver (see
// terminal_mouse.h), and reporting is off again on every end and stop.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/posix_drive.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_draw_order.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_layout.h"
#include "platform/terminal_output.h"
#include "platform/terminal_syslog.h"
#include "platform/terminal_terminfo.h"
#include "platform/terminal_tones.h"

namespace korvel {

class TerminalHost : public Host {
public:
    TerminalHost();
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // False when the terminal has no colours or NO_COLOR is set: the PC
    // should then have a monochrome adapter.
    bool showsColour() const { return description_.palette != TerminalPalette::Monochrome; }
    // The PC whose page tones, delays and the end show.
    void attach(const Pc& pc) { pc_ = &pc; }
    // Whether the mouse is used where the terminal reports it (see
    // terminal_mouse.h); set before the terminal is taken.
    void useMouse(bool wanted) { mouseWanted_ = wanted; }
    // Gives the terminal back (see above), showing the attached PC's page
    // first if it holds anything; later calls do nothing.
    void restore();

    void pump(Pc& pc, bool mayWait) override;
    LocalTime now() const override;
    void bell() override;
    void tone(int hz, int ticks) override;
    void delay(std::chrono::microseconds duration) override;
    void lockKeysChanged(std::uint8_t flags) override;
    Drive& drive() override { return drive_; }
    void logEvent(LogLevel level, const std::string& message) override { SendToSyslog(level, message); }

private:
    // How one attribute byte is drawn, or a blank when the attribute hides
    // its character.
    struct Look {
        CellStyle style;
        bool hidden = false;
        bool showsOnBlank = false;  // a blank cell still shows: a background, underline or reverse
    };
    // How one code page 437 code is drawn (terminal_glyphs.h).
    using Glyph = TerminalGlyph;

    void start();
    void takeTerminal();
    void readSize();
    void append(const std::string& capability, int affectedLines = 1);
    void showCursor(int visibility);
    void prepareLeaving(int lastRow);
    void setUpLooks(TerminalPalette palette);
    void setUpGlyphs();
    void settleAfterFirstPage();
    void present(const Pc& pc);
    bool drawWholePage(const std::uint8_t* page);
    bool drawChangedCells(const std::uint8_t* page);
    std::size_t reachCost(const std::uint8_t* page, const CellRun* previous, const CellRun& next) const;
    void presentNotice(const std::uint8_t* page);
    void presentEmptyEnd(const Pc& pc);
    void presentCursor(const Pc& pc, bool cellsChanged);
    void parkCursor();
    void drawCell(int index, std::uint16_t cell);
    void drawStyle(const CellStyle& style);
    void moveTo(int row, int column);
    void forgetDrawing();
    void flushDrawing();
    int lastShownRow(const std::uint8_t* page) const;
    void leaveBelow(int lastRow);
    void fitToTerminal();
    void fitPageLayout(const std::uint8_t* page);
    void resumeAfterStop();
    void readInput(Pc& pc, bool mayWait);
    bool readWaitingBytes(int waitMs);
    void deliverKeys(Pc& pc);
    void readLockKeys(Pc& pc);
    void presentAttached();
    void ringBell();
    void leave();

    TerminalDescription description_;  // its ability is judged when the terminal is taken
    std::optional<TerminalPalette> lookPalette_;  // what looks_ was set up for, once it is
    int lines_ = 0;  // the terminal's size
    int columns_ = 0;
    // Everything the terminal is sent is gathered here and written at
    // once; what it was last sent: its style and the line-drawing set
    // (when known), the cursor (-1 when not known).
    TerminalOutput output_;
    std::optional<CellStyle> drawnStyle_;
    std::optional<bool> drawnAlternate_ = false;
    std::string styleBytes_;  // a style change, gathered before it is padded
    int drawnRow_ = -1;
    int drawnColumn_ = -1;
    std::array<Look, 256> looks_{};
    std::array<Glyph, 256> glyphs_{};
    std::array<std::uint8_t, kPageBytes> shown_{};  // the page as last drawn
    bool started_ = false;
    bool startTried_ = false;  // a failed start is not tried again
    bool settled_ = false;     // what waits for the first page is done
    bool restored_ = false;
    bool ending_ = false;  // the last page is being shown
    PageLayout layout_{};
    bool redrawAll_ = true;
    int cursorVisibility_ = -1;  // the cursor's look last set: hidden, normal or block
    int cursorRow_ = -1;
    int cursorColumn_ = -1;
    int leaveRow_ = -1;  // the last terminal row showing anything, which the cursor is left below
    bool linuxConsole_ = false;
    bool speakerAllowed_ = true;
    const Pc* pc_ = nullptr;
    SpeakerState speaker_;
    PosixDrive drive_{"/"};  // C:\ is the file system's root
    KeyDecoder decoder_;
    std::vector<KeyPair> decoded_;
    bool terminalReportsMouse_ = false;
    bool mouseWanted_ = true;
    bool mouseReporting_ = false;  // the terminal was asked to report the mouse
};

}  // namespace korvel
