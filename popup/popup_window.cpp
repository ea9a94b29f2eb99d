#include "popup/popup_window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "screen/console.h"
#include "screen/direct_video.h"
#include "screen/string_records.h"

namespace korvel {

namespace {

// Border characters of one style, code page 437.
struct BorderStyle {
    std::uint8_t topLeft, topEdge, topRight;
    std::uint8_t side;
    std::uint8_t bottomLeft, bottomEdge, bottomRight;
};

constexpr std::array<BorderStyle, 5> kBorderStyles = {{
    {32, 32, 32, 32, 32, 32, 32},            // 0 blank
    {218, 196, 191, 179, 192, 196, 217},     // 1 single line
    {201, 205, 187, 186, 200, 205, 188},     // 2 double line
    {214, 196, 183, 186, 211, 196, 189},     // 3 single top and bottom, double sides
    {213, 205, 184, 179, 212, 205, 190},     // 4 double top and bottom, single sides
}};

constexpr char kShadowChar = static_cast<char>(176);  // light shade
constexpr int kBlackShadowAttr = 0;
constexpr int kGreyShadowAttr = 8;  // dark grey on black
constexpr int kColumnsPerStep = 3;  // explode growth per side and frame
constexpr int kRowsPerStep = 1;
// The shortest top line that still has room for "[" + title + "]" is the
// title's length plus this.
constexpr std::size_t kTitleMargin = 5;
// Title colours from this value on are a whole attribute byte.
constexpr int kFirstTitleAttribute = 32;

struct Rect {
    int top, left, bottom, right;
    bool operator==(const Rect&) const = default;
};

// Where and how a frame is drawn: everything but the rectangle.
struct FrameLook {
    const BorderStyle& border;
    int windowAttr;
    std::optional<int> titleAttr;  // none: the title keeps the border colours
    const std::string& title;
    int shadow;
    int page;
    int fast;
};

// PrintAt, dropping whatever lies outside the 25 x 80 screen instead of
// letting it run into the neighbouring row.
void PrintClipped(Pc& pc, std::string_view text, int row, int col, const FrameLook& look, int attr) {
    if (row < 1 || row > kScreenRows) return;
    if (col < 1) {
        const auto skip = static_cast<std::size_t>(1 - col);
        if (skip >= text.size()) return;
        text.remove_prefix(skip);
        col = 1;
    }
    if (col > kScreenColumns) return;
    text = text.substr(0, static_cast<std::size_t>(kScreenColumns - col + 1));
    PrintAt(pc, text, row, col, attr, look.page, look.fast);
}

// SetRectAttr over the part of the rectangle that is on the screen.
void RecolourClipped(Pc& pc, Rect r, int attr, const FrameLook& look) {
    r = {std::max(r.top, 1), std::max(r.left, 1), std::min(r.bottom, kScreenRows),
         std::min(r.right, kScreenColumns)};
    if (r.top > r.bottom || r.left > r.right) return;
    SetRectAttr(pc, r.top, r.left, r.bottom, r.right, attr, look.page, look.fast);
}

std::string BorderLine(std::uint8_t first, std::uint8_t fill, std::uint8_t last, int innerWidth) {
    std::string line(static_cast<std::size_t>(innerWidth) + 2, static_cast<char>(fill));
    line.front() = static_cast<char>(first);
    line.back() = static_cast<char>(last);
    return line;
}

void DrawShadow(Pc& pc, const Rect& c, const FrameLook& look) {
    const int width = c.right - c.left + 3;  // the bottom run below the lower left
    const Rect leftColumn{c.top, c.left - 3, c.bottom + 1, c.left - 2};
    const Rect leftBottom{c.bottom + 2, c.left - 3, c.bottom + 2, c.right - 1};
    if (look.shadow >= 1) {
        const std::string two(2, kShadowChar);
        for (int row = leftColumn.top; row <= leftColumn.bottom; ++row)
            PrintClipped(pc, two, row, leftColumn.left, look, look.shadow);
        PrintClipped(pc, std::string(static_cast<std::size_t>(width), kShadowChar), leftBottom.top,
                     leftBottom.left, look, look.shadow);
    } else if (look.shadow >= -2) {
        const int attr = look.shadow == -1 ? kBlackShadowAttr : kGreyShadowAttr;
        RecolourClipped(pc, leftColumn, attr, look);
        RecolourClipped(pc, leftBottom, attr, look);
    } else {
        RecolourClipped(pc, {c.top, c.right + 2, c.bottom + 2, c.right + 3}, kGreyShadowAttr, look);
        RecolourClipped(pc, {c.bottom + 2, c.left + 1, c.bottom + 2, c.right + 2}, kGreyShadowAttr, look);
    }
}

// One frame of the window at the rectangle c: border, title, cleared
// interior and, if asked for, the shadow.
void DrawFrame(Pc& pc, const Rect& c, const FrameLook& look) {
    const int inner = c.right - c.left + 1;
    const BorderStyle& b = look.border;
    std::string topLine = BorderLine(b.topLeft, b.topEdge, b.topRight, inner);
    const std::string middleLine = BorderLine(b.side, ' ', b.side, inner);
    const std::string bottomLine = BorderLine(b.bottomLeft, b.bottomEdge, b.bottomRight, inner);

    const bool titled = !look.title.empty() && look.title.size() + kTitleMargin <= topLine.size();
    if (titled) topLine.replace(1, look.title.size() + 2, "[" + look.title + "]");
    PrintClipped(pc, topLine, c.top - 1, c.left - 1, look, look.windowAttr);
    if (titled && look.titleAttr) PrintClipped(pc, look.title, c.top - 1, c.left + 1, look, *look.titleAttr);

    for (int row = c.top; row <= c.bottom; ++row) PrintClipped(pc, middleLine, row, c.left - 1, look, look.windowAttr);
    PrintClipped(pc, bottomLine, c.bottom + 1, c.left - 1, look, look.windowAttr);
    if (look.shadow != 0) DrawShadow(pc, c, look);
}

std::optional<int> TitleAttribute(int titleColour, int background) {
    if (titleColour < 0) return std::nullopt;
    if (titleColour >= kFirstTitleAttribute) return titleColour;
    return AttrOf(titleColour, background);
}

// The rectangle an exploding window starts from: its centre, one row or
// column "inside out" for an even size so that the first step sets it right.
Rect ExplodeStart(const Rect& w) {
    const int halfWidth = (w.right - w.left + 1) / 2;
    const int halfHeight = (w.bottom - w.top + 1) / 2;
    return {w.top + halfHeight, w.left + halfWidth, w.bottom - halfHeight, w.right - halfWidth};
}

// One growth step towards the window: 3 columns on each side (never past
// the window), 1 row at the top and the bottom.
void GrowTowards(Rect& c, const Rect& w) {
    if (w.left < c.left) c.left = std::max(c.left - kColumnsPerStep, w.left);
    if (w.right > c.right) c.right = std::min(c.right + kColumnsPerStep, w.right);
    if (w.top < c.top) c.top -= kRowsPerStep;
    if (w.bottom > c.bottom) c.bottom += kRowsPerStep;
}

void DrawWindow(Pc& pc, const Rect& window, int explode, const FrameLook& look) {
    if (explode == 0) {
        DrawFrame(pc, window, look);
        return;
    }
    const long delay = explode > 0 ? explode : 0;
    Rect current = ExplodeStart(window);
    do {
        GrowTowards(current, window);
        DrawFrame(pc, current, look);
        RetraceDelay(pc, delay);
    } while (!(current == window));
}

}  // namespace

std::string TrimText(std::string_view text) {
    return TrimText(text, trim_mode::kBoth);
}

std::string TrimText(std::string_view text, int mode) {
    std::string s(text);
    int newLen = 0;
    TrimInPlace(s, mode, newLen);
    s.resize(static_cast<std::size_t>(newLen));
    return s;
}

WindowRequest PopupWindow(Pc& pc, WindowRequest request) {
    Locate(pc, std::nullopt, std::nullopt, false);
    WindowRequest& r = request;
    if (r.style < 0 || r.style >= static_cast<int>(kBorderStyles.size())) r.style = 0;

    const Rect window{r.top, r.left, r.bottom, r.right};
    if (r.top <= r.bottom && r.left <= r.right) {
        const FrameLook look{kBorderStyles[static_cast<std::size_t>(r.style)], AttrOf(r.foreground, r.background),
                             TitleAttribute(r.titleColour, r.background), r.title, r.shadow, r.page, r.fast};
        DrawWindow(pc, window, r.explode, look);
    }

    r.title.clear();
    r.shadow = 0;
    r.explode = 0;
    return request;
}

}  // namespace korvel
