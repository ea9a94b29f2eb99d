// Start-up: the menu file name, the loading screen, the missing-file screen,
// the malformed-line message and a wrong extension.
#include <gtest/gtest.h>

#include "scenario.h"

namespace korvel::testing {
namespace {

const std::string kSimpleMenu = MenuText({"^Main Menu^7^14^1^15^7^1^14^11^15^1^", "^Word processor^ECHO WP^"});

TEST(StartUp, LoadingScreenShowsNameCentredBelowBlinkingLoading) {
    Scenario s;
    s.File("GAMES.KAV", "no caret on this line\r\n");
    // A malformed file ends before the screen changes, so the loading screen stays.
    EXPECT_EQ(s.Run("games.kav"), 1);
    EXPECT_EQ(s.Text(10, 36, 7), "LOADING");
    EXPECT_EQ(s.Attr(10, 36), 0x87);  // 23 on 0: blinking white on black
    EXPECT_EQ(s.Text(11, 36, 9), "GAMES.KAV");  // 40 - 9/2 = 35.5, rounded to even: 36
    EXPECT_EQ(s.Attr(11, 36), 0x07);
}

TEST(StartUp, MalformedLineMessageOnRow22AndExitStatus1) {
    Scenario s;
    s.File("MAIN.KAV", MenuText({"^Title^", "", "^Sel^"}));
    EXPECT_EQ(s.Run(), 1);
    // The message starts in the cursor's column (after the name on the
    // loading screen, column 44) and runs on into row 23.
    EXPECT_EQ(s.Text(22, 44, 37) + s.Text(23, 1, 5), "** ERROR ** Problem reading MAIN.KAV file!");
    EXPECT_EQ(s.Attr(22, 44), 0x07);
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

TEST(StartUp, WrongExtensionEndsAtOnceWithNothingShown) {
    for (const std::string tail : {"MENU.TXT", "MAIN.KAV ", "KA"}) {
        Scenario s;
        s.File("MAIN.KAV", kSimpleMenu);
        s.File("MENU.TXT", kSimpleMenu);
        EXPECT_EQ(s.Run(tail), 1) << tail;
        EXPECT_EQ(s.Row(10), std::string(80, '\0')) << tail;
        EXPECT_FALSE(s.Exists("TEMP.BAT")) << tail;
    }
}

TEST(StartUp, MissingMenuFileScreenThenTempBat) {
    Scenario s;
    s.Key('x');
    s.Then([](Pc&) {});
    const auto status = s.Run();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s.Read("TEMP.BAT"), "ECHO OFF\r\nCD\\\r\n");
    EXPECT_EQ(s.Text(10, 20, 41), "Thank you for using \"KAV'S MENU PROGRAM\".");
}

TEST(StartUp, MissingMenuFileMessagesBeforeTheKey) {
    Scenario s;
    s.Wait(SimulatedPc::Ms(500));  // no key: the screen stays
    EXPECT_EQ(s.Run(), std::nullopt);
    EXPECT_EQ(s.Text(10, 26, 29), "File MAIN.KAV does not exist!");
    EXPECT_EQ(s.Text(11, 16, 50), "Run \"MNUEDIT.EXE\" to create \"MAIN.KAV\" then retry.");
    EXPECT_EQ(s.Text(13, 27, 25), "press any key to continue");
    EXPECT_EQ(s.Attr(10, 26), 0x07);
    EXPECT_FALSE(s.Exists("TEMP.BAT"));
}

// The name is raised to capitals before it is opened; z, the last letter,
// is raised like the rest.
TEST(StartUp, LowerCaseNameIsRaisedAndOpened) {
    struct Case {
        std::string typed;
        std::string file;
    };
    for (const Case& c : {Case{"games.kav", "GAMES.KAV"}, Case{"zoo.kav", "ZOO.KAV"}}) {
        Scenario s;
        s.File(c.file, kSimpleMenu);
        EXPECT_EQ(s.Run(c.typed), std::nullopt) << c.typed;
        EXPECT_EQ(s.Text(2, 36, 9), "Main Menu") << c.typed;
    }
}

}  // namespace
}  // namespace korvel::testing
