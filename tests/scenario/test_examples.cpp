// The demo menus of examples/ load, show and launch as the README says.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "scenario.h"

namespace korvel::testing {
namespace {

std::string ExampleFile(const std::string& name) {
    std::ifstream in(std::string(KORVEL_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Demo : Scenario {
    Demo() {
        File("MAIN.KAV", ExampleFile("MAIN.KAV"));
        File("GAMES.KAV", ExampleFile("GAMES.KAV"));
    }
};

TEST(Examples, MainMenuShowsTitleAndTwoColumns) {
    Demo demo;
    demo.Wait(SimulatedPc::Ms(100));
    EXPECT_EQ(demo.Run(), std::nullopt);
    EXPECT_NE(demo.Row(2).find("KORVEL DEMO"), std::string::npos);
    // Sixteen selections: A to H in the left column, I to P in the right.
    EXPECT_NE(demo.Row(9).find("(A) Today's date and time"), std::string::npos);
    EXPECT_NE(demo.Row(9).find("(I) Read the notes"), std::string::npos);
    EXPECT_NE(demo.Row(16).find("(P) Leave the menu"), std::string::npos);
}

TEST(Examples, ProtectedSelectionLaunchesWithTheDocumentedPassword) {
    Demo demo;
    demo.Type("L");
    demo.Type("korvel");
    demo.Enter();
    EXPECT_EQ(demo.Run(), 0);
    EXPECT_EQ(demo.Read("TEMP.BAT").rfind("@ECHO OFF\r\nls -l /var/log\r\n", 0), 0u);
}

TEST(Examples, GamesMenuLeadsBackToTheMainMenu) {
    Demo demo;
    demo.Type("C");
    EXPECT_EQ(demo.Run("GAMES.KAV"), 0);
    EXPECT_EQ(demo.Read("TEMP.BAT"), "@ECHO OFF\r\nMENU MAIN.KAV\r\n");
}

// Every selection of the demo starts with @ECHO OFF, so that the calling
// script shows no prompt line before the commands' own output, and a
// selection that comes back names its own menu file again.
struct DemoSelection {
    const char* file;
    char letter;
    const char* lastLine;
};

constexpr DemoSelection kDemoSelections[] = {
    {"MAIN.KAV", 'A', "MENU MAIN.KAV"}, {"MAIN.KAV", 'B', "MENU MAIN.KAV"},
    {"MAIN.KAV", 'C', "MENU MAIN.KAV"}, {"MAIN.KAV", 'D', "MENU MAIN.KAV"},
    {"MAIN.KAV", 'E', "MENU MAIN.KAV"}, {"MAIN.KAV", 'F', "MENU MAIN.KAV"},
    {"MAIN.KAV", 'G', "MENU MAIN.KAV"}, {"MAIN.KAV", 'H', "MENU MAIN.KAV"},
    {"MAIN.KAV", 'I', "MENU MAIN.KAV"}, {"MAIN.KAV", 'J', "MENU MAIN.KAV"},
    {"MAIN.KAV", 'K', "MENU GAMES.KAV"}, {"MAIN.KAV", 'M', "MENU MAIN.KAV"},
    {"MAIN.KAV", 'N', "MENU MAIN.KAV"}, {"MAIN.KAV", 'O', "MENU MAIN.KAV"},
    {"MAIN.KAV", 'P', "ECHO Goodbye."},  {"GAMES.KAV", 'A', "MENU GAMES.KAV"},
    {"GAMES.KAV", 'B', "MENU GAMES.KAV"}, {"GAMES.KAV", 'C', "MENU MAIN.KAV"},
};

TEST(Examples, EverySelectionStartsWithoutEchoAndEndsWhereItShould) {
    for (const DemoSelection& selection : kDemoSelections) {
        SCOPED_TRACE(std::string(selection.file) + " " + selection.letter);
        Demo demo;
        demo.Type(std::string(1, selection.letter));
        ASSERT_EQ(demo.Run(selection.file), 0);
        const std::string batch = demo.Read("TEMP.BAT");
        EXPECT_EQ(batch.rfind("@ECHO OFF\r\n", 0), 0u) << batch;
        const std::string ending = std::string("\r\n") + selection.lastLine + "\r\n";
        ASSERT_GE(batch.size(), ending.size());
        EXPECT_EQ(batch.substr(batch.size() - ending.size()), ending) << batch;
    }
}

}  // namespace
}  // namespace korvel::testing
