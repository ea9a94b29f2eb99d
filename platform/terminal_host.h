// The terminal host: the emulated PC on a real terminal, for people.
//
// The shown text page is drawn with curses (wide characters, so that the
// code page 437 glyphs appear), only the cells that changed since the last
// poll; keys are decoded into BIOS pairs; the clock is the real local
// time; the bell is the terminal's; tones sound on the Linux console's
// speaker where the system allows it and otherwise only last their time.
//
// The terminal is taken over when the program first shows something or
// waits for a key, so a program that ends before that leaves it untouched.
// On every end (restore, destruction, a signal from outside, a crash) the
// terminal's modes are given back and the last page is left on the
// terminal with the cursor visible below it.  A signal from outside
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT) ends the program with status
// 128 + the signal number; a crash is re-raised after the terminal is
// given back, so it still ends as that signal.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_keys.h"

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
    // The PC whose page tones and delays show before they wait.
    void attach(const Pc& pc) { pc_ = &pc; }
    // Gives the terminal back (see above); later calls do nothing.
    void restore();

    void pump(Pc& pc, bool mayWait) override;
    LocalTime now() const override;
    void bell() override;
    void tone(int hz, int ticks) override;
    void delay(std::chrono::microseconds duration) override;
    void lockKeysChanged(std::uint8_t flags) override;
    std::string driveRoot() const override { return "/"; }

private:
    struct Look {
        unsigned attributes = 0;  // curses attr_t
        short pair = 0;
        bool hidden = false;
    };

    void start();
    void present(const Pc& pc);
    void presentCursor(const Pc& pc, bool cellsChanged);
    void drawCell(int index, std::uint16_t cell);
    void fitToTerminal();
    void readInput(Pc& pc);
    void readWaitingCharacters();
    void deliverKeys(Pc& pc);
    void readLockKeys(Pc& pc);
    void presentAttached();

    TerminalPalette palette_ = TerminalPalette::Monochrome;
    std::array<Look, 256> looks_{};
    bool started_ = false;
    bool restored_ = false;
    bool tooSmall_ = false;
    bool redrawAll_ = true;
    bool cursorShown_ = false;
    int cursorRow_ = -1;
    int cursorColumn_ = -1;
    bool linuxConsole_ = false;
    bool speakerAllowed_ = true;
    const Pc* pc_ = nullptr;
    KeyDecoder decoder_;
    std::vector<KeyPair> decoded_;
};

}  // namespace korvel
