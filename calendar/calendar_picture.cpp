/*
 * Draws a month calendar into an in-memory screen image and works out the position and colour of
 * its day cells. Drawing goes from the border inwards: frame, title and weekday names, cleared
 * grid with its lines, the 42 day cells, and last the key legend on the bottom rows. Later steps
 * print over earlier ones, so their order matters. The attributes are derived from the video mode
 * once per drawing and handed to the steps. The start-up entry first copies the screen into the
 * image, so the cells around the calendar keep what the screen showed.
 */
#include "calendar/calendar_picture.h"

#include <cstdio>

#include "platform/text_colours.h"
#include "screen/console.h"

namespace korvel {

namespace {

// Code page 437 box characters and arrows.
constexpr char kTopLeft = '\xDA';      // 218
constexpr char kTopRight = '\xBF';     // 191
constexpr char kBottomLeft = '\xC0';   // 192
constexpr char kBottomRight = '\xD9';  // 217
constexpr char kHorizontal = '\xC4';   // 196
constexpr char kVertical = '\xB3';     // 179
constexpr char kLeftT = '\xC3';        // 195
constexpr char kRightT = '\xB4';       // 180
constexpr char kDownT = '\xC2';        // 194
constexpr char kCross = '\xC5';        // 197
constexpr char kUpT = '\xC1';          // 193
constexpr char kArrowUp = '\x18';      // 24
constexpr char kArrowDown = '\x19';    // 25
constexpr char kArrowRight = '\x1A';   // 26
constexpr char kArrowLeft = '\x1B';    // 27

constexpr int kBoxLeft = 43;
constexpr int kBoxRight = 78;
// Columns 44 to 77, between the two side lines: 78 - 43 - 1 = 34. The assertion ties the box to
// the title line, which is padded to exactly this width.
constexpr int kInnerWidth = kBoxRight - kBoxLeft - 1;
static_assert(kInnerWidth == kTitleLineWidth);
constexpr int kTopRow = 5;
constexpr int kHeaderRow = 7;
constexpr int kHeaderRuleRow = 8;
constexpr int kGridTopRow = 9;
constexpr int kGridBottomRow = 21;
constexpr int kBottomRow = 22;
// Day rows alternate with rule rows: days on 10, 12 and so on to 20, rules on 9, 11 and so on to
// 21.
constexpr int kFirstDayRow = 10;
// The first cell covers columns 44-47 and its digits 45-46, the same columns in which the weekday
// header has its first name.
constexpr int kFirstDayColumn = 45;
constexpr int kDayColumnStep = 5;
constexpr int kDayRowStep = 2;
constexpr int kLegendTopRow = 23;
constexpr int kKeyRow = 25;

// Dividers between seven cells of four columns: 7 * 4 + 6 = 34 fills the inner width. They must
// move together with kFirstDayColumn and kDayColumnStep, or digits would land on the lines.
constexpr std::array<int, 6> GridColumns = {48, 53, 58, 63, 68, 73};
constexpr std::string_view kWeekdayHeader = " Su   Mo   Tu   We   Th   Fr   Sa ";
static_assert(kWeekdayHeader.size() == kInnerWidth);

struct ColourPair {
    int fg;
    int bg;
};

// Colours by element, in the order of CalendarElement.
constexpr std::array<ColourPair, static_cast<int>(CalendarElement::Count)> kElementColours = {{
    {colour::kMagenta, colour::kBlack},       // frame
    {colour::kLightCyan, colour::kMagenta},   // title
    {colour::kBlue, colour::kWhite},          // header
    {colour::kBlue, colour::kBlue},           // interior
    {colour::kMagenta, colour::kBlue},        // grid lines
    {colour::kMagenta, colour::kBlue},        // previous- and next-month days
    {colour::kBrightWhite, colour::kBlue},    // days
    {colour::kWhite, colour::kBlue},          // weekend days
    {colour::kYellow, colour::kBlue},         // today
    {colour::kLightCyan, colour::kBlue},      // legend
    {colour::kBlack, colour::kWhite},         // key caps
}};
// The legend is plain white on black on a monochrome display.
constexpr ColourPair kMonoLegend = {colour::kWhite, colour::kBlack};

// Monochrome shows blue as underline and red as nothing useful: both
// become black.
int MonoColour(int c) {
    return c == colour::kBlue || c == colour::kRed ? colour::kBlack : c;
}

// A run of legend text in one colour. The arrows are single characters with no terminating zero,
// so their views need the explicit length of 1.
struct LegendPiece {
    std::string_view text;
    CalendarElement element;
};

// Row 25 from column 1.
constexpr std::array<LegendPiece, 13> kKeyLegend = {{
    {" ", CalendarElement::Legend},
    {std::string_view(&kArrowUp, 1), CalendarElement::KeyCap},
    {" Last Month ", CalendarElement::Legend},
    {std::string_view(&kArrowDown, 1), CalendarElement::KeyCap},
    {" Next Month ", CalendarElement::Legend},
    {std::string_view(&kArrowLeft, 1), CalendarElement::KeyCap},
    {" Last Year ", CalendarElement::Legend},
    {std::string_view(&kArrowRight, 1), CalendarElement::KeyCap},
    {" Next Year ", CalendarElement::Legend},
    {" Home ", CalendarElement::KeyCap},
    {" Enter Date ", CalendarElement::Legend},
    {" ESC ", CalendarElement::KeyCap},
    {" Exit ", CalendarElement::Legend},
}};

// Summed at compile time so that the assertion can hold the legend to exactly one screen row.
// Lengthening one text means shortening another.
constexpr int LegendWidth() {
    int width = 0;
    for (const LegendPiece& piece : kKeyLegend) width += static_cast<int>(piece.text.size());
    return width;
}
static_assert(LegendWidth() == kScreenColumns);

std::string Repeated(char c, int times) {
    return std::string(times, c);
}

// Four horizontals, then a joint on each grid column, over the inner width.
std::string GridRule(char joint) {
    std::string rule = Repeated(kHorizontal, kInnerWidth);
    // Turns a screen column into an index in the string: column 48 becomes 48 - 44 = 4.
    for (int column : GridColumns) rule[column - kCalendarInnerLeft] = joint;
    return rule;
}

void DrawFrame(ScreenImage& image, const CalendarColours& colours) {
    const int attr = colours[CalendarElement::Frame];
    const std::string rule = Repeated(kHorizontal, kInnerWidth);
    ImagePrint(image, kTopLeft + rule + kTopRight, kTopRow, kBoxLeft, attr);
    // The sides also pass through the header rule's row; the rule printed afterwards replaces its
    // two end cells with tees.
    for (int row = kTopRow + 1; row <= kGridBottomRow; ++row) {
        ImagePrint(image, std::string(1, kVertical), row, kBoxLeft, attr);
        ImagePrint(image, std::string(1, kVertical), row, kBoxRight, attr);
    }
    ImagePrint(image, kLeftT + rule + kRightT, kHeaderRuleRow, kBoxLeft, attr);
    ImagePrint(image, kBottomLeft + rule + kBottomRight, kBottomRow, kBoxLeft, attr);
}

void DrawHeader(ScreenImage& image, int month, int year, const CalendarColours& colours) {
    ImagePrint(image, TitleLine(month, year, TitleCentring::Picture), kCalendarTitleRow, kCalendarInnerLeft,
               colours[CalendarElement::Title]);
    ImagePrint(image, kWeekdayHeader, kHeaderRow, kCalendarInnerLeft, colours[CalendarElement::Header]);
}

void DrawGrid(ScreenImage& image, const CalendarColours& colours) {
    const int lineAttr = colours[CalendarElement::GridLine];
    for (int row = kGridTopRow; row <= kGridBottomRow; ++row) {
        // The fill comes first in each row, because it would wipe out dividers already printed
        // there.
        ImagePrint(image, Repeated(' ', kInnerWidth), row, kCalendarInnerLeft, colours[CalendarElement::Interior]);
        // The bottom row gets no dividers, since the last rule covers it from side to side.
        if (row == kGridBottomRow) break;
        for (int column : GridColumns) ImagePrint(image, std::string(1, kVertical), row, column, lineAttr);
    }
    ImagePrint(image, GridRule(kDownT), kGridTopRow, kCalendarInnerLeft, lineAttr);
    // Rows 11, 13, 15, 17 and 19, the five rules between six weeks. They replace the dividers
    // printed on those rows, so they must follow the loop above.
    for (int row = kGridTopRow + kDayRowStep; row < kGridBottomRow; row += kDayRowStep)
        ImagePrint(image, GridRule(kCross), row, kCalendarInnerLeft, lineAttr);
    ImagePrint(image, GridRule(kUpT), kGridBottomRow, kCalendarInnerLeft, lineAttr);
}

void DrawLegend(ScreenImage& image, const CalendarColours& colours) {
    // Clears rows 23 and 24 only; the pieces below cover the key row completely.
    for (int row = kLegendTopRow; row < kKeyRow; ++row)
        ImagePrint(image, Repeated(' ', kScreenColumns), row, 1, colours[CalendarElement::Legend]);
    int column = 1;
    for (const LegendPiece& piece : kKeyLegend) {
        ImagePrint(image, piece.text, kKeyRow, column, colours[piece.element]);
        column += static_cast<int>(piece.text.size());
    }
}

}  // namespace

CalendarColours CalendarColoursFor(const Pc& pc) {
    int mode = 0;
    int columns = 0;
    int page = 0;
    GetVideoMode(pc, mode, columns, page);
    const bool mono = mode == kMonoTextMode;
    CalendarColours colours;
    // The index i picks both the colour pair and the slot for its attribute, so the table must
    // stay in the order of the enumeration.
    for (std::size_t i = 0; i < kElementColours.size(); ++i) {
        ColourPair pair = kElementColours[i];
        if (mono) {
            // The legend bypasses MonoColour(), which would turn its blue background black but
            // leave the light cyan text unchanged.
            pair = static_cast<CalendarElement>(i) == CalendarElement::Legend
                       ? kMonoLegend
                       : ColourPair{MonoColour(pair.fg), MonoColour(pair.bg)};
        }
        MakeAttr(pair.fg, pair.bg, colours.attrs[i]);
    }
    return colours;
}

DayCellView ViewOfDayCell(const MonthGridCells& cells, int k, const CalendarColours& colours) {
    const DayCell& cell = cells[k];
    // Days of the neighbouring months keep this colour even on a weekend. Within the month, today
    // takes precedence over weekend.
    CalendarElement element = CalendarElement::OtherMonthDay;
    if (cell.kind == DayKind::ThisMonth) {
        element = cell.today ? CalendarElement::Today
                  : cell.weekend ? CalendarElement::WeekendDay
                                 : CalendarElement::Day;
    }
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d", cell.day);
    // Week and weekday both come from k: cell 17 is in week 17 / 7 = 2 and weekday 17 % 7 = 3, so
    // it shows at row 10 + 2 * 2 = 14, column 45 + 5 * 3 = 60.
    return {kFirstDayRow + kDayRowStep * (k / kWeekdays), kFirstDayColumn + kDayColumnStep * (k % kWeekdays),
            digits, colours[element]};
}

CalendarMonth MonthToShow(const Pc& pc, std::string_view dateText) {
    const Today today = TodayFromDateText(DateText(pc));
    const CalendarMonth named = ParseDateString(dateText, today.year);
    // A month outside 1 to 12 discards the parsed year as well; month and year then both come from
    // the system date.
    if (named.month >= 1 && named.month <= static_cast<int>(MonthTable.size())) return named;
    return {today.month, today.year};
}

void VCAL(const Pc& pc, ScreenImage& image, std::string_view dateText) {
    const std::string systemDate = DateText(pc);
    const CalendarMonth shown = MonthToShow(pc, dateText);
    const CalendarColours colours = CalendarColoursFor(pc);

    DrawFrame(image, colours);
    DrawHeader(image, shown.month, shown.year, colours);
    DrawGrid(image, colours);
    const MonthGridCells cells = MonthGrid(shown.month, shown.year, TodayFromDateText(systemDate));
    // The digits go in after DrawGrid(), whose fill would erase them. They take two of a cell's
    // four columns, so the lines stay whole.
    for (int k = 0; k < kGridCells; ++k) {
        const DayCellView view = ViewOfDayCell(cells, k, colours);
        ImagePrint(image, view.text, view.row, view.column, view.attr);
    }
    DrawLegend(image, colours);
}

void VCAL(Shell& shell) {
    // The copy must precede the drawing, as it replaces what the image holds.
    SaveScreen(shell.pc, shell.calendarImage, 0, 0);
    VCAL(shell.pc, shell.calendarImage, DateText(shell.pc));
}

}  // namespace korvel
