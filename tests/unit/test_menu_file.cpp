// The menu file parser, the name rule, settings and password decoding.
#include <gtest/gtest.h>

#include <initializer_list>

#include "menu/menu_file.h"

namespace korvel {
namespace {

// Feeds the lines in order and stops at the first one not accepted, with that line's result left
// in the caller's variable. Settings are converted once at the end, even after an early stop. With
// no lines at all, the caller's variable keeps its value.
LoadedMenu Parse(std::initializer_list<std::string> lines, LineResult* last = nullptr) {
    LoadedMenu menu;
    for (const std::string& line : lines) {
        const LineResult result = AddMenuLine(menu, line);
        if (last) *last = result;
        if (result != LineResult::Accepted) break;
    }
    ConvertSettings(menu);
    return menu;
}

// "XKAV" shows that no dot is needed, and "MAIN.KAV " that nothing is trimmed first, since its
// last three characters are "AV ". An empty tail gives MAIN.KAV, and "AV" is too short to match.
TEST(MenuFileName, ResolvesByTheLastThreeCharacters) {
    struct Case {
        const char* tail;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"", "MAIN.KAV"},          {"GAMES.KAV", "GAMES.KAV"}, {"XKAV", "XKAV"},
        {"MENU.TXT", std::nullopt}, {"MAIN.KAV ", std::nullopt}, {"AV", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveMenuFileName(c.tail), c.name) << c.tail;
}

TEST(MenuParser, ExampleSelectionAndExplanation) {
    const LoadedMenu menu = Parse({"^Main^", "^Text^", "^Word processor^ECHO OFF^C:^CD\\WP^WP^C:^CD\\MENU^MENU MAIN.KAV^",
                                   "~Starts the word processor.~Documents are in C:\\WP.~"});
    EXPECT_EQ(menu.selectionCount, 2);
    // Entries are numbered as the selections are, so B is entry 2. Its field 1 is the text with
    // the letter put in front, and its commands start at field 2.
    const MenuEntry& b = menu.entries[2];
    EXPECT_EQ(b.displayFields[1], "(B) Word processor");
    const std::string commands[] = {"ECHO OFF", "C:", "CD\\WP", "WP", "C:", "CD\\MENU", "MENU MAIN.KAV"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(b.displayFields[i + 2], commands[i]);
    EXPECT_EQ(b.displayFields[9], "");
    EXPECT_EQ(b.explanationLines[1], "Starts the word processor.");
    EXPECT_EQ(b.explanationLines[2], "Documents are in C:\\WP.");
    EXPECT_EQ(menu.title(), "Main");
}

TEST(MenuParser, LinesAndTheirKinds) {
    // The three texts are those of entry 1, the first selection; in rows with a count below 1 they
    // are not compared. A count of -1 means that no header has been read.
    struct Case {
        std::initializer_list<std::string> lines;
        int selectionCount;
        std::string text1;
        std::string password1;
        std::string explanation1;
    };
    const Case cases[] = {
        {{"~only tilde~"}, -1, "", "", ""},
        {{"^Header^"}, 0, "", "", ""},
        {{"^H^", "^Open"}, 1, "", "", ""},                        // no closing caret: no fields
        {{"^H^", "^Kept^lost"}, 1, "(A) Kept", "", ""},          // text after the last caret is lost
        {{"^H^", "  ^Sel^"}, 1, "(A) Sel", "", ""},              // two blanks: no password
        {{"^H^", "1abc2^Sel^"}, 1, "(A) Sel", "1abc2", ""},
        {{"^H^", "1abc^Sel^"}, 1, "(A) Sel", "", ""},            // ends in a letter: discarded
        {{"^H^", "x12^Sel^"}, 1, "(A) Sel", "", ""},
        {{"^H^", "~tip~with ^ caret~"}, 1, "", "", "tip"},        // a tilde line with a caret opens an entry
        {{"^H^", "^Sel^", "~one~", "~two~"}, 1, "(A) Sel", "", "two"},  // a second tilde line rewrites
        {{"^H^", "^^cmd^"}, 1, "", "", ""},                      // empty text: no prefix
        {{"^H^", "^^", "^Next^"}, 2, "", "", ""},
    };
    for (const Case& c : cases) {
        const LoadedMenu menu = Parse(c.lines);
        const std::string first = *c.lines.begin() + " / " + *(c.lines.end() - 1);
        EXPECT_EQ(menu.selectionCount, c.selectionCount) << first;
        if (c.selectionCount >= 1) {
            EXPECT_EQ(menu.entries[1].displayFields[1], c.text1) << first;
            EXPECT_EQ(menu.entries[1].passwordField, c.password1) << first;
            EXPECT_EQ(menu.entries[1].explanationLines[1], c.explanation1) << first;
        }
    }
}

TEST(MenuParser, EmptySelectionStillTakesItsLetter) {
    const LoadedMenu menu = Parse({"^H^", "^^", "^Next^"});
    EXPECT_EQ(menu.entries[2].displayFields[1], "(B) Next");
}

TEST(MenuParser, MalformedLines) {
    for (const std::string bad : {"", "plain text", "  "}) {
        // Starts as a value that fails the test, so Malformed can only have come from the parse.
        LineResult last = LineResult::Accepted;
        Parse({"^H^", bad}, &last);
        EXPECT_EQ(last, LineResult::Malformed) << '"' << bad << '"';
    }
}

TEST(MenuParser, TwentySeventhSelectionAndLaterLinesAreIgnored) {
    LoadedMenu menu;
    AddMenuLine(menu, "^H^");
    for (int i = 1; i <= 26; ++i) AddMenuLine(menu, "^S" + std::to_string(i) + "^");
    EXPECT_EQ(AddMenuLine(menu, "~tip for Z~"), LineResult::Accepted);
    // The line is well formed but finds no place, hence MenuFull and not Malformed. It must leave
    // the count at 26 and Z's text and tip as they were.
    EXPECT_EQ(AddMenuLine(menu, "^Twenty-seventh^"), LineResult::MenuFull);
    EXPECT_EQ(menu.selectionCount, 26);
    EXPECT_EQ(menu.entries[26].displayFields[1], "(Z) S26");
    EXPECT_EQ(menu.entries[26].explanationLines[1], "tip for Z");
}

TEST(MenuParser, ExtraFieldsAreDropped) {
    std::string caret = "^";
    std::string tilde = "~";
    for (int i = 1; i <= 30; ++i) {
        caret += "f" + std::to_string(i) + "^";
        tilde += "e" + std::to_string(i) + "~";
    }
    const LoadedMenu menu = Parse({"^H^", caret, tilde});
    EXPECT_EQ(menu.entries[1].displayFields[22], "f22");
    EXPECT_EQ(menu.entries[1].explanationLines[20], "e20");
}

TEST(MenuParser, LongLineAndOddBytes) {
    const std::string longText(1 << 20, 'x');
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // Its seventh byte is the literal's own closing zero, which stands after the last caret and is
    // dropped. That leaves four bytes of text, eight with "(B) ".
    const std::string odd("^A\0\x01\xff^", 7);
    const LoadedMenu menu = Parse({"^H^", "^" + longText + "^", odd});
    EXPECT_EQ(menu.entries[1].displayFields[1].size(), longText.size() + 4);
    EXPECT_EQ(menu.entries[2].displayFields[1], std::string("(B) A\0\x01\xff", 8));
}

TEST(MenuSettings, NumbersRoundHalvesToEven) {
    const LoadedMenu menu = Parse({"^T^7.5^6.5^abc^ 12^-3^2.5x^"});
    // Halves go to the even neighbour: 7.5 gives 8 and 6.5 gives 6. A leading blank is skipped and
    // reading stops where the number ends, so "2.5x" is 2.5 and rounds to 2.
    const int expected[] = {8, 6, 0, 12, -3, 2};
    for (int s = 1; s <= 6; ++s) EXPECT_EQ(menu.settings[s], expected[s - 1]) << "S" << s;
    EXPECT_EQ(menu.setting(Setting::SelectionColour), 0);  // missing settings stay 0
}

TEST(Password, DecodingAndSanitising) {
    // The outer characters are the shift's tens and units: "0AB1" has shift 1 and gives "@A", and
    // shift 99 turns \x8d, code 141, into 42, the asterisk. A lone "5" cannot be both digits and
    // decodes to nothing.
    struct Case {
        std::string field;
        std::string clear;
    };
    // Shift 12: 'd' + 12 = 'p', 'e' + 12 = 'q', 'm' + 12 = 'y', 'o' + 12 = '{'.
    const Case cases[] = {{"1pqy{2", "demo"}, {"00", ""}, {"5", ""}, {"0AB1", "@A"}, {"9\x8d" "9", "*"}};
    for (const Case& c : cases) EXPECT_EQ(DecodePassword(c.field), c.clear) << c.field;
    std::string text = "a^b~c";
    // Works in place and keeps the length: a caret or tilde, which would split a menu line,
    // becomes the byte 255.
    SanitiseField(text);
    EXPECT_EQ(text, "a\xff" "b\xff" "c");
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// A later tilde line rewrites only the fields it has: the lines after them
// stay, in the entry's one buffer, whatever their lengths.
TEST(MenuModel, ATildeLineRewritesOnlyItsOwnFields) {
    struct Case {
        std::vector<std::string> tildeLines;
        std::vector<std::string> expected;  // explanation lines 1 to 4
    };
    const Case cases[] = {
        {{"~one~two~three~", "~ONE~"}, {"ONE", "two", "three", ""}},
        {{"~one~two~three~", "~a much longer first line~"}, {"a much longer first line", "two", "three", ""}},
        {{"~one~two~three~", "~~~"}, {"", "", "three", ""}},
        {{"~one~", "~1~2~3~4~"}, {"1", "2", "3", "4"}},
        {{"~one~two~", "~unclosed"}, {"one", "two", "", ""}},
    };
    for (const Case& c : cases) {
        LoadedMenu menu;
        ASSERT_EQ(AddMenuLine(menu, "^H^"), LineResult::Accepted);
        ASSERT_EQ(AddMenuLine(menu, "^Sel^"), LineResult::Accepted);
        for (const std::string& line : c.tildeLines) ASSERT_EQ(AddMenuLine(menu, line), LineResult::Accepted);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(menu.entries[1].explanationLines[i], c.expected[static_cast<std::size_t>(i - 1)])
                << c.tildeLines.back() << " line " << i;
    }
}

// A menu cleared in place is the empty menu again, ready for the next file.
TEST(MenuModel, ClearingInPlaceLeavesNothingOfTheLastMenu) {
    LoadedMenu menu;
    // Gives the header and the selection something in each kind of field, a password, a setting
    // and explanations included, so that a part left uncleared would show.
    for (const char* line : {"2x3^Title^7^", "~help~", "^Sel^ECHO^", "~tip~"})
        ASSERT_EQ(AddMenuLine(menu, line), LineResult::Accepted);
    ConvertSettings(menu);
    menu.clear();
    EXPECT_EQ(menu.selectionCount, -1);
    EXPECT_EQ(menu.setting(Setting::ScreenBackground), 0);
    // Goes through all entries, not just the two that were filled. Fields and explanation lines
    // are numbered from 1, so both loops include their upper limit.
    for (const MenuEntry& entry : menu.entries) {
        EXPECT_EQ(entry.passwordField, "");
        for (int k = 1; k <= kCaretFields; ++k) EXPECT_EQ(entry.displayFields[k], "");
        for (int i = 1; i <= kTildeFields; ++i) EXPECT_EQ(entry.explanationLines[i], "");
    }
}

}  // namespace
}  // namespace korvel
