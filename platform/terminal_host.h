// The terminal host: the emulated PC on a real terminal, for people.
//
// The shown text page is drawn with the host's own bytes (the code page
// 437 glyphs in the locale's character set, one combined style sequence
// per change of colours), only the cells that changed since the last poll,
// in one write; curses starts the terminal, reads keys and shows the size
// notice; keys are decoded into BIOS pairs; the clock is the real local
// time; the bell is the terminal's; tones sound on the Linux console's
// speaker where the system allows it, and elsewhere cost no time (a long
// one rings the bell).
// The page stays on the terminal's normal screen (no alternate screen), so
// that what the program showed last is still there after it ends.
//
// The terminal is taken over when the program first shows something or
// waits for a key, so a program that ends before that leaves it untouched;
// a terminal type that cannot place the cursor or clear the screen is
// refused then.  On every end (restore, destruction, a signal, a hang-up,
// a crash) the terminal's modes are given back and the last page is left
// on the terminal with the cursor visible below it (see
// terminal_signals.h for the signals, stops and hang-ups).  The page is
// placed as terminal_layout.h says: whole, without its top border row at
// 80 x 24, or replaced by a notice of the size needed.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_layout.h"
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
    bool showsColour() const { return palette_ != TerminalPalette::Monochrome; }
    // The PC whose page tones, delays and the end show.
    void attach(const Pc& pc) { pc_ = &pc; }
    // Gives the terminal back (see above), showing the attached PC's page
    // first if it holds anything; later calls do nothing.
    void restore();

    void pump(Pc& pc, bool mayWait) override;
    LocalTime now() const override;
    void bell() override;
    void tone(int hz, int ticks) override;
    void delay(std::chrono::microseconds duration) override;
    void lockKeysChanged(std::uint8_t flags) override;
    std::string driveRoot() const override { return "/"; }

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
    void setUpLooks(TerminalPalette palette);
    void setUpGlyphs();
    void present(const Pc& pc);
    void presentNotice();
    void presentCursor(const Pc& pc, bool cellsChanged);
    void drawCell(int index, std::uint16_t cell);
    void moveTo(int row, int column);
    void forgetDrawing();
    void flushDrawing();
    int lastShownRow(const std::uint8_t* page) const;
    void leaveBelow(int lastRow);
    void fitToTerminal();
    void fitPageLayout(const std::uint8_t* page);
    void resumeAfterStop();
    void endIfHungUp();
    void readInput(Pc& pc, bool mayWait);
    bool readWaitingCharacters(int waitMs);
    void deliverKeys(Pc& pc);
    void readLockKeys(Pc& pc);
    void presentAttached();
    void leave();

    TerminalPalette palette_ = TerminalPalette::Monochrome;
    TerminalAbility ability_ = TerminalAbility::Unknown;  // read with the palette, judged when the terminal is taken
    std::optional<TerminalPalette> lookPalette_;  // what looks_ was set up for, once it is
    DrawingCodes codes_;
    // The page is drawn with bytes of the host's own, gathered here and
    // written at once; what the terminal was last sent: its style (when
    // known), the line-drawing set, the cursor (-1 when not known).
    std::string drawing_;
    std::optional<CellStyle> drawnStyle_;
    bool drawnAlternate_ = false;
    int drawnRow_ = -1;
    int drawnColumn_ = -1;
    std::array<Look, 256> looks_{};
    std::array<Glyph, 256> glyphs_{};
    std::array<std::uint8_t, kPageBytes> shown_{};  // the page as last drawn
    bool started_ = false;
    bool startTried_ = false;  // a failed start is not tried again
    bool restored_ = false;
    PageLayout layout_{};
    bool redrawAll_ = true;
    int cursorVisibility_ = -1;  // curses' curs_set value last set
    int cursorRow_ = -1;
    int cursorColumn_ = -1;
    int leaveRow_ = -1;  // the last terminal row showing anything, which the cursor is left below
    bool linuxConsole_ = false;
    bool speakerAllowed_ = true;
    const Pc* pc_ = nullptr;
    SpeakerState speaker_;
    KeyDecoder decoder_;
    std::vector<KeyPair> decoded_;
};

}  // namespace korvel
