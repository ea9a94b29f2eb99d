// The menu screen: the frame in one of twelve styles, the title, the
// selections in one or two columns, the notice line and the function-key
// bar, composed in menuImage and shown in one copy; and the idle drawing of
// the date, the clock and the CAPS and NUM indicators.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "menu/shell_state.h"
#include "platform/host.h"

namespace korvel {

inline constexpr const char* kNoticeLine = "KORVEL " KORVEL_VERSION "  -  menu shell for text terminals";

// The eleven characters of a frame: corners top-left, top-right,
// bottom-left, bottom-right; top edge, divider line, bottom edge; left and
// right edges; left and right ends of the divider.
using FrameStyle = std::array<std::uint8_t, 11>;
inline constexpr std::array<FrameStyle, 12> kFrameStyles = {{
    {218, 191, 192, 217, 196, 196, 196, 179, 179, 195, 180},
    {201, 187, 200, 188, 205, 205, 205, 186, 186, 204, 185},
    {218, 191, 192, 217, 196, 205, 196, 179, 179, 198, 181},
    {201, 187, 200, 188, 205, 196, 205, 186, 186, 199, 182},
    {42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42},
    {213, 184, 212, 190, 205, 205, 205, 179, 179, 198, 181},
    {214, 183, 211, 189, 196, 196, 196, 186, 186, 199, 182},
    {219, 219, 219, 219, 223, 220, 220, 219, 219, 219, 219},
    {219, 219, 219, 219, 223, 177, 220, 219, 219, 219, 219},
    {219, 219, 219, 219, 223, 178, 220, 219, 219, 219, 219},
    {177, 177, 177, 177, 223, 220, 220, 177, 177, 177, 177},
    {178, 178, 178, 178, 223, 220, 220, 178, 178, 178, 178},
}};
inline constexpr int kLastFrameStyle = 11;
inline constexpr int kFallbackFrameStyle = 1;

// What each part of the menu screen is coloured with: a foreground and a
// background setting.
struct SettingColours {
    Setting foreground;
    Setting background;
};
// The frame and an unlit indicator; the title; the key bar and a lit
// indicator; the selections; the highlighted one; the date and the clock.
inline constexpr SettingColours kFrameColours{Setting::FrameColour, Setting::ScreenBackground};
inline constexpr SettingColours kTitleColours{Setting::TitleColour, Setting::ScreenBackground};
inline constexpr SettingColours kKeyBarColours{Setting::KeyBarForeground, Setting::KeyBarBackground};
inline constexpr SettingColours kSelectionColours{Setting::SelectionColour, Setting::ScreenBackground};
inline constexpr SettingColours kHighlightColours{Setting::HighlightForeground, Setting::HighlightBackground};
inline constexpr SettingColours kClockColours{Setting::ClockColour, Setting::ScreenBackground};

// The attribute byte of a colour pair of the menu.
int MenuAttr(const LoadedMenu& menu, SettingColours colours);

// Where row 2's date ("dd MON yyyy") and clock ("hh:mm:ss AM") stand.
inline constexpr int kDateColumn = 3;
inline constexpr int kDateWidth = 11;
inline constexpr int kClockColumn = 68;
inline constexpr int kClockWidth = 11;
// The frame's right edge; a selection's text stops short of it.
inline constexpr int kRightFrameColumn = kScreenColumns;
// The selections stand about the middle row of the frame, in one column or
// in two side by side.
inline constexpr int kSelectionsMiddleRow = 13;
inline constexpr int kOneColumnLeft = 22;
inline constexpr int kTwoColumnsLeft = 6;
inline constexpr int kTwoColumnsRight = 42;

// The scan code of the function key whose label in the key bar covers the
// cell at row and column (from 1), or 0 where no label is (F4's is there
// only with Quick Setup on).
int KeyBarKeyAt(const ShellOptions& options, int row, int column);

// Where n selections (-1 to 26) stand.
MenuLayout ComputeLayout(int n);

// Draws the menu into menuImage, highlights selection 1 and shows it.
void DrawMenuScreen(Shell& shell);

// The date, the clock (both of the clock reading now) and the lock
// indicators, straight onto the screen.
void DrawIdleInfo(Shell& shell, const LocalTime& now);

// "hh:mm:ss" (24-hour) as the 12-hour clock text of 11 characters.
std::string ClockText(const std::string& timeText);
// "mm-dd-yyyy" as "dd MON yyyy".
std::string MenuDateText(const std::string& dateText);

}  // namespace korvel
