// The bytes a few cells are drawn with under real terminal descriptions
// and a few made with tic: each description's own strings for its
// colours and attributes, and nothing it does not name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/terminal_colours.h"
#include "platform/terminal_output.h"
#include "platform/terminal_terminfo.h"

namespace korvel {
namespace {

// Descriptions of the test's own, compiled into a folder of its own.
constexpr const char* kOwnEntries =
    // xterm's description without a background colour.
    "xterm-nosetab|xterm without setab,\n"
    "\tsetab@, setb@, use=xterm-256color,\n"
    // Colours in the PC's order (setf, setb), no attributes.
    "pc-order|colours in the order of the PC,\n"
    "\tcolors#8, pairs#64, clear=\\E[H\\E[J, cup=\\E[%i%p1%d;%p2%dH,\n"
    "\tsetf=\\E[3%p1%dm, setb=\\E[4%p1%dm, sgr0=\\E[m,\n"
    // An sgr0 that would print text: sgr resets instead.
    "junk-sgr0|sgr0 with text in it,\n"
    "\tsgr0=\\E[m$<junk>, use=xterm-256color,\n"
    // Colour strings that would print text: no colours.
    "junk-colours|colour strings with text in them,\n"
    "\tsetaf=\\E[3%p1%dmX, use=xterm-256color,\n"
    // Attributes through sgr alone.
    "sgr-only|attributes through sgr alone,\n"
    "\tclear=\\E[H\\E[J, cup=\\E[%i%p1%d;%p2%dH,\n"
    "\tsgr=\\E[0%?%p6%t;1%;%?%p3%t;7%;m,\n";

class DescriptionStyles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char folder[] = "/tmp/korvel-styles.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        const std::string source = folder_ + "/entries.src";
        std::ofstream(source) << kOwnEntries;
        const std::string compile = "tic -x -o " + folder_ + " " + source + " 2>/dev/null";
        ASSERT_EQ(std::system(compile.c_str()), 0) << "tic could not compile the test's descriptions";
    }
    static void TearDownTestSuite() { std::system(("rm -rf " + folder_).c_str()); }

    // The description of a type, from the system's or the test's entries.
    static TerminalDescription Read(const char* type) {
        setenv("TERMINFO", folder_.c_str(), 1);
        setenv("TERM", type, 1);
        unsetenv("NO_COLOR");
        TerminalDescription description = ReadTerminalDescription();
        unsetenv("TERMINFO");
        return description;
    }

    static std::string folder_;
};

std::string DescriptionStyles::folder_;

// The cells: grey on black "A", bright white on blue "B", black on grey
// "C" (the menu's highlight; reverse on a monochrome display), grey on
// black "D" again, each drawn as the terminal host draws it, its delays
// left out as on a fast line with flow control.
std::string DrawnCells(const TerminalDescription& description) {
    const struct {
        std::uint8_t attribute;
        char character;
    } cells[] = {{0x07, 'A'}, {0x1F, 'B'}, {0x70, 'C'}, {0x07, 'D'}};
    PaddingRules noDelays;
    noDelays.xonXoff = true;
    TerminalOutput out;
    CellStyle drawn;
    bool known = false;
    for (const auto& cell : cells) {
        const CellStyle style = StyleOfAttribute(cell.attribute, description.palette);
        std::string change;
        AppendStyleChange(change, description.styles, description.palette, known ? &drawn : nullptr, style);
        AppendPadded(out, change, noDelays);
        out.bytes += cell.character;
        drawn = style;
        known = true;
    }
    return out.bytes;
}

TEST_F(DescriptionStyles, EachDescriptionsOwnStrings) {
    struct Case {
        const char* type;
        TerminalPalette palette;
        const char* bytes;
    };
    const Case cases[] = {
        // No colours, no attributes: the characters alone.
        {"vt52", TerminalPalette::Monochrome, "ABCD"},
        // Monochrome: sgr0 with its SI, bold, reverse (its delays left out).
        {"vt100", TerminalPalette::Monochrome, "\x1b[m\x0f" "A\x1b[1mB\x1b[m\x0f\x1b[7mC\x1b[m\x0f" "D"},
        // Eight colours, bright as bold; sgr0 joined with the colours.
        {"ansi", TerminalPalette::Colours8, "\x1b[0;10;37;40mA\x1b[1;44mB\x1b[0;10;30;47mC\x1b[37;40mD"},
        {"linux", TerminalPalette::Colours8, "\x1b[m\x0f\x1b[37;40mA\x1b[1;44mB\x1b[m\x0f\x1b[30;47mC\x1b[37;40mD"},
        // Sixteen colours: bright white is 97, no bold.
        {"xterm-256color", TerminalPalette::Colours16, "\x1b(B\x1b[0;37;40mA\x1b[97;44mB\x1b[30;47mC\x1b[37;40mD"},
        // No setab: monochrome, as with NO_COLOR.
        {"xterm-nosetab", TerminalPalette::Monochrome, "\x1b(B\x1b[mA\x1b[1mB\x1b(B\x1b[0;7mC\x1b(B\x1b[mD"},
        // setf and setb count blue as 1 and red as 4; no bold, so bright is lost.
        {"pc-order", TerminalPalette::Colours8, "\x1b[0;37;40mA\x1b[41mB\x1b[30;47mC\x1b[37;40mD"},
        {"junk-sgr0", TerminalPalette::Colours16, "\x1b(B\x1b[0;37;40mA\x1b[97;44mB\x1b[30;47mC\x1b[37;40mD"},
        {"junk-colours", TerminalPalette::Monochrome, "\x1b(B\x1b[mA\x1b[1mB\x1b(B\x1b[0;7mC\x1b(B\x1b[mD"},
        // sgr sets bold and reverse whole, as there is nothing to turn one on alone.
        {"sgr-only", TerminalPalette::Monochrome, "\x1b[0mA\x1b[0;1mB\x1b[0;7mC\x1b[0mD"},
    };
    for (const Case& c : cases) {
        const TerminalDescription description = Read(c.type);
        ASSERT_EQ(description.ability, TerminalAbility::Usable) << c.type;
        EXPECT_EQ(description.palette, c.palette) << c.type;
        EXPECT_EQ(DrawnCells(description), c.bytes) << c.type;
    }
}

// Whether the reset is known to end the line-drawing set: where sgr0
// holds rmacs (SI, ESC ( B) it does; ansi's ESC [ 0 ; 10 m is not its
// rmacs letter for letter, so the set is taken as unknown there.
TEST_F(DescriptionStyles, ResetEndsTheLineDrawingSet) {
    EXPECT_TRUE(Read("vt100").styles.resetEndsAlternate);
    EXPECT_TRUE(Read("xterm-256color").styles.resetEndsAlternate);
    EXPECT_TRUE(Read("linux").styles.resetEndsAlternate);
    EXPECT_FALSE(Read("ansi").styles.resetEndsAlternate);
    EXPECT_FALSE(Read("vt52").styles.resetEndsAlternate);
}

// The terminal's own colours for the end: op where the description has it.
TEST_F(DescriptionStyles, OwnColours) {
    EXPECT_EQ(Read("xterm-256color").defaultColours, "\x1b[39;49m");
    EXPECT_EQ(Read("vt100").defaultColours, "");
}

}  // namespace
}  // namespace korvel
