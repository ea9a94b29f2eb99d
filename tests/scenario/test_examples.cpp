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
    EXPECT_EQ(demo.Read("TEMP.BAT").rfind("ECHO OFF\r\nls -l /var/log\r\n", 0), 0u);
}

TEST(Examples, GamesMenuLeadsBackToTheMainMenu) {
    Demo demo;
    demo.Type("C");
    EXPECT_EQ(demo.Run("GAMES.KAV"), 0);
    EXPECT_EQ(demo.Read("TEMP.BAT"), "ECHO OFF\r\nMENU MAIN.KAV\r\n");
}

}  // namespace
}  // namespace korvel::testing
