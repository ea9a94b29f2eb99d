// The console services: a cursor-driven 25 x 80 text screen in the current
// colours, the keyboard as key strings, the clock and the speaker.  The text
// is written into the shown page of the PC's video memory; the host presents
// it on the next keyboard poll.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/pc.h"

namespace korvel {

// Text screen.  Rows 1-25, columns 1-80.
void ClearScreen(Pc& pc);
void Locate(Pc& pc, std::optional<int> row, std::optional<int> column = std::nullopt,
            std::optional<bool> cursorVisible = std::nullopt);
void SetColor(Pc& pc, std::optional<int> foreground, std::optional<int> background = std::nullopt,
              std::optional<int> border = std::nullopt);
void PrintText(Pc& pc, std::string_view text, bool endLine = false);
void PrintNumber(Pc& pc, long number, bool endLine = false);
// The code shown in a cell; 0 for a position off the screen.
int CharAt(const Pc& pc, int row, int column);
int CursorRow(const Pc& pc);
int CursorColumn(const Pc& pc);

// Key string: empty when no key waits, one character for an ordinary key,
// code 0 and the scan code for an extended key.  Never waits for a key.
std::string ReadKey(Pc& pc);

// "mm-dd-yyyy" and "hh:mm:ss" (24-hour).
std::string DateText(const Pc& pc);
std::string TimeText(const Pc& pc);
// Hours x 60 + minutes of the clock: 0 to 1439.
int MinuteOfDay(const Pc& pc);
// The same of one reading of the clock, for a caller that needs several of
// them at one instant.
std::string DateText(const LocalTime& t);
std::string TimeText(const LocalTime& t);
int MinuteOfDay(const LocalTime& t);

void Beep(Pc& pc);
// A tone of hz for ticks clock ticks (18.2 a second), one after another.
void Tone(Pc& pc, int hz, int ticks);

}  // namespace korvel
