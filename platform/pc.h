// The emulated PC that the program is written against: a colour or monochrome
// text adapter with its video memory, the BIOS data area fields the program
// reads (the cursor among them), the BIOS keyboard buffer, the console's
// colours, the DOS state (the current drive and directory, the command
// tail, one file channel, the search record), the mouse driver, the error
// trap (code, the failing call's number, file name) and the idle logout;
// and the program's end (ProgramEnd) with its exit statuses.  A Host
// connects this model to the world; the code above the platform never
// knows which host runs it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/drive.h"
#include "platform/line_reader.h"
#include "platform/mouse_driver.h"
#include "platform/zeroed_memory.h"

namespace korvel {

class Host;

// One BIOS keyboard buffer entry: character code and scan code.
struct KeyPair {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
};

// An extended key has character code 0; the grey cursor keys of an
// enhanced keyboard carry E0h with their scan code and are extended keys
// all the same.
constexpr std::uint8_t kGreyKeyCode = 0xE0;
constexpr bool IsExtendedKey(KeyPair key) {
    return key.ascii == 0 || (key.ascii == kGreyKeyCode && key.scan != 0);
}

// CRT controller base ports, BIOS word 0040:0063.
constexpr std::uint16_t kColourCrtPort = 0x3D4;
constexpr std::uint16_t kMonoCrtPort = 0x3B4;
constexpr std::uint8_t kColourTextMode = 3;
constexpr std::uint8_t kMonoTextMode = 7;

// Keyboard flag byte 0040:0017.
constexpr std::uint8_t kInsertFlag = 0x80;
constexpr std::uint8_t kCapsLockFlag = 0x40;
constexpr std::uint8_t kNumLockFlag = 0x20;
constexpr std::uint8_t kScrollLockFlag = 0x10;
// Keyboard type byte 0040:0096: an enhanced (101/102-key) keyboard.
constexpr std::uint8_t kEnhancedKeyboard = 0x10;

// Cursor shape word: start scan line in the high byte, end in the low byte;
// bit 5 of the start line hides the cursor, as on the CGA.
constexpr std::uint16_t kCursorHiddenBit = 0x2000;
constexpr std::uint16_t kColourCursorShape = 0x0607;
constexpr std::uint16_t kMonoCursorShape = 0x0B0C;

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kPageCells = kScreenRows * kScreenColumns;
constexpr int kPageBytes = kPageCells * 2;
constexpr int kBiosKeyBufferSize = 15;
// A page of video memory: the 4000 bytes of a text page rounded up.
constexpr int kVideoPageBytes = 4096;
constexpr int kColourPages = 8;

// The fields of the BIOS data area (segment 0040h) that the program uses.
struct BiosData {
    std::uint8_t keyboardFlags = 0;                  // 0017h
    std::uint8_t videoMode = kColourTextMode;        // 0049h
    std::uint16_t columns = kScreenColumns;          // 004Ah
    std::uint16_t pageSize = kVideoPageBytes;        // 004Ch
    std::uint16_t pageStart = 0;                     // 004Eh
    std::array<std::uint16_t, 8> cursorPos{};        // 0050h: row << 8 | column, both from 0
    std::uint16_t cursorShape = kColourCursorShape;  // 0060h
    std::uint8_t activePage = 0;                     // 0062h
    std::uint16_t crtPort = kColourCrtPort;          // 0063h
    std::uint8_t keyboardType = kEnhancedKeyboard;   // 0096h
};

// Video memory: the colour segment B800h holds eight 4096-byte pages; the
// monochrome segment B000h one page.  Only the page at 0 is ever shown.
// Both in one block of zeroed memory, whose pages cost nothing until
// they are written.
struct VideoMemory {
    ZeroedMemory block{(kColourPages + 1) * kVideoPageBytes};
    std::span<std::uint8_t> colour{block.data(), kColourPages * kVideoPageBytes};
    std::span<std::uint8_t> mono{block.data() + kColourPages * kVideoPageBytes, kVideoPageBytes};
};

// Console state of the text screen services: the current colours.
struct ConsoleColours {
    int foreground = 7;
    int background = 0;
    int border = 0;
};

// The DOS file channel: at most one file open at a time.  An output file
// is a new file of the drive that takes its target's place when closed, so
// a failed or interrupted write never leaves half a file in place.  An
// append writes the file anew the same way: its text, the lines, then the
// end-of-text mark and whatever followed it, so that an append that fails
// at any step leaves the file exactly as it was.
struct FileChannel {
    char mode = 0;            // 'I', 'O' or 'A'; 0 while the channel is closed
    std::string dosName;      // as the program gave it, for messages
    DriveFile file;           // the file read, or the new file being written
    DriveFile original;       // mode 'A': the file appended to, read on past its text at the close
    std::string pending;      // mode 'A': read from the original, not yet written to the new file
    bool lineEndDue = false;  // mode 'A': the text's last line has no line end yet
    bool utf8Text = false;    // mode 'A': the text is UTF-8 with a multi-byte sequence
    LineReader input;         // mode 'I': the blocks read and the line being read
    std::string readFailure;  // why the last open or read for input failed, when the drive said
};

// One directory entry as a DOS search reports it.
struct DirectoryEntry {
    std::string name;  // NAME.EXT
    std::uint8_t attr = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t size = 0;
};

// The DOS disk transfer area of a directory search, in the find-first layout.
struct SearchRecord {
    std::array<std::uint8_t, 43> bytes{};
    // What DOS keeps in its reserved bytes: the matches still to report.
    std::vector<DirectoryEntry> pending;
    std::size_t next = 0;
};

struct DosState {
    char currentDrive = 'C';
    std::string currentDirectory;  // of drive C:, DOS form without drive and leading backslash
    FileChannel channel;
    SearchRecord search;
    std::string commandTail;       // the program's arguments, as DOS gives them
};

// The error trap of the system services: a failing operation stores its
// code and the number of its call and calls the handler; the handler returning means
// "retry the failed operation".  Without a handler a failure ends the program.
struct ErrorTrap {
    std::function<void()> handler;
    int code = 0;
    int location = 0;  // the failing call's number (screen/system.h Here)
    std::string fileName;  // the file the failing operation named
};

// The idle logout, as a shell's TMOUT: a run that has waited for keys for
// limit without one arriving calls expire, which ends the program.  A
// limit of 0 never ends it.  The times are the host's steady time.
// While keysRestartCount is off, keys that arrive are no sign of life
// (they are being thrown away: the pause after a wrong password, a prompt
// that takes no more); whoever takes a key then starts the count again.
struct IdleLogout {
    std::chrono::milliseconds limit{0};
    std::chrono::milliseconds lastKey{0};
    std::function<void()> expire;
    bool keysRestartCount = true;

    bool armed() const { return limit.count() != 0 && expire != nullptr; }
    // The steady time at which the run ends without a key.
    std::chrono::milliseconds deadline() const { return lastKey + limit; }
};

struct Pc {
    explicit Pc(Host& host) : host(host) {}
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    Host& host;
    BiosData bios;
    VideoMemory video;
    std::deque<KeyPair> keyBuffer;
    MouseDriver mouse;
    ConsoleColours colours;
    DosState dos;
    ErrorTrap trap;
    IdleLogout idle;
    // Set while nothing but a key needs the program (a blanked screen
    // shows nothing that changes): a wait for a key then lasts until one
    // comes, or until the idle logout is due, instead of ending at the
    // clock's next second.
    bool awaitsKeyOnly = false;

    bool monochrome() const { return bios.crtPort == kMonoCrtPort; }
    // The 4000 bytes of the page the display shows.
    std::uint8_t* shownPage() { return monochrome() ? video.mono.data() : video.colour.data() + bios.pageStart; }
    const std::uint8_t* shownPage() const {
        return monochrome() ? video.mono.data() : video.colour.data() + bios.pageStart;
    }
    // Puts a key into the BIOS buffer; a full buffer drops it, as the BIOS does.
    void pushKey(KeyPair key) {
        if (static_cast<int>(keyBuffer.size()) < kBiosKeyBufferSize) keyBuffer.push_back(key);
    }
    // Makes the adapter a monochrome one (port 3B4h, mode 7), or a colour one.
    void setAdapter(bool mono) {
        bios.crtPort = mono ? kMonoCrtPort : kColourCrtPort;
        bios.videoMode = mono ? kMonoTextMode : kColourTextMode;
        bios.cursorShape = mono ? kMonoCursorShape : kColourCursorShape;
    }
};

// Thrown to end the program; the host's entry turns it into the exit status.
struct ProgramEnd {
    explicit ProgramEnd(int status, std::string diagnostic = {}) : status(status), diagnostic(std::move(diagnostic)) {}
    int status;
    std::string diagnostic;  // for stderr once the terminal is restored, when the menu file ended the run
};

// The exit statuses: a calling script runs TEMP.BAT only after the first,
// so that a stale one is never run.
constexpr int kExitBatchWritten = 0;
constexpr int kExitFailure = 1;
// No key came for the --idle-logout time: the session is over, and no
// TEMP.BAT was written.  It differs from 0, 1, 2 (a wrong command line)
// and the statuses of signals (128 and up).
constexpr int kExitIdleLogout = 3;

}  // namespace korvel
