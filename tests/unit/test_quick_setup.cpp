// Quick Setup's pure pieces: the target path's normal form and the
// selection line it appends to a menu file.
#include "popup/quick_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu_file.h"
#include "platform/text_encoding.h"

namespace korvel {
namespace {

const std::string kFF(1, '\xFF');

TEST(NormaliseTargetPath, PutsColonAndBackslashInPlaces2And3) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\LOTUS", "C:\\LOTUS"},
        {"C:\\lotus", "C:\\lotus"},
        {"D:\\GAMES\\DOOM", "D:\\GAMES\\DOOM"},
        {"C", "C:\\"},
        {"D-GAMES", "D:\\AMES"},
        {"CD", "C:\\"},
        {"C:", "C:\\"},
        {"C:\\", "C:\\"},
        {"", " :\\"},
        {"C:\\DIR\\", "C:\\DIR\\"},
    };
    for (const auto& [typed, normal] : cases) EXPECT_EQ(NormaliseTargetPath(typed), normal) << typed;
}

TEST(SelectionLine, IsTheCaretLineThatRunsTheProgramAndComesBack) {
    const SetupAnswers answers{"C:\\LOTUS", "Spreadsheet", "LOTUS", "MAIN.KAV"};
    EXPECT_EQ(SelectionLine(answers, "C:", "MENU"),
              "^Spreadsheet^ECHO OFF^C:^CD\\LOTUS ^LOTUS^C:^CD\\MENU^MENU MAIN.KAV^");
}

TEST(SelectionLine, ShortPathAndRootStartDirectory) {
    const SetupAnswers answers{NormaliseTargetPath("C"), "Description", "LOTUS", "GAMES.KAV"};
    EXPECT_EQ(SelectionLine(answers, "C:", ""),
              "^Description^ECHO OFF^C:^CD\\ ^LOTUS^C:^CD\\^MENU GAMES.KAV^");
}

TEST(SelectionLine, ReadsBackAsOneSelectionWithTheSevenCommandLines) {
    const SetupAnswers answers{"C:\\WP", "Word processor", "WP /N", "MAIN.KAV"};
    LoadedMenu menu;
    ASSERT_EQ(AddMenuLine(menu, "^Title^1^"), LineResult::Accepted);
    ASSERT_EQ(AddMenuLine(menu, SelectionLine(answers, "C:", "MENU\\SUB")), LineResult::Accepted);
    EXPECT_EQ(menu.selectionCount, 1);
    const MenuEntry& entry = menu.entries[1];
    EXPECT_EQ(entry.passwordField, "");
    const std::vector<std::string> expected = {"(A) Word processor", "ECHO OFF", "C:",       "CD\\WP ",
                                               "WP /N",              "C:",       "CD\\MENU\\SUB", "MENU MAIN.KAV"};
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(entry.displayFields[k + 1], expected[k]) << "field " << k + 1;
    EXPECT_EQ(entry.displayFields[9], "");
}

// Whatever a part holds, the line keeps its nine parts and stays one line:
// delimiters and control characters become code 255, other characters stay.
TEST(SelectionLine, NoPartCanAddAFieldOrALine) {
    const SetupAnswers answers{"C:\\A^B~C", "Desc^ri~be", "RUN ^X~ \xE9", "M^N.KAV"};
    const std::string line = SelectionLine(answers, "C:", "ME\rNU\n\x1A^X");
    EXPECT_EQ(line, "^Desc" + kFF + "ri" + kFF + "be^ECHO OFF^C:^CD\\A" + kFF + "B" + kFF + "C ^RUN " + kFF + "X" +
                        kFF + " \xE9^C:^CD\\ME" + kFF + "NU" + kFF + kFF + kFF + "X^MENU M" + kFF + "N.KAV^");
    LoadedMenu menu;
    ASSERT_EQ(AddMenuLine(menu, "^Title^1^"), LineResult::Accepted);
    ASSERT_EQ(AddMenuLine(menu, line), LineResult::Accepted);
    EXPECT_EQ(menu.selectionCount, 1);
    EXPECT_EQ(menu.entries[1].displayFields[9], "");
}

TEST(SafeLinePart, ReplacesDelimitersAndControlCharactersOnly) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    const std::string safe = SafeLinePart(all);
    ASSERT_EQ(safe.size(), all.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        const auto c = static_cast<unsigned char>(all[k]);
        const bool replaced = c < 32 || c == '^' || c == '~';
        EXPECT_EQ(safe[k], replaced ? '\xFF' : all[k]) << "code " << int(c);
    }
}

// In a UTF-8 file the typed parts are UTF-8 and the parts from the file
// system keep their bytes, only the mark for a delimiter written as UTF-8;
// in any other file every part is as it was typed or found.
TEST(SelectionLine, TypedPartsGoInTheFilesEncodingFileSystemPartsKeepTheirBytes) {
    const SetupAnswers answers{"C:\\A^B", "Caf\x82", "RUN \x82", "M\xC3\xA9.KAV"};
    const std::string directory = "ZO\xC3\xAB^X";
    const std::string nbsp = "\xC2\xA0";
    struct Case {
        LineEncoding encoding;
        std::string line;
    };
    const Case cases[] = {
        {LineEncoding::Utf8, "^Caf\xC3\xA9^ECHO OFF^C:^CD\\A" + nbsp + "B ^RUN \xC3\xA9^C:^CD\\ZO\xC3\xAB" + nbsp +
                                 "X^MENU M\xC3\xA9.KAV^"},
        {LineEncoding::Cp437,
         "^Caf\x82^ECHO OFF^C:^CD\\A" + kFF + "B ^RUN \x82^C:^CD\\ZO\xC3\xAB" + kFF + "X^MENU M\xC3\xA9.KAV^"},
    };
    for (const Case& c : cases) {
        const std::string line = SelectionLine(answers, "C:", directory, c.encoding);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(IsUtf8Text(line), c.encoding == LineEncoding::Utf8);
    }
    // Read back as UTF-8, the typed text is what was typed.
    EXPECT_EQ(Cp437FromUtf8(SelectionLine(answers, "C:", "MENU", LineEncoding::Utf8)).substr(0, 6), "^Caf\x82^");
}

TEST(TypedInEncoding, EveryCodeBecomesItsUtf8FormOnlyInAUtf8File) {
    std::string all;
    for (int c = 32; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(TypedInEncoding(all, LineEncoding::Cp437), all);
    const std::string utf8 = TypedInEncoding(all, LineEncoding::Utf8);
    EXPECT_TRUE(IsUtf8Text(utf8));
    EXPECT_EQ(Cp437FromUtf8(utf8), all);
}

}  // namespace
}  // namespace korvel
