// The calendar through the program's own keys: F3 over the menu, paging by
// month and year, the typed month on row 25, Esc back to the menu, the
// picture drawn at start-up, and the colours of a monochrome display.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "menu_fixtures.h"
#include "screen/direct_video.h"

namespace korvel::testing {
namespace {

using Ms = SimulatedPc::Ms;
using std::chrono::minutes;
using std::chrono::seconds;

// The attributes of the calendar's parts.
struct Palette {
    int frame, title, header, interior, grid, otherMonth, day, weekend, today, legend, keyCap;
};
constexpr Palette kColour{0x05, 0x5B, 0x71, 0x11, 0x15, 0x15, 0x1F, 0x17, 0x1E, 0x1B, 0x70};
// Blue and red are black on a monochrome display, the legend white on black.
constexpr Palette kMono{0x05, 0x5B, 0x70, 0x00, 0x05, 0x05, 0x0F, 0x07, 0x0E, 0x07, 0x70};
constexpr int kPromptAttr = 0x0C;  // light red on black
constexpr int kEntryAttr = 0x0E;   // yellow on black

constexpr int kBoxTop = 5;
constexpr int kBoxLeft = 43;
constexpr int kBoxRows = 18;
constexpr int kBoxColumns = 36;

// What the screen showed at one moment of the script.
struct Look {
    ScreenImage cells{};
    std::uint8_t keyboardFlags = 0;
    std::uint16_t cursorPos = 0;
    std::uint16_t cursorShape = 0;

    int Char(int row, int col) const { return cells[SimulatedPc::Offset(row, col)]; }
    int Attr(int row, int col) const { return cells[SimulatedPc::Offset(row, col) + 1]; }
    std::string Text(int row, int col, int length) const {
        std::string text;
        for (int c = col; c < col + length; ++c) text += static_cast<char>(Char(row, c));
        return text;
    }
    // Row and column of the cursor, from 1.
    int CursorRow() const { return (cursorPos >> 8) + 1; }
    int CursorColumn() const { return (cursorPos & 0xFF) + 1; }
    bool CursorHidden() const { return cursorShape & kCursorHiddenBit; }
};

// A look at the screen once the keys scheduled before it are handled.
std::shared_ptr<Look> LookAt(Scenario& s) {
    auto look = std::make_shared<Look>();
    s.Then([look](Pc& pc) {
        std::memcpy(look->cells.data(), pc.shownPage(), kPageBytes);
        look->keyboardFlags = pc.bios.keyboardFlags;
        look->cursorPos = pc.bios.cursorPos[0];
        look->cursorShape = pc.bios.cursorShape;
    });
    return look;
}

// The screen at the end of the script.
Look Final(const Scenario& s) {
    Look look;
    std::memcpy(look.cells.data(), s.pc.shownPage(), kPageBytes);
    look.keyboardFlags = s.pc.bios.keyboardFlags;
    look.cursorPos = s.pc.bios.cursorPos[0];
    look.cursorShape = s.pc.bios.cursorShape;
    return look;
}

// The box, columns 43-78 of rows 5-22, written with stand-ins for the box
// characters: [ ] < > corners, = horizontal, | vertical, { } left and right
// T, * down T, + cross, ~ up T.  kinds: one letter a day cell, a string a
// week: o another month's day, d a day, w a weekend day, y today.
struct BoxPicture {
    std::array<std::string, kBoxRows> rows;
    std::array<std::string, 6> kinds;
};

int BoxCharacter(char standIn) {
    switch (standIn) {
        case '[': return 218;
        case ']': return 191;
        case '<': return 192;
        case '>': return 217;
        case '=': return 196;
        case '|': return 179;
        case '{': return 195;
        case '}': return 180;
        case '*': return 194;
        case '+': return 197;
        case '~': return 193;
        default: return static_cast<unsigned char>(standIn);
    }
}

const BoxPicture kMarch1991 = {
    {
        "[==================================]",
        "|            MARCH 1991            |",
        "| Su   Mo   Tu   We   Th   Fr   Sa |",
        "{==================================}",
        "|====*====*====*====*====*====*====|",
        "| 24 | 25 | 26 | 27 | 28 | 01 | 02 |",
        "|====+====+====+====+====+====+====|",
        "| 03 | 04 | 05 | 06 | 07 | 08 | 09 |",
        "|====+====+====+====+====+====+====|",
        "| 10 | 11 | 12 | 13 | 14 | 15 | 16 |",
        "|====+====+====+====+====+====+====|",
        "| 17 | 18 | 19 | 20 | 21 | 22 | 23 |",
        "|====+====+====+====+====+====+====|",
        "| 24 | 25 | 26 | 27 | 28 | 29 | 30 |",
        "|====+====+====+====+====+====+====|",
        "| 31 | 01 | 02 | 03 | 04 | 05 | 06 |",
        "|====~====~====~====~====~====~====|",
        "<==================================>",
    },
    {"ooooodw", "wdddddw", "wddddyw", "wdddddw", "wdddddw", "woooooo"},
};

// A month told by its facts: the title, the weekday of the 1st (0 Sunday),
// its length, the length of the month before, and today's day (0 when
// today is in another month).
struct MonthFacts {
    std::string title;
    int first;
    int length;
    int previousLength;
    int today;
};

// The blanks before a title of each length on the live calendar's title line.
int LiveIndent(std::size_t titleLength) {
    switch (titleLength) {
        case 8: return 13;
        case 9: return 12;
        case 10: return 12;
        case 11: return 12;
        case 12: return 11;
        case 13: return 10;
        default: return 10;  // 14
    }
}

std::string TwoDigits(int day) {
    return std::string(1, static_cast<char>('0' + day / 10)) + static_cast<char>('0' + day % 10);
}

BoxPicture PictureOf(const MonthFacts& m) {
    BoxPicture p;
    const std::string rule(34, '=');
    const int n = LiveIndent(m.title.size());
    const std::string titleLine = std::string(n, ' ') + m.title + std::string(34 - n - m.title.size(), ' ');
    std::vector<std::string> rows = {"[" + rule + "]", "|" + titleLine + "|",
                                     "| Su   Mo   Tu   We   Th   Fr   Sa |", "{" + rule + "}"};
    const std::string ruleCell = "====";
    for (int week = 0; week < 6; ++week) {
        const char joint = week == 0 ? '*' : '+';
        std::string line = "|", days = "|", kinds;
        for (int weekday = 0; weekday < 7; ++weekday) {
            const int k = week * 7 + weekday;
            int day;
            char kind;
            if (k < m.first) {
                day = m.previousLength - m.first + 1 + k;
                kind = 'o';
            } else if (k < m.first + m.length) {
                day = k - m.first + 1;
                kind = day == m.today ? 'y' : (weekday == 0 || weekday == 6) ? 'w' : 'd';
            } else {
                day = k - m.first - m.length + 1;
                kind = 'o';
            }
            line += ruleCell + (weekday < 6 ? std::string(1, joint) : "|");
            days += " " + TwoDigits(day) + " |";
            kinds += kind;
        }
        rows.push_back(line);
        rows.push_back(days);
        p.kinds[week] = kinds;
    }
    rows.push_back("|====~====~====~====~====~====~====|");
    rows.push_back("<" + rule + ">");
    for (int i = 0; i < kBoxRows; ++i) p.rows[i] = rows[i];
    return p;
}

int KindAttr(char kind, const Palette& palette) {
    switch (kind) {
        case 'o': return palette.otherMonth;
        case 'w': return palette.weekend;
        case 'y': return palette.today;
        default: return palette.day;
    }
}

// The attribute a box cell must have, from where it is and what it shows.
int ExpectedBoxAttr(const BoxPicture& p, int i, int j, const Palette& palette) {
    const char c = p.rows[i][j];
    const bool side = j == 0 || j == kBoxColumns - 1;
    if (i == 0 || i == 3 || i == kBoxRows - 1 || side) return palette.frame;
    if (i == 1) return palette.title;
    if (i == 2) return palette.header;
    if (c == ' ') return palette.interior;
    if (c >= '0' && c <= '9') return KindAttr(p.kinds[(i - 5) / 2][(j - 1) / 5], palette);
    return palette.grid;
}

void ExpectBox(const Look& look, const BoxPicture& p, const Palette& palette) {
    for (int i = 0; i < kBoxRows; ++i) {
        std::string expected;
        for (char c : p.rows[i]) expected += static_cast<char>(BoxCharacter(c));
        EXPECT_EQ(look.Text(kBoxTop + i, kBoxLeft, kBoxColumns), expected) << "row " << kBoxTop + i;
        for (int j = 0; j < kBoxColumns; ++j)
            EXPECT_EQ(look.Attr(kBoxTop + i, kBoxLeft + j), ExpectedBoxAttr(p, i, j, palette))
                << "row " << kBoxTop + i << ", column " << kBoxLeft + j;
    }
}

void ExpectMonth(const Look& look, const MonthFacts& m, const Palette& palette = kColour) {
    SCOPED_TRACE(m.title);
    ExpectBox(look, PictureOf(m), palette);
}

// Rows 23-25: two blank rows and the key legend, with ^ v < > standing for
// the arrows 24, 25, 27 and 26.
void ExpectLegend(const Look& look, const Palette& palette) {
    const std::string blanks(kScreenColumns, ' ');
    for (int row : {23, 24}) {
        EXPECT_EQ(look.Text(row, 1, kScreenColumns), blanks) << "row " << row;
        for (int col = 1; col <= kScreenColumns; ++col) EXPECT_EQ(look.Attr(row, col), palette.legend) << row << "," << col;
    }
    std::string legend = " ^ Last Month v Next Month < Last Year > Next Year  Home  Enter Date  ESC  Exit ";
    for (char& c : legend) c = c == '^' ? '\x18' : c == 'v' ? '\x19' : c == '<' ? '\x1B' : c == '>' ? '\x1A' : c;
    EXPECT_EQ(look.Text(25, 1, kScreenColumns), legend);
    // Which columns are key caps: the arrows, " Home " and " ESC ".
    const std::string caps = std::string("lk") + std::string(12, 'l') + "k" + std::string(12, 'l') + "k" +
                             std::string(11, 'l') + "k" + std::string(11, 'l') + std::string(6, 'k') +
                             std::string(12, 'l') + std::string(5, 'k') + std::string(6, 'l');
    ASSERT_EQ(caps.size(), 80u);
    for (int col = 1; col <= kScreenColumns; ++col)
        EXPECT_EQ(look.Attr(25, col), caps[col - 1] == 'k' ? palette.keyCap : palette.legend) << "row 25, column " << col;
}

// The cells the calendar leaves alone: rows 1-4, and columns 1-42 and 79-80
// of rows 5-22.
bool Uncovered(int row, int col) {
    return row < kBoxTop || (row <= 22 && (col < kBoxLeft || col > kBoxLeft + kBoxColumns - 1));
}

void ExpectUncoveredAsIn(const Look& look, const Look& menu) {
    for (int row = 1; row <= 22; ++row)
        for (int col = 1; col <= kScreenColumns; ++col)
            if (Uncovered(row, col)) {
                ASSERT_EQ(look.Char(row, col), menu.Char(row, col)) << row << "," << col;
                ASSERT_EQ(look.Attr(row, col), menu.Attr(row, col)) << row << "," << col;
            }
}

// Every cell but the clock's, which moves on between two looks.
void ExpectSameWithoutClock(const Look& a, const Look& b) {
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenColumns; ++col) {
            if (row == 2 && col >= 68 && col <= 78) continue;
            ASSERT_EQ(a.Char(row, col), b.Char(row, col)) << row << "," << col;
            ASSERT_EQ(a.Attr(row, col), b.Attr(row, col)) << row << "," << col;
        }
}

bool ScreenIsBlack(const Look& look) {
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenColumns; ++col)
            if (look.Char(row, col) != ' ' || look.Attr(row, col) != 0) return false;
    return true;
}

std::unique_ptr<Scenario> CalendarOn(int year, int month, int day) {
    auto s = std::make_unique<Scenario>();
    s->At(year, month, day, 10, 0, 0);
    s->File("MAIN.KAV", MenuOf(3));
    return s;
}

TEST(Calendar, F3ShowsThisMonthWithTodayInYellowOverTheStartUpMenu) {
    auto s = CalendarOn(1991, 3, 15);
    const auto menu = LookAt(*s);
    s->Extended(scan::kF3);
    EXPECT_EQ(s->Run(), std::nullopt);
    const Look shown = Final(*s);
    ExpectBox(shown, kMarch1991, kColour);
    ExpectLegend(shown, kColour);
    ExpectUncoveredAsIn(shown, *menu);
    EXPECT_EQ(s->host.bells(), 0);
}

struct StepCase {
    int year, month, day;             // the system date
    std::vector<std::uint8_t> steps;  // scan codes pressed after F3
    MonthFacts shown;
};

TEST(Calendar, ArrowsStepByMonthAndYear) {
    using namespace scan;
    const std::vector<StepCase> cases = {
        {1991, 3, 15, {}, {"MARCH 1991", 5, 31, 28, 15}},
        // Starts on a Sunday, after a February of 29 days; today is a year away.
        {1991, 3, 15, {kRight}, {"MARCH 1992", 0, 31, 29, 0}},
        {1991, 3, 15, {kRight, kLeft, kLeft}, {"MARCH 1990", 4, 31, 28, 0}},
        // Back over the year's end, to a month starting on a Saturday.
        {1991, 1, 10, {kUp}, {"DECEMBER 1990", 6, 31, 30, 0}},
        {1991, 1, 10, {kUp, kDown}, {"JANUARY 1991", 2, 31, 31, 10}},
        {1991, 12, 20, {kDown}, {"JANUARY 1992", 3, 31, 31, 0}},
        {1996, 3, 5, {kUp}, {"FEBRUARY 1996", 4, 29, 31, 0}},
        // 28 days from a Sunday: no day of January, 14 of March.
        {1987, 3, 1, {kUp}, {"FEBRUARY 1987", 0, 28, 31, 0}},
        {2000, 2, 29, {}, {"FEBRUARY 2000", 2, 29, 31, 29}},
        {1900, 2, 10, {}, {"FEBRUARY 1900", 4, 28, 31, 10}},
        // The year is not corrected below 1900.
        {1900, 2, 10, {kLeft}, {"FEBRUARY 1899", 3, 28, 31, 0}},
        {2024, 6, 7, {}, {"JUNE 2024", 6, 30, 31, 7}},
        {2024, 6, 7, {kUp, kRight, kDown, kLeft}, {"JUNE 2024", 6, 30, 31, 7}},
    };
    for (const StepCase& c : cases) {
        auto s = CalendarOn(c.year, c.month, c.day);
        s->Extended(scan::kF3);
        for (std::uint8_t step : c.steps) s->Extended(step);
        EXPECT_EQ(s->Run(), std::nullopt);
        ExpectMonth(Final(*s), c.shown);
    }
}

TEST(Calendar, OtherKeysChangeNothing) {
    auto s = CalendarOn(1991, 3, 15);
    s->Extended(scan::kF3);
    const auto before = LookAt(*s);
    s->Extended(scan::kF1);
    s->Extended(scan::kPgDn);
    s->Extended(scan::kF3);
    s->Enter();
    s->Type("Ab ");
    EXPECT_EQ(s->Run(), std::nullopt);
    ExpectSameWithoutClock(Final(*s), *before);
    ExpectBox(Final(*s), kMarch1991, kColour);
    EXPECT_FALSE(s->Exists("TEMP.BAT"));
    EXPECT_EQ(s->host.bells(), 0);
}

TEST(Calendar, EscBringsBackTheMenuAsItWasAndF3StartsAgainFromToday) {
    auto s = CalendarOn(1991, 3, 15);
    s->Extended(scan::kDown);  // the highlight on B
    const auto menu = LookAt(*s);
    s->Extended(scan::kF3);
    const auto opened = LookAt(*s);
    s->Extended(scan::kRight);
    s->Extended(scan::kUp);
    s->Esc();
    const auto closed = LookAt(*s);
    s->Extended(scan::kF3);
    EXPECT_EQ(s->Run(), std::nullopt);
    ExpectSameWithoutClock(*closed, *menu);
    EXPECT_EQ(closed->Text(12, 22, 10), "(B) Item B");
    EXPECT_EQ(closed->Attr(12, 22), 0x70);
    // While the calendar is up, the menu around it is the one of start-up,
    // with the highlight still on A.
    EXPECT_EQ(opened->Attr(11, 22), 0x70);
    EXPECT_EQ(opened->Attr(12, 22), 0x1F);
    ExpectMonth(Final(*s), {"MARCH 1991", 5, 31, 28, 15});
}

TEST(Calendar, PictureOfStartUpUnderTheMonthOfTheDayF3IsPressed) {
    // Started a minute before the month ends; F3 comes in the next month.
    Scenario s;
    s.At(1991, 3, 31, 23, 59, 30);
    s.File("MAIN.KAV", MenuOf(3));
    const auto startUp = LookAt(s);
    s.Wait(seconds(60));
    const auto menu = LookAt(s);
    s.Extended(scan::kF3);
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_EQ(menu->Text(2, 3, 11), "01 APR 1991");
    const Look shown = Final(s);
    ExpectMonth(shown, {"APRIL 1991", 1, 30, 31, 1});
    ExpectLegend(shown, kColour);
    // The menu around the calendar still has the date and time of start-up.
    ExpectUncoveredAsIn(shown, *startUp);
    EXPECT_EQ(shown.Text(2, 3, 11), "31 MAR 1991");
    EXPECT_EQ(shown.Text(2, 68, 11), "11:59:30 PM");
}

TEST(Calendar, ClockStandsStillAndNothingBlanksWhileTheCalendarIsUp) {
    auto s = CalendarOn(1991, 3, 15);
    s->Extended(scan::kF3);
    s->Wait(minutes(4));
    const auto waited = LookAt(*s);
    s->Esc();
    s->Wait(Ms(100));
    s->setClosing(Ms(0));
    EXPECT_EQ(s->Run(), std::nullopt);
    ExpectBox(*waited, kMarch1991, kColour);
    EXPECT_EQ(waited->Text(2, 68, 11), "10:00:00 AM");
    // The blanking timer ran on meanwhile: the menu blanks as soon as it is back.
    EXPECT_TRUE(ScreenIsBlack(Final(*s)));
}

TEST(Calendar, MonochromeDisplayColours) {
    auto s = CalendarOn(1991, 3, 15);
    s->pc.setAdapter(true);
    s->Extended(scan::kF3);
    const auto opened = LookAt(*s);
    s->Extended(scan::kHome);
    s->Type("1");
    const auto prompt = LookAt(*s);
    s->Enter();
    EXPECT_EQ(s->Run(), std::nullopt);
    ExpectBox(*opened, kMarch1991, kMono);
    ExpectLegend(*opened, kMono);
    EXPECT_EQ(prompt->Attr(25, 1), kPromptAttr);
    EXPECT_EQ(prompt->Attr(25, 26), kEntryAttr);
    ExpectMonth(Final(*s), {"JANUARY 1991", 2, 31, 31, 0}, kMono);
}

// The row-25 prompt with what has been typed so far.
void ExpectPrompt(const Look& look, const std::string& typed) {
    const std::string prompt = "Date to Display (mm/yy): ";
    EXPECT_EQ(look.Text(25, 1, kScreenColumns),
              prompt + typed + std::string(kScreenColumns - prompt.size() - typed.size(), ' '));
    for (int col = 1; col <= kScreenColumns; ++col)
        EXPECT_EQ(look.Attr(25, col), col >= 26 && col <= 30 ? kEntryAttr : kPromptAttr) << "column " << col;
    EXPECT_EQ(look.CursorRow(), 25);
    EXPECT_EQ(look.CursorColumn(), 26 + static_cast<int>(typed.size()));
    EXPECT_FALSE(look.CursorHidden());
    // Row 24 stays as it was.
    EXPECT_EQ(look.Text(24, 1, kScreenColumns), std::string(kScreenColumns, ' '));
    EXPECT_EQ(look.Attr(24, 1), kColour.legend);
}

TEST(Calendar, HomeAsksForTheMonthOnRow25WithNumLockOn) {
    auto s = CalendarOn(1991, 3, 15);
    s->pc.bios.keyboardFlags = kCapsLockFlag | kInsertFlag;
    s->Extended(scan::kF3);
    s->Extended(scan::kHome);
    const auto empty = LookAt(*s);
    s->Type("7/8");
    const auto typing = LookAt(*s);
    s->Type("5");
    s->Enter();
    EXPECT_EQ(s->Run(), std::nullopt);
    ExpectPrompt(*empty, "");
    ExpectPrompt(*typing, "7/8");
    // Insert, Caps Lock and Scroll Lock off and Num Lock on while asking...
    EXPECT_EQ(typing->keyboardFlags, kNumLockFlag);
    const Look after = Final(*s);
    // ...and put back afterwards, with rows 24 and 25.
    EXPECT_EQ(after.keyboardFlags, kCapsLockFlag | kInsertFlag);
    ExpectLegend(after, kColour);
    ExpectMonth(after, {"JULY 1985", 1, 31, 30, 0});
    EXPECT_TRUE(after.CursorHidden());
    EXPECT_EQ(s->host.bells(), 0);
}

struct EntryCase {
    std::string typed;
    bool byEsc;  // the entry ended with Esc instead of Enter
    MonthFacts shown;
};

TEST(Calendar, TypedMonthIsShownWhetherEnterOrEscEndsIt) {
    const std::vector<EntryCase> cases = {
        {"3/91", false, {"MARCH 1991", 5, 31, 28, 15}},
        {"3/91", true, {"MARCH 1991", 5, 31, 28, 15}},
        {"", false, {"MARCH 1991", 5, 31, 28, 15}},
        {"", true, {"MARCH 1991", 5, 31, 28, 15}},
        {"12", false, {"DECEMBER 1991", 0, 31, 30, 0}},
        {"4/", false, {"APRIL 1991", 1, 30, 31, 0}},
        {"12.85", false, {"DECEMBER 1985", 0, 31, 30, 0}},
        // Two digits are the nearest such year: in 1991, 00 is 2000, a leap year.
        {"2/00", false, {"FEBRUARY 2000", 2, 29, 31, 0}},
        {"2/41", false, {"FEBRUARY 1941", 6, 28, 31, 0}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE("'" + c.typed + "'");
        auto s = CalendarOn(1991, 3, 15);
        s->Extended(scan::kF3);
        s->Extended(scan::kRight);  // away from the current month first
        s->Extended(scan::kHome);
        s->Type(c.typed);
        if (c.byEsc)
            s->Esc();
        else
            s->Enter();
        EXPECT_EQ(s->Run(), std::nullopt);
        ExpectMonth(Final(*s), c.shown);
        ExpectLegend(Final(*s), kColour);
    }
}

TEST(Calendar, RejectedEntryAsksAgainWithAnEmptyField) {
    auto s = CalendarOn(1991, 3, 15);
    s->Extended(scan::kF3);
    s->Extended(scan::kHome);
    s->Type("13/91");
    s->Enter();
    const auto again = LookAt(*s);
    s->Type("9/1");  // too short once completed
    s->Esc();
    const auto third = LookAt(*s);
    s->Type("10/91");
    s->Enter();
    EXPECT_EQ(s->Run(), std::nullopt);
    ExpectPrompt(*again, "");
    ExpectBox(*again, kMarch1991, kColour);
    ExpectPrompt(*third, "");
    ExpectMonth(Final(*s), {"OCTOBER 1991", 2, 31, 30, 0});
}

TEST(Calendar, LetterBeepsAndASixthCharacterIsDroppedSilently) {
    auto s = CalendarOn(1991, 3, 15);
    s->Extended(scan::kF3);
    s->Extended(scan::kHome);
    s->Type("1a1/");
    const auto afterLetter = LookAt(*s);
    s->Type("915");
    const auto full = LookAt(*s);
    s->Enter();
    EXPECT_EQ(s->Run(), std::nullopt);
    EXPECT_EQ(s->host.bells(), 1);
    ExpectPrompt(*afterLetter, "11/");
    EXPECT_EQ(full->Text(25, 26, 5), "11/91");
    ExpectMonth(Final(*s), {"NOVEMBER 1991", 5, 30, 31, 0});
}

TEST(Calendar, InTheTwentyFirstCenturyTheCurrentYearIsShownAndTyped) {
    auto s = CalendarOn(2024, 6, 7);
    s->Extended(scan::kF3);
    s->Extended(scan::kRight);
    s->Extended(scan::kHome);
    s->Type("5");
    s->Enter();
    EXPECT_EQ(s->Run(), std::nullopt);
    ExpectMonth(Final(*s), {"MAY 2024", 3, 31, 30, 0});
}

// Two typed year digits name the nearest year that ends in them: in 2026,
// 91 is 1991 rather than 2091, 00 is 2000, 60 is 2060, and 76 lies 50
// years from both 1976 and 2076, so the earlier is taken.
TEST(Calendar, TypedTwoDigitYearIsTheNearestOne) {
    struct Case {
        const char* typed;
        MonthFacts shown;
    };
    const Case cases[] = {
        {"3/91", {"MARCH 1991", 5, 31, 28, 0}},
        {"02/00", {"FEBRUARY 2000", 2, 29, 31, 0}},
        {"12/60", {"DECEMBER 2060", 3, 31, 30, 0}},
        {"3/76", {"MARCH 1976", 1, 31, 29, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto s = CalendarOn(2026, 6, 7);
        s->Extended(scan::kF3);
        s->Extended(scan::kHome);
        s->Type(c.typed);
        s->Enter();
        EXPECT_EQ(s->Run(), std::nullopt);
        ExpectMonth(Final(*s), c.shown);
    }
}

}  // namespace
}  // namespace korvel::testing
