#include "screen/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "platform/idle_logout.h"
#include "screen/conversions.h"
#include "screen/direct_video.h"

namespace korvel {

namespace {

// The BIOS keeps the cursor of page 0 as row << 8 | column, both from 0.
// The cursor never leaves the screen: a position outside it (a text centred
// that is wider than the screen starts left of column 1) is taken to the
// nearest cell, so output always lands in the page.  Column 81 stays
// possible: it is where output leaves the cursor at the end of a row.
void SetCursor(Pc& pc, int row, int column) {
    row = std::clamp(row, 1, kScreenRows);
    column = std::clamp(column, 1, kScreenColumns + 1);
    pc.bios.cursorPos[0] = static_cast<std::uint16_t>(((row - 1) << 8) | (column - 1));
}

int CurrentAttr(const Pc& pc) {
    return AttrOf(pc.colours.foreground, pc.colours.background);
}

std::uint8_t* Cell(Pc& pc, int row, int column) {
    return pc.shownPage() + ((row - 1) * kScreenColumns + (column - 1)) * 2;
}

// Moves every row up by one and blanks the last, as a console does when
// output runs past row 25.
void ScrollUp(Pc& pc) {
    std::uint8_t* page = pc.shownPage();
    std::memmove(page, page + kScreenColumns * 2, (kPageCells - kScreenColumns) * 2);
    for (int column = 1; column <= kScreenColumns; ++column) {
        std::uint8_t* cell = Cell(pc, kScreenRows, column);
        cell[0] = ' ';
        cell[1] = static_cast<std::uint8_t>(CurrentAttr(pc));
    }
}

void NewLine(Pc& pc) {
    int row = CursorRow(pc) + 1;
    if (row > kScreenRows) {
        ScrollUp(pc);
        row = kScreenRows;
    }
    SetCursor(pc, row, 1);
}

void PutCharacter(Pc& pc, char c) {
    if (CursorColumn(pc) > kScreenColumns) NewLine(pc);
    std::uint8_t* cell = Cell(pc, CursorRow(pc), CursorColumn(pc));
    cell[0] = static_cast<std::uint8_t>(c);
    cell[1] = static_cast<std::uint8_t>(CurrentAttr(pc));
    // The cursor may stand one past column 80 until the next character.
    SetCursor(pc, CursorRow(pc), CursorColumn(pc) + 1);
}

std::string TwoDigits(int n) {
    // The clock's and the date's numbers, once a second: without printf.
    if (n >= 0 && n <= 99) return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

void ClearScreen(Pc& pc) {
    const int attr = CurrentAttr(pc);
    std::uint8_t* page = pc.shownPage();
    for (int i = 0; i < kPageCells; ++i) {
        page[i * 2] = ' ';
        page[i * 2 + 1] = static_cast<std::uint8_t>(attr);
    }
    SetCursor(pc, 1, 1);
}

void Locate(Pc& pc, std::optional<int> row, std::optional<int> column, std::optional<bool> cursorVisible) {
    SetCursor(pc, row.value_or(CursorRow(pc)), column.value_or(CursorColumn(pc)));
    if (cursorVisible) {
        if (*cursorVisible)
            pc.bios.cursorShape &= static_cast<std::uint16_t>(~kCursorHiddenBit);
        else
            pc.bios.cursorShape |= kCursorHiddenBit;
    }
}

void SetColor(Pc& pc, std::optional<int> foreground, std::optional<int> background, std::optional<int> border) {
    if (foreground) pc.colours.foreground = *foreground;
    if (background) pc.colours.background = *background;
    if (border) pc.colours.border = *border;
}

void PrintText(Pc& pc, std::string_view text, bool endLine) {
    // What fits the cursor's row goes in at once (the clock, once a
    // second): the cells and the cursor end as they would letter by letter.
    const int column = CursorColumn(pc);
    if (column <= kScreenColumns) {
        const std::size_t fits = std::min(text.size(), static_cast<std::size_t>(kScreenColumns - column + 1));
        std::uint8_t* cells = Cell(pc, CursorRow(pc), column);
        const auto attr = static_cast<std::uint8_t>(CurrentAttr(pc));
        for (std::size_t i = 0; i < fits; ++i) {
            cells[2 * i] = static_cast<std::uint8_t>(text[i]);
            cells[2 * i + 1] = attr;
        }
        SetCursor(pc, CursorRow(pc), column + static_cast<int>(fits));
        text.remove_prefix(fits);
    }
    for (char c : text) PutCharacter(pc, c);
    if (endLine) NewLine(pc);
}

void PrintNumber(Pc& pc, long number, bool endLine) {
    PrintText(pc, NumberText(number) + " ", endLine);
}

int CharAt(const Pc& pc, int row, int column) {
    // A position off the screen shows nothing; it must not read outside the page.
    if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return 0;
    return pc.shownPage()[((row - 1) * kScreenColumns + (column - 1)) * 2];
}

int CursorRow(const Pc& pc) {
    return (pc.bios.cursorPos[0] >> 8) + 1;
}

int CursorColumn(const Pc& pc) {
    return (pc.bios.cursorPos[0] & 0xFF) + 1;
}

std::string ReadKey(Pc& pc) {
    ServeKeyboard(pc);
    if (pc.keyBuffer.empty()) return {};
    const KeyPair key = pc.keyBuffer.front();
    pc.keyBuffer.pop_front();
    if (IsExtendedKey(key)) return std::string{'\0', static_cast<char>(key.scan)};
    return std::string(1, static_cast<char>(key.ascii));
}

std::string DateText(const Pc& pc) {
    return DateText(pc.host.now());
}

std::string TimeText(const Pc& pc) {
    return TimeText(pc.host.now());
}

int MinuteOfDay(const Pc& pc) {
    return MinuteOfDay(pc.host.now());
}

std::string DateText(const LocalTime& t) {
    return TwoDigits(t.month) + "-" + TwoDigits(t.day) + "-" + std::to_string(t.year);
}

std::string TimeText(const LocalTime& t) {
    return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

int MinuteOfDay(const LocalTime& t) {
    return t.hour * 60 + t.minute;
}

void Beep(Pc& pc) {
    pc.host.bell();
}

void Tone(Pc& pc, int hz, int ticks) {
    pc.host.tone(hz, ticks);
}

}  // namespace korvel
