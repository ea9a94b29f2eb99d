#include "menu/menu_screen.h"

#include <cmath>

#include "menu/blanking.h"
#include "platform/bios_keys.h"
#include "platform/text_colours.h"
#include "screen/console.h"
#include "screen/conversions.h"
#include "screen/direct_video.h"
#include "screen/keyboard.h"

namespace korvel {

namespace {

constexpr int kTitleRow = 2;
constexpr int kDividerRow = 3;
constexpr int kBottomFrameRow = 22;
constexpr int kNoticeRow = 23;
constexpr int kKeyBarRow = 24;
constexpr int kInnerWidth = 78;
constexpr int kCapsColumn = 1;
constexpr int kNumColumn = 78;

struct KeyLabel {
    std::string_view text;
    int column;
    std::uint8_t scan;  // of the key the label names
};
constexpr std::array<KeyLabel, 4> kKeyLabels = {{
    {"F1=HELP", 15, scan::kF1},
    {"F2=EXPLAIN", 26, scan::kF2},
    {"F3=CALENDAR", 40, scan::kF3},
    {"F4=QUICK SETUP", 54, scan::kF4},
}};

// Without Quick Setup (--no-setup) its key is not offered: the bar leaves
// its label out, and a click there is a click on nothing.
bool Offered(const KeyLabel& label, const ShellOptions& options) {
    return label.scan != scan::kF4 || options.quickSetup;
}

enum FramePart { TopLeft, TopRight, BottomLeft, BottomRight, TopEdge, Divider, BottomEdge, LeftEdge, RightEdge,
                 DividerLeft, DividerRight };

std::string Glyph(std::uint8_t code) {
    return std::string(1, static_cast<char>(code));
}

std::string FrameRow(const FrameStyle& style, FramePart left, FramePart fill, FramePart right) {
    return Glyph(style[left]) + std::string(kInnerWidth, static_cast<char>(style[fill])) + Glyph(style[right]);
}

std::string EdgeRow(const FrameStyle& style) {
    return Glyph(style[LeftEdge]) + std::string(kInnerWidth, ' ') + Glyph(style[RightEdge]);
}

void ComposeFrame(ScreenImage& image, const FrameStyle& style, int attr) {
    ImagePrint(image, FrameRow(style, TopLeft, TopEdge, TopRight), 1, 1, attr);
    ImagePrint(image, EdgeRow(style), kTitleRow, 1, attr);
    ImagePrint(image, FrameRow(style, DividerLeft, Divider, DividerRight), kDividerRow, 1, attr);
    for (int row = kDividerRow + 1; row < kBottomFrameRow; ++row) ImagePrint(image, EdgeRow(style), row, 1, attr);
    ImagePrint(image, FrameRow(style, BottomLeft, BottomEdge, BottomRight), kBottomFrameRow, 1, attr);
    for (int row = kNoticeRow; row <= kScreenRows; ++row)
        ImagePrint(image, std::string(kScreenColumns, ' '), row, 1, attr);
}

void ComposeCentred(ScreenImage& image, std::string_view text, int row, int attr) {
    ImagePrint(image, text, row, CentredColumn(static_cast<int>(text.size())), attr);
}

void ComposeSelections(Shell& shell, int attr) {
    const LoadedMenu& menu = shell.menu;
    const MenuLayout& layout = shell.layout;
    const bool twoColumns = menu.selectionCount > kOneColumnLimit;
    for (int i = 1; i <= layout.rowsInColumn1; ++i) {
        if (menu.text(i).empty()) continue;
        const int row = layout.topRow + i - 1;
        ImagePrint(shell.menuImage, menu.text(i), row, layout.column1, attr);
        const int beside = layout.rowsInColumn1 + i;
        if (twoColumns && beside <= menu.selectionCount && !menu.text(beside).empty())
            ImagePrint(shell.menuImage, menu.text(beside), row, layout.column2, attr);
    }
}

void PrintIn(Pc& pc, std::string_view text, int row, int column, const LoadedMenu& menu, SettingColours colours) {
    Locate(pc, row, column);
    SetColor(pc, menu.setting(colours.foreground), menu.setting(colours.background));
    PrintText(pc, text);
}

}  // namespace

int KeyBarKeyAt(const ShellOptions& options, int row, int column) {
    if (row != kKeyBarRow) return 0;
    for (const KeyLabel& label : kKeyLabels)
        if (Offered(label, options) && column >= label.column && column < label.column + static_cast<int>(label.text.size())) return label.scan;
    return 0;
}

MenuLayout ComputeLayout(int n) {
    MenuLayout layout;
    if (n <= kOneColumnLimit) {
        layout.topRow = static_cast<int>(std::trunc(kSelectionsMiddleRow - n / 2.0));
        layout.rowsInColumn1 = n;
        layout.column1 = layout.column2 = kOneColumnLeft;
        layout.lastRowColumn1 = layout.lastRowColumn2 = layout.topRow + n - 1;
    } else {
        layout.topRow = static_cast<int>(std::trunc(kSelectionsMiddleRow - n / 4.0));
        layout.rowsInColumn1 = (n + 1) / 2;
        layout.column1 = kTwoColumnsLeft;
        layout.column2 = kTwoColumnsRight;
        layout.lastRowColumn1 = layout.topRow + layout.rowsInColumn1 - 1;
        layout.lastRowColumn2 = layout.topRow + (n - layout.rowsInColumn1) - 1;
    }
    return layout;
}

int MenuAttr(const LoadedMenu& menu, SettingColours colours) {
    return AttrOf(menu.setting(colours.foreground), menu.setting(colours.background));
}

void DrawMenuScreen(Shell& shell) {
    Pc& pc = shell.pc;
    LoadedMenu& menu = shell.menu;
    SaveScreen(pc, shell.menuImage, 0, 0);
    int& frameStyle = menu.setting(Setting::FrameStyle);
    if (frameStyle > kLastFrameStyle) frameStyle = kFallbackFrameStyle;
    const int background = menu.setting(Setting::ScreenBackground);
    // A negative style number means nothing; it is drawn as the fallback style.
    const int style = frameStyle < 0 ? kFallbackFrameStyle : frameStyle;
    ComposeFrame(shell.menuImage, kFrameStyles[static_cast<std::size_t>(style)], MenuAttr(menu, kFrameColours));
    ResetBlankTimer(shell);
    // The notice is black on a white background, bright white on any other.
    const bool whiteBackground = background == colour::kWhite || background == colour::kBrightWhite;
    const int noticeFg = whiteBackground ? colour::kBlack : colour::kBrightWhite;
    ComposeCentred(shell.menuImage, kNoticeLine, kNoticeRow, AttrOf(noticeFg, background));
    for (const KeyLabel& label : kKeyLabels)
        if (Offered(label, shell.options))
            ImagePrint(shell.menuImage, label.text, kKeyBarRow, label.column, MenuAttr(menu, kKeyBarColours));
    ComposeCentred(shell.menuImage, menu.title(), kTitleRow, MenuAttr(menu, kTitleColours));
    shell.layout = ComputeLayout(menu.selectionCount);
    ComposeSelections(shell, MenuAttr(menu, kSelectionColours));
    shell.highlight.row = shell.layout.topRow;
    shell.highlight.column = shell.layout.column1;
    shell.highlight.selection = 1;
    ImagePrint(shell.menuImage, menu.text(1), shell.layout.topRow, shell.layout.column1,
               MenuAttr(menu, kHighlightColours));
    RestoreScreen(pc, shell.menuImage, 0, 0);
}

void DrawIdleInfo(Shell& shell, const LocalTime& now) {
    Pc& pc = shell.pc;
    const LoadedMenu& menu = shell.menu;
    int ins = 0, caps = 0, num = 0, scroll = 0;
    GetLockKeys(pc, ins, caps, num, scroll);
    const int row = CursorRow(pc);
    const int column = CursorColumn(pc);
    if (caps)
        PrintIn(pc, "CAPS", kKeyBarRow, kCapsColumn, menu, kKeyBarColours);
    else
        PrintIn(pc, "    ", kKeyBarRow, kCapsColumn, menu, kFrameColours);
    if (num)
        PrintIn(pc, "NUM", kKeyBarRow, kNumColumn, menu, kKeyBarColours);
    else
        PrintIn(pc, "   ", kKeyBarRow, kNumColumn, menu, kFrameColours);
    PrintIn(pc, MenuDateText(DateText(now)), kTitleRow, kDateColumn, menu, kClockColours);
    PrintIn(pc, ClockText(TimeText(now)), kTitleRow, kClockColumn, menu, kClockColours);
    SetColor(pc, colour::kWhite, colour::kBlack);
    Locate(pc, row, column, false);
}

std::string ClockText(const std::string& timeText) {
    std::string clock = timeText + " AM";
    const int hour = std::stoi(timeText.substr(0, 2));
    if (hour > 12) {
        const int hours = hour - 12;  // 1 to 11: a blank before one digit
        clock.replace(0, 2, (hours < 10 ? " " : "") + std::to_string(hours));
        clock.replace(clock.size() - 2, 2, "PM");
    }
    return clock;
}

std::string MenuDateText(const std::string& dateText) {
    const int month = std::stoi(dateText.substr(0, 2));
    return dateText.substr(3, 2) + " " + kMonthNames[static_cast<std::size_t>(month - 1)] + " " + dateText.substr(6);
}

}  // namespace korvel
