// Quick Setup through the whole program: F4 in the menu, the three fields,
// the list of menu files, the confirmation, the directories made and the
// line appended, Esc at every step, the error handler on a failing disk,
// and the menu screen back exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "menu_fixtures.h"
#include "platform/text_encoding.h"
#include "screen/console.h"
#include "screen/direct_video.h"
#include "screen/system.h"

namespace korvel::testing {
namespace {

using std::chrono::minutes;
using Ms = SimulatedPc::Ms;

const std::string kFF(1, '\xFF');
constexpr std::uint8_t kCtrlEnd = scan::kCtrlEnd;

// The menu's header with the two settings that choose Quick Setup's
// colours; S8 (frame) 11.
std::string Header(int s1, int s2) {
    return "^Title^" + std::to_string(s1) + "^" + std::to_string(s2) + "^7^0^7^0^15^11^14^1^";
}
std::string MenuWith(int s1, int s2) { return MenuFile(Header(s1, s2), SelectionLines(3)); }
const std::string kMenu = MenuWith(1, 14);

// The line Quick Setup appends for these parts, with its line end, started
// in C:\MENU.
std::string Appended(const std::string& description, const std::string& drive, const std::string& cd,
                     const std::string& program, const std::string& menuFile = "MAIN.KAV") {
    return "^" + description + "^ECHO OFF^" + drive + "^CD\\" + cd + "^" + program + "^C:^CD\\MENU^MENU " + menuFile +
           "^\r\n";
}
const std::string kDefaultLine = Appended("Description", "C:", "lotus ", "LOTUS");

// ---- What the screen should show ------------------------------------------

struct Picture {
    ScreenImage cells{};

    void Put(int row, int col, const std::string& text, int attr) {
        for (std::size_t k = 0; k < text.size(); ++k) {
            const int at = SimulatedPc::Offset(row, col + static_cast<int>(k));
            cells[at] = static_cast<std::uint8_t>(text[k]);
            cells[at + 1] = static_cast<std::uint8_t>(attr);
        }
    }
    void Recolour(int top, int left, int bottom, int right, int attr) {
        for (int row = top; row <= bottom; ++row)
            for (int col = left; col <= right; ++col) cells[SimulatedPc::Offset(row, col) + 1] = static_cast<std::uint8_t>(attr);
    }
    // A cleared box whose interior is top..bottom, left..right.
    void Box(int top, int left, int bottom, int right, bool doubleLine, int attr) {
        const char* c = doubleLine ? "\xC9\xCD\xBB\xBA\xC8\xBC" : "\xDA\xC4\xBF\xB3\xC0\xD9";
        const auto inner = static_cast<std::size_t>(right - left + 1);
        Put(top - 1, left - 1, c[0] + std::string(inner, c[1]) + c[2], attr);
        for (int row = top; row <= bottom; ++row) Put(row, left - 1, c[3] + std::string(inner, ' ') + c[3], attr);
        Put(bottom + 1, left - 1, c[4] + std::string(inner, c[1]) + c[5], attr);
    }
};

// Quick Setup's colours for one menu: the text attribute, and the list
// window's frame, title, entries and highlight.
struct Colours {
    int s1, s2;
    int text;
    int listFrame;
    int listTitle;
    int listEntry;
};
constexpr Colours kBlackOnGrey{1, 14, 0x70, 0x1B, 0x17, 0x07};
const std::vector<Colours> kColourCases = {
    kBlackOnGrey,
    {7, 14, 0x07, 0x7B, 0x70, 0x70},  // S1 7: grey on black
    {1, 0, 0x07, 0x1B, 0x10, 0x70},   // S2 0: grey on black
};
constexpr int kListHighlight = 0x0F;
constexpr int kShadow = 0x08;

const std::string kPresent = "Present drive\\path is   C:\\MENU";

void MainWindow(Picture& p, const Colours& k, const std::string& present = kPresent) {
    p.Box(5, 2, 21, 79, true, k.text);
    p.Put(4, 2, "[ Quick Setup Screen - press Esc to Quit ]", k.text);
    p.Box(6, 7, 6, 7 + static_cast<int>(present.size()), false, k.text);
    p.Put(6, 7, present, k.text);
}
void PathField(Picture& p, const Colours& k, const std::string& value) {
    p.Put(8, 7, "Enter drive\\path program will be run on:  ", k.text);
    p.Box(10, 7, 10, 75, false, k.text);
    p.Put(10, 7, value, k.text);
}
void DescriptionField(Picture& p, const Colours& k, const std::string& value) {
    p.Put(12, 7, "Enter program description:", k.text);
    p.Box(14, 7, 14, 37, false, k.text);
    p.Put(14, 7, value, k.text);
}
void ProgramField(Picture& p, const Colours& k, const std::string& value) {
    p.Put(12, 45, "Enter run program:", k.text);
    p.Box(14, 45, 14, 75, false, k.text);
    p.Put(14, 45, value, k.text);
}
void Instructions(Picture& p, const Colours& k) {
    p.Put(18, 3, "Select the `menu file', to which the above information", k.text);
    p.Put(19, 3, "is to be added to, from the list displayed to the right-->", k.text);
}
// The list window with these 14-column lines, the highlight on line
// highlighted (from 1; 0 for none), and its dark grey lower-left shadow.
void FileList(Picture& p, const Colours& k, const std::vector<std::string>& lines, int highlighted) {
    p.Box(5, 64, 20, 77, false, k.listFrame);
    p.Put(4, 64, "[MENU FILES]", k.listFrame);
    p.Put(4, 65, "MENU FILES", k.listTitle);
    p.Recolour(5, 61, 21, 62, kShadow);
    p.Recolour(22, 61, 22, 76, kShadow);
    for (int line = 1; line <= 16; ++line) {
        const std::string text = line <= static_cast<int>(lines.size()) ? lines[line - 1] : std::string(14, ' ');
        p.Put(4 + line, 64, text, line == highlighted ? kListHighlight : k.listEntry);
    }
}
void ChosenFile(Picture& p, const Colours& k, const std::string& name) {
    p.Put(18, 3, std::string(70, ' '), k.text);
    p.Put(19, 3, std::string(70, ' '), k.text);
    p.Put(16, 7, "Menu to add to:", k.text);
    p.Box(18, 7, 18, 7 + static_cast<int>(name.size()), false, k.text);
    p.Put(18, 7, name, k.text);
    p.Put(21, 28, "Is this correct  [ Y/N ]", k.text);
}

// The screen up to the program field, each field with its default.
Picture FieldsScreen(const ScreenImage& menu, const Colours& k, int fields) {
    Picture p{menu};
    MainWindow(p, k);
    PathField(p, k, "C:\\lotus");
    if (fields > 1) DescriptionField(p, k, "Description");
    if (fields > 2) ProgramField(p, k, "LOTUS");
    return p;
}

// Every cell, character and attribute; the clock's characters are skipped
// when asked, since it moves on once the menu is back.
void ExpectScreen(const ScreenImage& got, const ScreenImage& want, const std::string& what,
                  bool skipClockText = false) {
    int differing = 0;
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int col = 1; col <= kScreenColumns; ++col) {
            const int at = SimulatedPc::Offset(row, col);
            const bool clock = skipClockText && row == 2 && col >= 68 && col <= 78;
            if ((clock || got[at] == want[at]) && got[at + 1] == want[at + 1]) continue;
            if (++differing <= 8)
                ADD_FAILURE() << what << ": row " << row << ", column " << col << ": shown " << int(got[at]) << "/"
                              << std::hex << int(got[at + 1]) << ", expected " << std::dec << int(want[at]) << "/"
                              << std::hex << int(want[at + 1]) << std::dec;
        }
    }
    EXPECT_EQ(differing, 0) << what;
}

struct Cursor {
    int row = 0;
    int column = 0;
    bool visible = false;
    bool operator==(const Cursor&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Cursor& c) {
    return out << "(" << c.row << "," << c.column << (c.visible ? " shown)" : " hidden)");
}

// A look at the screen and the cursor at one moment of the script.
struct Look {
    ScreenImage screen{};
    Cursor cursor;
};

// ---- The story around Quick Setup -----------------------------------------

// korvel started in C:\MENU with MAIN.KAV (and any other files).
struct Story {
    Scenario s;
    std::vector<Look> looks;

    explicit Story(const std::string& menu = kMenu) {
        s.StartIn("MENU");
        s.File("MENU/MAIN.KAV", menu);
    }
    // Takes a look once the keys so far have been handled; returns its number.
    std::size_t Take() {
        const std::size_t n = looks.size();
        looks.emplace_back();
        s.Then([this, n](Pc& pc) {
            std::memcpy(looks[n].screen.data(), pc.shownPage(), kPageBytes);
            looks[n].cursor = {CursorRow(pc), CursorColumn(pc), (pc.bios.cursorShape & kCursorHiddenBit) == 0};
        });
        return n;
    }
    void Replace(const std::string& text) {
        s.Extended(kCtrlEnd);  // clears the field from the cursor, which starts at 0
        s.Type(text);
    }
    std::string MenuFileBytes() const { return s.Read("MENU/MAIN.KAV"); }
};

// ---- Tests ----------------------------------------------------------------

TEST(QuickSetup, DefaultsEveryScreenCellByCellThenTheLineAndTheFolder) {
    for (const Colours& k : kColourCases) {
        SCOPED_TRACE("S1 " + std::to_string(k.s1) + ", S2 " + std::to_string(k.s2));
        const std::string menu = MenuWith(k.s1, k.s2);
        Story t(menu);
        t.s.File("MENU/GAMES.KAV", kMenu);
        t.s.File("MENU/NOTES.TXT", "not a menu");
        const auto before = t.Take();
        t.s.Extended(scan::kF4);
        const auto path = t.Take();
        t.s.Enter();
        const auto description = t.Take();
        t.s.Enter();
        const auto program = t.Take();
        t.s.Enter();
        const auto list = t.Take();
        t.s.Extended(scan::kDown);
        const auto listOnMain = t.Take();
        t.s.Enter();
        const auto confirm = t.Take();
        t.s.Type("y");
        const auto after = t.Take();
        t.s.Type("D");  // the new selection is not in the menu in memory: a beep
        t.s.Type("A");  // and the menu still launches
        EXPECT_EQ(t.s.Run(), 0);

        const ScreenImage& menuScreen = t.looks[before].screen;
        ExpectScreen(t.looks[path].screen, FieldsScreen(menuScreen, k, 1).cells, "path prompt");
        ExpectScreen(t.looks[description].screen, FieldsScreen(menuScreen, k, 2).cells, "description prompt");
        ExpectScreen(t.looks[program].screen, FieldsScreen(menuScreen, k, 3).cells, "program prompt");
        EXPECT_EQ(t.looks[path].cursor, (Cursor{10, 7, true}));
        EXPECT_EQ(t.looks[description].cursor, (Cursor{14, 7, true}));
        EXPECT_EQ(t.looks[program].cursor, (Cursor{14, 45, true}));

        const std::vector<std::string> names = {" GAMES   .KAV ", " MAIN    .KAV "};
        Picture withList = FieldsScreen(menuScreen, k, 3);
        Instructions(withList, k);
        Picture onGames = withList;
        FileList(onGames, k, names, 1);
        ExpectScreen(t.looks[list].screen, onGames.cells, "menu file list");
        Picture onMain = withList;
        FileList(onMain, k, names, 2);
        ExpectScreen(t.looks[listOnMain].screen, onMain.cells, "menu file list, Down");
        EXPECT_FALSE(t.looks[list].cursor.visible);

        Picture question = withList;  // the list and its shadow are gone
        ChosenFile(question, k, "MAIN.KAV");
        ExpectScreen(t.looks[confirm].screen, question.cells, "confirmation");

        ExpectScreen(t.looks[after].screen, menuScreen, "menu back", true);
        EXPECT_EQ(t.looks[after].cursor, t.looks[before].cursor);
        EXPECT_FALSE(t.looks[after].cursor.visible);

        EXPECT_EQ(t.MenuFileBytes(), menu + kDefaultLine);
        EXPECT_EQ(t.s.Read("MENU/GAMES.KAV"), kMenu);
        EXPECT_TRUE(t.s.IsFolder("lotus"));
        EXPECT_EQ(t.s.host.bells(), 1);
        EXPECT_NE(t.s.Read("MENU/TEMP.BAT").find("ECHO A"), std::string::npos);
    }
}

// The path as typed, the drive and CD parts of the line, and the folders
// that must exist afterwards.  A fault on making a directory is set where
// none may be made, so that a wrong attempt shows.
struct PathCase {
    std::string typed;
    std::vector<std::string> existing;
    std::string drive;
    std::string cd;
    std::vector<std::string> made;
    bool noneMayBeMade;
};

TEST(QuickSetup, TargetPathIsNormalisedAndMissingLevelsAreMadeOutermostFirst) {
    const std::vector<PathCase> cases = {
        {"C:\\GAMES\\DOOM", {}, "C:", "GAMES\\DOOM ", {"GAMES", "GAMES/DOOM"}, false},
        {"C:\\GAMES\\DOOM", {"GAMES"}, "C:", "GAMES\\DOOM ", {"GAMES/DOOM"}, false},
        {"C:\\GAMES\\DOOM", {"GAMES/DOOM"}, "C:", "GAMES\\DOOM ", {"GAMES/DOOM"}, true},
        {"c:\\games\\doom\\", {"GAMES/DOOM"}, "c:", "games\\doom\\ ", {"GAMES/DOOM"}, true},
        {"C", {}, "C:", " ", {}, true},
        {"C:", {}, "C:", " ", {}, true},
        {"D-GAMES", {}, "D:", "AMES ", {}, true},       // D: does not exist
        {"D:\\GAMES\\DOOM", {}, "D:", "GAMES\\DOOM ", {}, true},
        {"C:\\TOOLS\\..\\WP", {"TOOLS"}, "C:", "TOOLS\\..\\WP ", {"WP"}, false},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.typed);
        Story t;
        const auto before = t.Take();
        for (const std::string& folder : c.existing) t.s.Folder(folder);
        if (c.noneMayBeMade) t.s.host.setFault(FileOp::MakeDirectory, dos_error::kPermissionDenied);
        t.s.Extended(scan::kF4);
        t.Replace(c.typed);
        t.s.Keys(4, ascii::kEnter, scan::kEnter);
        t.s.Type("Y");
        const auto after = t.Take();
        EXPECT_EQ(t.s.Run(), std::nullopt);
        EXPECT_EQ(t.MenuFileBytes(), kMenu + Appended("Description", c.drive, c.cd, "LOTUS"));
        for (const std::string& folder : c.made) EXPECT_TRUE(t.s.IsFolder(folder)) << folder;
        ExpectScreen(t.looks[after].screen, t.looks[before].screen, "menu back, no error message", true);
        if (c.made.empty()) {
            EXPECT_FALSE(t.s.IsFolder("lotus"));
        }
    }
}

TEST(QuickSetup, TypedCaretsAndTildesAreWrittenAsCode255) {
    Story t;
    t.s.Extended(scan::kF4);
    t.Replace("C:\\A^B~C");
    t.s.Enter();
    t.Replace("Pay^roll~");
    t.s.Enter();
    t.Replace("PAY ^1~2");
    t.s.Keys(2, ascii::kEnter, scan::kEnter);
    t.s.Type("Y");
    t.Take();
    EXPECT_EQ(t.s.Run(), std::nullopt);
    const std::string line = Appended("Pay" + kFF + "roll" + kFF, "C:", "A" + kFF + "B" + kFF + "C ",
                                      "PAY " + kFF + "1" + kFF + "2");
    EXPECT_EQ(t.MenuFileBytes(), kMenu + line);
    EXPECT_TRUE(t.s.IsFolder("A" + kFF + "B" + kFF + "C"));
}

TEST(QuickSetup, FieldsAcceptTheirOwnCharactersAndLengths) {
    Story t;
    t.s.Extended(scan::kF4);
    t.Replace("C:\\A B");  // the path takes no blank: refused with the bell
    t.s.Enter();
    t.Replace("My app\x82");  // the description takes no code above 127
    t.s.Enter();
    t.Replace("RUN \x82" + std::string(26, 'x'));  // the program does; its 31st character rings
    t.s.Keys(2, ascii::kEnter, scan::kEnter);
    t.s.Type("Y");
    t.Take();
    EXPECT_EQ(t.s.Run(), std::nullopt);
    EXPECT_EQ(t.MenuFileBytes(), kMenu + Appended("My app", "C:", "AB ", "RUN \x82" + std::string(25, 'x')));
    EXPECT_EQ(t.s.host.bells(), 3);
}

TEST(QuickSetup, PathFieldHoldsSixtyEightCharacters) {
    Story t;
    const std::string longPath = "C:\\" + std::string(65, 'P');
    t.s.Extended(scan::kF4);
    t.Replace(longPath + "QQ");
    t.s.Keys(4, ascii::kEnter, scan::kEnter);
    t.s.Type("Y");
    t.Take();
    EXPECT_EQ(t.s.Run(), std::nullopt);
    EXPECT_EQ(t.MenuFileBytes(), kMenu + Appended("Description", "C:", std::string(65, 'P') + " ", "LOTUS"));
    EXPECT_EQ(t.s.host.bells(), 2);
}

// Esc at each step, after some typing, leaves files alone and the menu as
// it was; the key loop goes on.
TEST(QuickSetup, EscAtEveryStepChangesNothing) {
    struct EscCase {
        const char* step;
        int entersBefore;
        std::string typed;
    };
    const std::vector<EscCase> cases = {
        {"path", 0, "C:\\WP"},        {"description", 1, "Words"}, {"program", 2, "WP"},
        {"menu file list", 3, ""},    {"confirmation", 4, ""},
    };
    for (const EscCase& c : cases) {
        SCOPED_TRACE(c.step);
        Story t;
        const auto before = t.Take();
        t.s.Extended(scan::kF4);
        t.s.Keys(c.entersBefore, ascii::kEnter, scan::kEnter);
        if (!c.typed.empty()) t.Replace(c.typed);
        if (c.entersBefore == 3) t.s.Extended(scan::kDown);
        t.s.Esc();
        const auto after = t.Take();
        t.s.Extended(scan::kDown);
        t.s.Enter();  // launches B: the highlight moved, so the loop runs on
        EXPECT_EQ(t.s.Run(), 0);
        ExpectScreen(t.looks[after].screen, t.looks[before].screen, "menu back", true);
        EXPECT_EQ(t.looks[after].cursor, t.looks[before].cursor);
        EXPECT_EQ(t.MenuFileBytes(), kMenu);
        EXPECT_FALSE(t.s.Exists("lotus"));
        EXPECT_FALSE(t.s.Exists("WP"));
        EXPECT_NE(t.s.Read("MENU/TEMP.BAT").find("ECHO B"), std::string::npos);
        EXPECT_EQ(t.s.host.bells(), 0);
    }
}

TEST(QuickSetup, ConfirmationIgnoresOtherKeysSilently) {
    Story t;
    t.s.Extended(scan::kF4);
    t.s.Keys(4, ascii::kEnter, scan::kEnter);
    const auto asked = t.Take();
    t.s.Type("x1 ");
    t.s.Enter();
    t.s.Extended(scan::kF1);
    t.s.Extended(scan::kDown);
    const auto still = t.Take();
    t.s.Type("Y");
    EXPECT_EQ(t.s.Run(), std::nullopt);
    ExpectScreen(t.looks[still].screen, t.looks[asked].screen, "still asking");
    EXPECT_EQ(t.s.host.bells(), 0);
    EXPECT_EQ(t.MenuFileBytes(), kMenu + kDefaultLine);
}

TEST(QuickSetup, NoStartsAgainWithTheDefaults) {
    Story t;
    const auto before = t.Take();
    t.s.Extended(scan::kF4);
    t.Replace("C:\\WP");
    t.s.Enter();
    t.Replace("Words");
    t.s.Keys(3, ascii::kEnter, scan::kEnter);
    t.s.Type("n");
    const auto again = t.Take();
    t.s.Keys(4, ascii::kEnter, scan::kEnter);
    t.s.Type("Y");
    t.Take();
    EXPECT_EQ(t.s.Run(), std::nullopt);
    ExpectScreen(t.looks[again].screen, FieldsScreen(t.looks[before].screen, kBlackOnGrey, 1).cells, "started again");
    EXPECT_EQ(t.looks[again].cursor, (Cursor{10, 7, true}));
    EXPECT_EQ(t.MenuFileBytes(), kMenu + kDefaultLine);
    EXPECT_FALSE(t.s.Exists("WP"));
}

TEST(QuickSetup, NoMenuFileInTheDirectoryLeavesFromTheEmptyList) {
    for (const std::uint8_t key : {ascii::kEnter, ascii::kEsc}) {
        SCOPED_TRACE(int(key));
        Scenario s;
        s.StartIn("MENU");
        s.File("MENU/SUB/LIST.KAV", kMenu);  // loaded from a folder below; none in C:\MENU
        ScreenImage before{}, list{}, after{};
        auto look = [](ScreenImage& into) { return [&into](Pc& pc) { std::memcpy(into.data(), pc.shownPage(), kPageBytes); }; };
        s.Then(look(before));
        s.Extended(scan::kF4);
        s.Keys(3, ascii::kEnter, scan::kEnter);
        s.Then(look(list));
        s.Key(key);
        s.Then(look(after));
        EXPECT_EQ(s.Run("SUB\\LIST.KAV"), std::nullopt);
        Picture p = FieldsScreen(before, kBlackOnGrey, 3);
        Instructions(p, kBlackOnGrey);
        FileList(p, kBlackOnGrey, {}, 0);
        ExpectScreen(list, p.cells, "empty list");
        ExpectScreen(after, before, "menu back", true);
        EXPECT_EQ(s.Read("MENU/SUB/LIST.KAV"), kMenu);
        EXPECT_FALSE(s.Exists("lotus"));
    }
}

// A failing disk at each of the three steps that touch it: the error
// handler's message and Retry/Stop line, then R completes Quick Setup with
// the line written once.
TEST(QuickSetup, DiskFaultShowsTheErrorHandlerAndRetryCompletes) {
    for (const FileOp op : {FileOp::MakeDirectory, FileOp::OpenAppend, FileOp::Write}) {
        SCOPED_TRACE(static_cast<int>(op));
        Story t;
        const auto before = t.Take();
        t.s.host.setFault(op, dos_error::kPermissionDenied);
        t.s.Extended(scan::kF4);
        t.s.Keys(4, ascii::kEnter, scan::kEnter);
        const auto confirm = t.Take();
        t.s.Type("Y");
        const auto error = t.Take();
        t.s.Then([&t](Pc&) { t.s.host.clearFaults(); });
        t.s.Type("x");  // only R and S answer
        const auto stillError = t.Take();
        t.s.Type("r");
        const auto after = t.Take();
        EXPECT_EQ(t.s.Run(), std::nullopt);

        Picture p{t.looks[confirm].screen};
        const int current = 0x07;  // the console's colours, as the menu's idle step leaves them
        p.Put(22, 1, "** ERROR ** Please uncover write protect on disk and retry.......", current);
        p.Put(23, 26, "PRESS:  R = Retry / S = Stop", current);
        ExpectScreen(t.looks[error].screen, p.cells, "error message");
        ExpectScreen(t.looks[stillError].screen, p.cells, "error message after x");
        ExpectScreen(t.looks[after].screen, t.looks[before].screen, "menu back", true);
        EXPECT_EQ(t.MenuFileBytes(), kMenu + kDefaultLine);
        EXPECT_TRUE(t.s.IsFolder("lotus"));
    }
}

TEST(QuickSetup, StopAtTheErrorEndsWithoutWriting) {
    Story t;
    t.s.host.setFault(FileOp::OpenAppend, dos_error::kPermissionDenied);
    t.s.Extended(scan::kF4);
    t.s.Keys(4, ascii::kEnter, scan::kEnter);
    t.s.Type("Y");
    t.s.Type("S");
    EXPECT_EQ(t.s.Run(), 1);
    EXPECT_EQ(t.s.Text(10, 20, 41), "Thank you for using \"KAV'S MENU PROGRAM\".");
    EXPECT_EQ(t.MenuFileBytes(), kMenu);
    EXPECT_FALSE(t.s.Exists("MENU/TEMP.BAT"));
}

TEST(QuickSetup, PathThatNamesAFileEndsWithTheNumberedError) {
    Story t;
    t.s.File("NOTES", "a file, not a folder");
    t.s.Extended(scan::kF4);
    t.Replace("C:\\NOTES\\OLD");
    t.s.Keys(4, ascii::kEnter, scan::kEnter);
    t.s.Type("Y");
    EXPECT_EQ(t.s.Run(), 1);
    EXPECT_EQ(t.s.Text(22, 1, 36), "** ERROR ** number 75 in line number");
    EXPECT_EQ(t.MenuFileBytes(), kMenu);
    EXPECT_EQ(t.s.Read("NOTES"), "a file, not a folder");
}

// The commands of the default line as TEMP.BAT holds them, started in C:\MENU.
const std::string kDefaultCommands = "ECHO OFF\r\nC:\r\nCD\\lotus \r\nLOTUS\r\nC:\r\nCD\\MENU\r\nMENU MAIN.KAV\r\n";

// Starts korvel on this MAIN.KAV in C:\MENU and types letters: the exit
// status, TEMP.BAT and the bells.
struct Launched {
    std::optional<int> status;
    std::string tempBat;
    int bells;
};
Launched LaunchFrom(const std::string& menu, const std::string& letters) {
    Story t(menu);
    t.s.Type(letters);
    Launched result;
    result.status = t.s.Run();
    result.tempBat = t.s.Read("MENU/TEMP.BAT");
    result.bells = t.s.host.bells();
    return result;
}

// However the file ends, it gains exactly one line, and that line reads
// back as a fourth selection of its own: an unended last line is ended
// first, and the line goes before the end-of-text mark (Ctrl+Z), which is
// kept after it with whatever follows it.
TEST(QuickSetup, AppendsExactlyOneWholeLineThatReadsBackAsItsOwnSelection) {
    const std::string unended = kMenu.substr(0, kMenu.size() - 2);
    std::string lfOnly = kMenu;
    for (std::size_t at = lfOnly.find("\r\n"); at != std::string::npos; at = lfOnly.find("\r\n", at))
        lfOnly.erase(at, 1);
    const std::string crOnly = unended + "\r";
    const std::string line = kDefaultLine;
    struct EndCase {
        const char* name;
        std::string before;
        std::string after;
    };
    const std::vector<EndCase> cases = {
        {"CR LF", kMenu, kMenu + line},
        {"no line end", unended, unended + "\r\n" + line},
        {"LF", lfOnly, lfOnly + line},
        {"lone CR", crOnly, crOnly + line},
        {"Ctrl+Z", kMenu + "\x1A", kMenu + line + "\x1A"},
        {"no line end, Ctrl+Z", unended + "\x1A", unended + "\r\n" + line + "\x1A"},
        {"Ctrl+Z padding and more", kMenu + "\x1A\x1A\x1A" + "old^X^\r\n", kMenu + line + "\x1A\x1A\x1A" + "old^X^\r\n"},
        {"Ctrl+Z inside the last line", unended + "\x1A" + "Item D^\r\n", unended + "\r\n" + line + "\x1A" + "Item D^\r\n"},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Story t(c.before);
        t.s.Extended(scan::kF4);
        t.s.Keys(4, ascii::kEnter, scan::kEnter);
        t.s.Type("Y");
        t.Take();
        EXPECT_EQ(t.s.Run(), std::nullopt);
        const std::string appended = t.MenuFileBytes();
        EXPECT_EQ(appended, c.after);

        // E does not exist (one line was added, not two); D is the new one.
        const Launched again = LaunchFrom(appended, "ed");
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.bells, 1);
        EXPECT_EQ(again.tempBat, kDefaultCommands);
    }
}

// A failing disk while the line goes into a file that lacks its last line
// end and has more after its Ctrl+Z: the file stays exactly as it was
// while the error is shown, whichever step of the append failed (reading
// the old file, writing the new one, putting it in the old one's place),
// and Retry adds the line once, before the Ctrl+Z and what follows it.
TEST(QuickSetup, FailedAppendLeavesTheFileAsItWasAndRetryAddsTheLineOnce) {
    const std::string rest = "\x1A" "^(Z) Old^ECHO OLD^\r\n";
    const std::string before = kMenu.substr(0, kMenu.size() - 2) + rest;
    const std::string after = kMenu + kDefaultLine + rest;
    for (const FileOp op : {FileOp::OpenAppend, FileOp::Read, FileOp::Write, FileOp::Close}) {
        SCOPED_TRACE(static_cast<int>(op));
        Story t(before);
        t.s.Extended(scan::kF4);
        t.s.Keys(4, ascii::kEnter, scan::kEnter);
        t.s.Then([&](Pc&) { t.s.host.setFault(op, dos_error::kPermissionDenied); });  // the menu file was read
        t.s.Type("Y");
        std::string whileShown;
        t.s.Then([&](Pc&) {
            whileShown = t.MenuFileBytes();
            EXPECT_EQ(t.s.Text(22, 1, 11), "** ERROR **");
            t.s.host.clearFaults();
        });
        t.s.Type("r");
        t.Take();
        EXPECT_EQ(t.s.Run(), std::nullopt);
        EXPECT_EQ(whileShown, before);
        EXPECT_EQ(t.MenuFileBytes(), after);
    }
}

// The typed text goes into the menu file in the file's own encoding: as
// UTF-8 into a file that is UTF-8 (and so the file stays UTF-8), as code
// page 437 codes into any other.  A start directory from the file system
// keeps its bytes either way.
TEST(QuickSetup, AppendsInTheMenuFilesEncoding) {
    const std::string directory = "ZO\xC3\xAB";  // a folder whose name is UTF-8
    struct EncodingCase {
        const char* name;
        std::string title;
        std::string cafe;  // "Caf" and e acute as the file holds it
        bool utf8;
    };
    const std::vector<EncodingCase> cases = {
        {"UTF-8", "Men\xC3\xBC", "Caf\xC3\xA9", true},
        {"code page 437", "Men\x81", "Caf\x82", false},
        {"ASCII", "Menu", "Caf\x82", false},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string menu = MenuFile("^" + c.title + "^1^14^7^0^7^0^15^11^14^1^", SelectionLines(3));
        Scenario s;
        s.StartIn(directory);
        s.File(directory + "/MAIN.KAV", menu);
        s.Extended(scan::kF4);
        s.Keys(2, ascii::kEnter, scan::kEnter);
        s.Extended(kCtrlEnd);
        s.Type("Caf\x82");  // the terminal gives e acute as code 130
        s.Keys(2, ascii::kEnter, scan::kEnter);
        s.Type("Y");
        s.Wait(Ms(100));
        EXPECT_EQ(s.Run(), std::nullopt);
        const std::string file = s.Read(directory + "/MAIN.KAV");
        EXPECT_EQ(file, menu + "^Description^ECHO OFF^C:^CD\\lotus ^" + c.cafe + "^C:^CD\\" + directory +
                            "^MENU MAIN.KAV^\r\n");
        EXPECT_EQ(IsUtf8Text(file), c.utf8);

        // Read back: D's commands reach TEMP.BAT byte for byte.
        Scenario again;
        again.StartIn(directory);
        again.File(directory + "/MAIN.KAV", file);
        again.Type("d");
        EXPECT_EQ(again.Run(), 0);
        EXPECT_EQ(again.Read(directory + "/TEMP.BAT"),
                  "ECHO OFF\r\nC:\r\nCD\\lotus \r\n" + c.cafe + "\r\nC:\r\nCD\\" + directory + "\r\nMENU MAIN.KAV\r\n");
    }
}

// In a UTF-8 menu file the code 255 that stands for a typed caret or tilde
// is UTF-8 too, and the folder is made under that same name, so the line's
// CD finds it.
TEST(QuickSetup, FolderForAUtf8MenuIsMadeUnderTheNameTheLineGivesIt) {
    const std::string menu = MenuFile("^Men\xC3\xBC^1^14^7^0^7^0^15^11^14^1^", SelectionLines(3));
    const std::string nbsp = "\xC2\xA0";  // code 255 in UTF-8
    Story t(menu);
    t.s.Extended(scan::kF4);
    t.Replace("C:\\A^B~C");
    t.s.Keys(4, ascii::kEnter, scan::kEnter);
    t.s.Type("Y");
    t.Take();
    EXPECT_EQ(t.s.Run(), std::nullopt);
    EXPECT_TRUE(t.s.IsFolder("A" + nbsp + "B" + nbsp + "C"));
    EXPECT_FALSE(t.s.Exists("A" + kFF + "B" + kFF + "C"));
    EXPECT_EQ(t.MenuFileBytes(), menu + Appended("Description", "C:", "A" + nbsp + "B" + nbsp + "C ", "LOTUS"));
    EXPECT_TRUE(IsUtf8Text(t.MenuFileBytes()));
}

// A menu file name with a caret comes from the file system, not the
// keyboard: it still cannot split the line.
TEST(QuickSetup, CaretInTheMenuFileNameCannotSplitTheLine) {
    Scenario s;
    s.StartIn("TOOLS");
    s.File("TOOLS/MAIN.KAV", kMenu);
    s.File("TOOLS/M^N.KAV", kMenu);
    s.Extended(scan::kF4);
    s.Keys(3, ascii::kEnter, scan::kEnter);
    s.Extended(scan::kDown);  // MAIN.KAV, then M^N.KAV
    s.Enter();
    s.Type("Y");
    s.Wait(Ms(100));
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_EQ(s.Read("TOOLS/M^N.KAV"),
              kMenu + "^Description^ECHO OFF^C:^CD\\lotus ^LOTUS^C:^CD\\TOOLS^MENU M" + kFF + "N.KAV^\r\n");
    EXPECT_EQ(s.Read("TOOLS/MAIN.KAV"), kMenu);
}

// A start folder whose name no line can hold (a caret, a line end, a
// Ctrl+Z) is refused at once: F4 shows why, asks nothing, and any key
// brings the menu back with every file as it was.
TEST(QuickSetup, StartFolderThatNoLineCanHoldIsRefused) {
    for (const std::string folder : {"TOOLS^X", "TWO\nLINES", "END\x1AX"}) {
        Scenario s;
        s.StartIn(folder);
        s.File(folder + "/MAIN.KAV", kMenu);
        ScreenImage menu{}, refusal{}, after{};
        s.Wait(Ms(100));
        s.Then([&](Pc& pc) { std::memcpy(menu.data(), pc.shownPage(), kPageBytes); });
        s.Extended(scan::kF4);
        s.Then([&](Pc& pc) {
            std::memcpy(refusal.data(), pc.shownPage(), kPageBytes);
            EXPECT_EQ(s.Text(9, 7, 64), "The name of this folder holds a line end, a Ctrl+Z or a caret ^,") << folder;
            EXPECT_EQ(s.Text(15, 7, 14), "Press any key.") << folder;
        });
        s.Type("Y");  // any key: no confirmation is asked
        s.Wait(Ms(100));
        s.Then([&](Pc& pc) { std::memcpy(after.data(), pc.shownPage(), kPageBytes); });
        EXPECT_EQ(s.Run(), std::nullopt);
        EXPECT_NE(refusal, menu) << folder;
        EXPECT_EQ(after, menu) << folder;
        EXPECT_EQ(s.Read(folder + "/MAIN.KAV"), kMenu) << folder;
        EXPECT_FALSE(s.Exists("lotus")) << folder;
    }
}

TEST(QuickSetup, LongStartDirectoryIsCutAtTheScreenEdge) {
    const std::string directory = "ABCDEFGH\\IJKLMNOP\\QRSTUVWX\\YZABCDEF\\GHIJKLMN\\OPQ";  // 48 characters
    Scenario s;
    s.StartIn(directory);
    s.File("ABCDEFGH/IJKLMNOP/QRSTUVWX/YZABCDEF/GHIJKLMN/OPQ/MAIN.KAV", kMenu);
    std::vector<std::string> rows;
    s.Extended(scan::kF4);
    s.Then([&](Pc&) {
        for (int row = 5; row <= 7; ++row) rows.push_back(s.Text(row, 6, 75));
    });
    s.Esc();
    EXPECT_EQ(s.Run(), std::nullopt);
    const std::string text = ("Present drive\\path is   C:\\" + directory).substr(0, 72);
    const std::vector<std::string> expected = {
        "\xDA" + std::string(73, '\xC4') + "\xBF",
        "\xB3" + text + " \xB3",
        "\xC0" + std::string(73, '\xC4') + "\xD9",
    };
    EXPECT_EQ(rows, expected);
}

// Quick Setup runs no idle step: the screen does not blank while it is
// open, and the blanking timer is not reset, so the menu blanks as soon as
// it is back.
TEST(QuickSetup, OpenPastTheBlankingTimeThenTheMenuBlanksAtOnce) {
    Story t;
    t.s.At(1991, 3, 7, 10, 0, 0);
    t.s.Extended(scan::kF4);
    t.s.Wait(minutes(4));
    const auto open = t.Take();
    t.s.Esc();
    t.s.Wait(Ms(100));
    const auto after = t.Take();
    EXPECT_EQ(t.s.Run(), std::nullopt);
    EXPECT_EQ(t.looks[open].screen[SimulatedPc::Offset(4, 2)], '[');  // "[ Quick Setup ..." still shown
    EXPECT_EQ(t.looks[open].screen[SimulatedPc::Offset(4, 4)], 'Q');
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenColumns; ++col) {
            const int at = SimulatedPc::Offset(row, col);
            ASSERT_EQ(t.looks[after].screen[at], ' ') << row << "," << col;
            ASSERT_EQ(t.looks[after].screen[at + 1], 0) << row << "," << col;
        }
}

}  // namespace
}  // namespace korvel::testing
