// Launching a selection: the password prompt on row 20, the check and its
// refusal, and the batch file TEMP.BAT.
#include <gtest/gtest.h>

#include <unistd.h>

#include "menu_fixtures.h"

namespace korvel::testing {
namespace {

using Ms = SimulatedPc::Ms;

// The prompt text fills columns 28 to 42, column 43 stays blank, and the dots start at 44. With
// eight places for dots the band ends at column 51, which is the width of 24 the tests check.
constexpr int kPromptRow = 20;
constexpr int kPromptColumn = 28;
constexpr int kDotsColumn = 44;
constexpr int kFrameAttr = 0x1B;  // the menu's interior: 11 on 1

// A menu whose selection B carries this password field (A and C have none).
std::string MenuWithProtectedB(const std::string& field, const std::string& header = HeaderLine("Title")) {
    // The field goes in front of the line's first caret, so a selection whose line begins with the
    // caret has no password. Index 1 is B.
    std::vector<std::string> lines = SelectionLines(3);
    lines[1] = field + lines[1];
    return MenuFile(header, lines);
}

// The attribute is compared as well as the character, because two blanks in different colours look
// alike as text. The cast keeps a character above 127 from comparing as a negative number where
// char is signed.
bool CellsAre(const Scenario& s, int row, int column, int width, char ch, int attr) {
    for (int c = column; c < column + width; ++c)
        if (s.Char(row, c) != static_cast<unsigned char>(ch) || s.Attr(row, c) != attr) return false;
    return true;
}

bool ScreenIsClearedTo(const Scenario& s, int attr) {
    for (int row = 1; row <= kScreenRows; ++row)
        if (!CellsAre(s, row, 1, kScreenColumns, ' ', attr)) return false;
    return true;
}

// Tests compare the whole list of recorded tones with this, so a match means exactly one refusal
// and no other sound. Two refusals would give four entries.
const std::vector<RecordedTone> kRefusal = {{523, 5}, {131, 10}};

struct ColourCase {
    std::string header;
    // An attribute holds the background in its high four bits and the foreground in the low four:
    // 1 on 14 is 14 * 16 + 1 = 0xE1, and exchanged it is 1 * 16 + 14 = 0x1E.
    int prompt;      // prompt and dots
    int afterCheck;  // the prompt's colours exchanged
};

TEST(Launch, PromptOnRow20InItsColoursThenClearedByTheCheck) {
    const ColourCase cases[] = {
        {HeaderLine("Title"), 0xE1, 0x1E},              // S1 1 on S2 14 (a bright background blinks)
        {"^Title^1^1^7^0^7^0^15^11^14^1^", 0x70, 0x07},  // S1 equals S2: 0 on 7
    };
    for (const ColourCase& c : cases) {
        Scenario s;
        s.File("MAIN.KAV", MenuWithProtectedB(PasswordField("open", 1, 2), c.header));
        s.Type("b");
        // Steps given to Then run in their place among the scripted keys, so this sees the prompt
        // while it still waits for text. The expectations after Run see the final screen.
        s.Then([&](Pc&) {
            EXPECT_EQ(s.Text(kPromptRow, kPromptColumn, 24), "Enter Password:" + std::string(9, ' '));
            for (int column = kPromptColumn; column < kPromptColumn + 24; ++column)
                EXPECT_EQ(s.Attr(kPromptRow, column), c.prompt) << column;
            // Column 52 is the first one past the band and must keep the menu's own colours.
            EXPECT_EQ(s.Attr(kPromptRow, kPromptColumn + 24), kFrameAttr);
            EXPECT_EQ(s.host.bells(), 1);
        });
        s.Type("ope");
        s.Then([&](Pc&) {
            // Three typed characters leave dots at columns 44 to 46, and the five places still
            // free up to column 51 are blanks in the prompt's colours.
            EXPECT_TRUE(CellsAre(s, kPromptRow, kDotsColumn, 3, '.', c.prompt));
            EXPECT_TRUE(CellsAre(s, kPromptRow, kDotsColumn + 3, 5, ' ', c.prompt));
        });
        s.Enter();  // "ope" is wrong
        // Run gives no status when the script ends with the menu still up, and 0 once a selection
        // has been launched.
        EXPECT_EQ(s.Run(), std::nullopt);
        EXPECT_TRUE(CellsAre(s, kPromptRow, kPromptColumn, 24, ' ', c.afterCheck)) << c.header;
        EXPECT_EQ(s.Attr(kPromptRow, kPromptColumn + 24), kFrameAttr);
        EXPECT_EQ(s.host.tones(), kRefusal);
        EXPECT_FALSE(s.Exists("TEMP.BAT"));
    }
}

TEST(Launch, RightPasswordWritesTheBatchFileAndClearsTheScreen) {
    Scenario s;
    s.File("MAIN.KAV", MenuWithProtectedB(PasswordField("Open", 3, 7)));
    s.Type("bOpen");
    s.Enter();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO B\r\n");
    EXPECT_TRUE(ScreenIsClearedTo(s, 0x07));
    EXPECT_TRUE(s.host.tones().empty());
    // The one bell belongs to the opening of the prompt; the accepted password adds no sound.
    EXPECT_EQ(s.host.bells(), 1);
}

TEST(Launch, WrongPasswordRefusesAndTheMenuStaysAndAsksAgain) {
    Scenario s;
    s.File("MAIN.KAV", MenuWithProtectedB(PasswordField("Open", 3, 7)));
    s.Type("bopen");  // letter case counts
    s.Enter();
    s.Then([&](Pc&) {
        EXPECT_EQ(s.host.tones(), kRefusal);
        EXPECT_FALSE(s.Exists("TEMP.BAT"));
        EXPECT_EQ(s.Text(12, 22, 10), "(B) Item B");  // the letter moved the highlight there
        EXPECT_EQ(s.Attr(12, 22), 0x70);
        EXPECT_EQ(s.Text(2, 38, 5), "Title");
    });
    s.Wait(kAfterWrongPassword);
    s.Type("bOpen");  // no limit on the tries
    s.Enter();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO B\r\n");
    EXPECT_EQ(s.host.bells(), 2);
}

TEST(Launch, EighthCharacterChecksWithoutEnter) {
    Scenario eight;
    eight.File("MAIN.KAV", MenuWithProtectedB(PasswordField("abcdefgh", 1, 2)));
    eight.Type("babcdefgh");
    EXPECT_EQ(eight.Run(), 0);
    EXPECT_EQ(eight.Read("TEMP.BAT"), "ECHO B\r\n");

    // Nine stored characters can never be typed: the eighth is checked,
    // and the ninth and the Enter come in the pause after the refusal,
    // which throws them away (no beep for I, beyond C; no new prompt).
    Scenario nine;
    nine.File("MAIN.KAV", MenuWithProtectedB(PasswordField("abcdefghi", 1, 2)));
    nine.Type("babcdefghi");
    nine.Enter();
    nine.Then([&](Pc&) {
        EXPECT_EQ(nine.host.bells(), 1);
        EXPECT_EQ(nine.Text(kPromptRow, kPromptColumn, 15), std::string(15, ' '));
    });
    nine.Wait(kAfterWrongPassword);
    nine.Enter();  // launches the highlighted B again: a new prompt
    EXPECT_EQ(nine.Run(), std::nullopt);
    EXPECT_EQ(nine.host.tones(), kRefusal);
    EXPECT_EQ(nine.host.bells(), 2);
    EXPECT_EQ(nine.Text(kPromptRow, kPromptColumn, 15), "Enter Password:");
    EXPECT_FALSE(nine.Exists("TEMP.BAT"));
}

// After each wrong password the menu takes no key for a pause that grows
// with the run's wrong tries (2, 3, 4 seconds ...) from the end of the
// refusal's tones: a key typed just before its end is thrown away, one
// just after it is taken.  The menu stays as it was meanwhile.
TEST(Launch, APauseThatGrowsFollowsEachWrongPassword) {
    using std::chrono::duration_cast;
    const Ms tones = duration_cast<Ms>(TicksDuration(kRefusal[0].ticks) + TicksDuration(kRefusal[1].ticks));
    const Ms margin{150};
    Scenario s;
    s.File("MAIN.KAV", MenuWithProtectedB(PasswordField("Open", 3, 7)));
    int seen = 0;
    for (int n = 1; n <= 3; ++n) {
        const Ms pause = duration_cast<Ms>(WrongPasswordPause(n));
        EXPECT_EQ(pause, std::chrono::seconds(1 + n));
        s.Type("bno");
        s.Enter();
        s.Wait(tones + pause - margin - SimulatedPc::kKeyGap);
        s.Type("b");  // thrown away
        s.Then([&, n](Pc&) {
            EXPECT_EQ(s.host.bells(), 2 * n - 1) << n;
            EXPECT_TRUE(CellsAre(s, kPromptRow, kPromptColumn, 24, ' ', 0x1E)) << n;
            EXPECT_EQ(s.Text(12, 22, 10), "(B) Item B");
            ++seen;
        });
        s.Wait(2 * margin - 2 * SimulatedPc::kKeyGap);
        s.Type("b");  // taken: a new prompt
        s.Then([&, n](Pc&) {
            EXPECT_EQ(s.host.bells(), 2 * n) << n;
            EXPECT_EQ(s.Text(kPromptRow, kPromptColumn, 15), "Enter Password:") << n;
            ++seen;
        });
        s.Esc();
    }
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_EQ(seen, 6);
    EXPECT_EQ(WrongPasswordPause(7), std::chrono::seconds(8));
    EXPECT_EQ(WrongPasswordPause(40), kLongestWrongPasswordPause);
}

struct TypedCase {
    std::string field;  // the stored password field
    std::vector<KeyPair> keys;
    // Decides all three results: exit status 0, a batch file and no tones when true; no status, no
    // file and the refusal tones when false.
    bool launches;
};

TEST(Launch, TypedTextIsComparedAsIs) {
    const KeyPair enter{ascii::kEnter, scan::kEnter};
    // An extended key adds two characters to the text, a zero and its scan code, which for Up is
    // the code of H. The stored password \0H therefore matches and a plain H does not.
    const KeyPair up{0, scan::kUp};
    // Backspace adds its own character and removes nothing: a, x, Backspace, b is a text of four
    // characters, so it cannot equal "ab".
    const KeyPair backspace{ascii::kBackspace, scan::kBackspace};
    const TypedCase cases[] = {
        {"42", {enter}, true},                                  // two digits: the empty password
        {"7", {enter}, true},                                   // one digit counts as the empty password too
        {PasswordField("ab", 1, 2), {enter}, false},            // nothing typed is not "ab"
        {PasswordField("ab", 1, 2), {{'a'}, {'b'}, enter}, true},
        {PasswordField("ab", 1, 2), {{'a'}, {'x'}, backspace, {'b'}, enter}, false},  // no editing
        {PasswordField("a\bb", 1, 2), {{'a'}, backspace, {'b'}, enter}, true},       // Backspace is typed
        {PasswordField(std::string{'\0', 'H'}, 1, 2), {up, enter}, true},             // both characters of Up
        {PasswordField("H", 1, 2), {up, enter}, false},
    };
    for (const TypedCase& c : cases) {
        Scenario s;
        s.File("MAIN.KAV", MenuWithProtectedB(c.field));
        s.Type("b");
        for (const KeyPair key : c.keys) s.Key(key.ascii, key.scan);
        EXPECT_EQ(s.Run(), c.launches ? std::optional<int>(0) : std::nullopt) << c.field;
        EXPECT_EQ(s.Exists("TEMP.BAT"), c.launches) << c.field;
        EXPECT_EQ(s.host.tones().empty(), c.launches) << c.field;
    }
}

TEST(Launch, EscLeavesAWiderWhiteOnBlueBand) {
    Scenario s;
    s.File("MAIN.KAV", MenuWithProtectedB(PasswordField("open", 1, 2)));
    s.Type("bop");
    s.Esc();
    EXPECT_EQ(s.Run(), std::nullopt);
    // Esc blanks 25 columns, 28 to 52, in 7 on 1, one more than the check does. The frame is 11 on
    // 1, so the blanks look the same and the attribute alone shows where the band ends.
    EXPECT_TRUE(CellsAre(s, kPromptRow, kPromptColumn, 25, ' ', 0x17));
    EXPECT_EQ(s.Attr(kPromptRow, kPromptColumn + 25), kFrameAttr);
    EXPECT_EQ(s.Attr(kPromptRow, kPromptColumn - 1), kFrameAttr);
    EXPECT_TRUE(s.host.tones().empty());
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

TEST(Launch, AfterEnterAndACancelledPromptTheNextKeyOnlyRestores) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", MenuWithProtectedB(PasswordField("open", 1, 2)));
    // Opening the prompt with Enter on the highlighted line, not with the letter, is what this
    // case depends on: after Esc the menu then waits for a wake-up key.
    s.Extended(scan::kDown);
    s.Enter();
    s.Esc();
    // Filled in during the run and compared five seconds later, so the test need not assume which
    // second was showing at Esc.
    std::string clockAtEsc;
    s.Then([&](Pc&) { clockAtEsc = s.Text(2, 68, 11); });
    s.Wait(std::chrono::seconds(5));
    s.Then([&](Pc&) {
        EXPECT_EQ(s.Text(2, 68, 11), clockAtEsc);  // the clock stands still
        EXPECT_TRUE(CellsAre(s, kPromptRow, kPromptColumn, 25, ' ', 0x17));
    });
    s.Type("a");  // would launch A; as a wake-up it only restores the screen
    s.Then([&](Pc&) {
        EXPECT_FALSE(s.Exists("TEMP.BAT"));
        EXPECT_TRUE(CellsAre(s, kPromptRow, kPromptColumn, 25, ' ', kFrameAttr));
        EXPECT_EQ(s.Attr(12, 22), 0x70);  // B still lit
        EXPECT_EQ(s.Text(2, 68, 8), "10:00:05");  // running again
    });
    // The first a was used up by restoring the screen, so a second one is needed to launch A.
    s.Type("a");
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO A\r\n");
}

TEST(Launch, ACancelledPromptAfterALetterKeepsTheClockRunning) {
    Scenario s;
    s.At(1991, 3, 7, 10, 0, 0);
    s.File("MAIN.KAV", MenuWithProtectedB(PasswordField("open", 1, 2)));
    s.Type("b");
    s.Esc();
    s.Wait(std::chrono::seconds(3));
    // Here the prompt was opened by the letter, so the clock moves on after Esc and no wake-up key
    // is needed.
    s.Then([&](Pc&) { EXPECT_EQ(s.Text(2, 68, 8), "10:00:03"); });
    s.Type("a");  // an ordinary letter key: launches A at once
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO A\r\n");
}

// A selection line: text, then fields 2 to 22 as given.
std::string SelectionWithFields(const std::vector<std::string>& fields) {
    std::string line = "^Sel^";
    // A caret closes each field, empty ones too, which keeps later fields at their numbers. With
    // no fields the line is just the text.
    for (const std::string& field : fields) line += field + "^";
    return line;
}

struct BatchCase {
    std::vector<std::string> fields;  // fields 2, 3, ...
    std::string batch;
};

TEST(Launch, BatchFileHoldsTheNonEmptyCommandFields) {
    // Entry i is field i + 2, so 21 entries reach from field 2 to field 22.
    std::vector<std::string> twoFourTwentyOne(21);
    twoFourTwentyOne[0] = "ECHO TWO";    // field 2
    twoFourTwentyOne[2] = "ECHO FOUR";   // field 4
    twoFourTwentyOne[19] = "ECHO 21";    // field 21: stored, never written
    twoFourTwentyOne[20] = "ECHO 22";
    std::vector<std::string> all(19);
    std::string allLines;
    for (int i = 0; i < 19; ++i) {
        all[i] = "LINE " + std::to_string(i + 2);
        allLines += all[i] + "\r\n";
    }
    const BatchCase cases[] = {
        {twoFourTwentyOne, "ECHO TWO\r\nECHO FOUR\r\n"},
        {{"", "", ""}, ""},
        {{}, ""},
        {{"  CD \\WP ", "MENU MAIN.KAV"}, "  CD \\WP \r\nMENU MAIN.KAV\r\n"},  // written unchanged
        {all, allLines},
    };
    for (const BatchCase& c : cases) {
        Scenario s;
        s.File("MAIN.KAV", MenuFile(HeaderLine("Title"), {SelectionWithFields(c.fields)}));
        s.Type("a");
        EXPECT_EQ(s.Run(), 0) << c.batch;
        // Two cases expect an empty batch, so the file's existence is checked apart from its
        // contents.
        ASSERT_TRUE(s.Exists("TEMP.BAT")) << c.batch;
        EXPECT_EQ(s.Read("TEMP.BAT"), c.batch);
    }
}

TEST(Launch, BatchFileIsWrittenInTheStartDirectory) {
    Scenario s;
    s.StartIn("MENUS");
    s.File("MENUS/MAIN.KAV", MenuOf(2));
    s.Type("b");
    EXPECT_EQ(s.Run(), 0);
    // Paths are relative to the scenario's root, so the file must appear beside the menu in MENUS
    // and not one level up.
    EXPECT_EQ(s.Read("MENUS/TEMP.BAT"), "ECHO B\r\n");
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

TEST(Launch, LinkPlantedAtTheBatchFileIsReplacedNotFollowed) {
    // The link points first to a file, which writing through it would overwrite, then to a folder,
    // where a file moved onto the link could end up inside.
    for (const bool toFolder : {false, true}) {
        Scenario s;
        s.File("MAIN.KAV", MenuOf(1));
        s.File("victim.txt", "keep\r\n");
        s.Folder("DIR");
        const std::string target = s.root + (toFolder ? "/DIR" : "/victim.txt");
        ASSERT_EQ(symlink(target.c_str(), (s.root + "/TEMP.BAT").c_str()), 0);
        s.Type("a");
        EXPECT_EQ(s.Run(), 0) << toFolder;
        // Reading TEMP.BAT would also succeed through a link, so the test asks whether the name
        // itself is still one.
        EXPECT_FALSE(std::filesystem::is_symlink(s.root + "/TEMP.BAT")) << toFolder;
        EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO A\r\n") << toFolder;
        EXPECT_EQ(s.Read("victim.txt"), "keep\r\n");
        EXPECT_TRUE(std::filesystem::is_empty(s.root + "/DIR"));
        // Counting the entries reveals a temporary file left behind under whatever name.
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(s.root)) ++entries;
        EXPECT_EQ(entries, 4) << "MAIN.KAV, victim.txt, DIR, TEMP.BAT and no scratch file";
    }
}

}  // namespace
}  // namespace korvel::testing
