// The terminal's description as the host reads it, from types compiled
// into a folder of the test's own and reached through TERMINFO, as a
// user's own description would be.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/terminal_glyphs.h"
#include "platform/terminal_terminfo.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;

// An environment variable set for one test and put back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Compiles one terminfo source into its own folder and reads the
// description of the type it names.
TerminalDescription DescriptionOf(const std::string& source, const std::string& type) {
    const fs::path folder = fs::path(::testing::TempDir()) / ("korvel-terminfo-" + type);
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "types.ti") << source;
    const std::string compile =
        "tic -x -o '" + (folder / "db").string() + "' '" + (folder / "types.ti").string() + "' 2>/dev/null";
    if (std::system(compile.c_str()) != 0) ADD_FAILURE() << "tic could not compile " << type;
    const ScopedVariable terminfo("TERMINFO", (folder / "db").string());
    const ScopedVariable term("TERM", type);
    return ReadTerminalDescription();
}

// A VT100-like type whose line-drawing set lacks the vertical line x.
constexpr const char* kNoVerticalLine =
    "korvel-novline|line drawing without its vertical line,\n"
    "\tcup=\\E[%i%p1%d;%p2%dH, clear=\\E[H\\E[2J, smacs=\\E(0, rmacs=\\E(B,\n"
    "\tacsc=``aaffggjjkkllmmnnooppqqrrssttuuvvwwyyzz{{||}}~~,\n";

std::optional<std::string> NothingInTheLocale(char32_t) { return std::nullopt; }

TEST(TerminalDescription, ALetterTheLineDrawingSetLacksIsAnAsciiStandInOutsideIt) {
    const TerminalDescription description = DescriptionOf(kNoVerticalLine, "korvel-novline");
    ASSERT_EQ(description.ability, TerminalAbility::Usable);
    const LineDrawingCharacter vertical = description.lineDrawing['x'];
    EXPECT_EQ(vertical.byte, '|');
    EXPECT_FALSE(vertical.alternate);
    const LineDrawingCharacter horizontal = description.lineDrawing['q'];
    EXPECT_EQ(horizontal.byte, 'q');
    EXPECT_TRUE(horizontal.alternate);

    // So code 179 (a vertical line) goes out as "|" with the set off, and
    // code 196 (a horizontal line) in the set.
    const auto fromDescription = [&description](char letter) {
        const LineDrawingCharacter acs = description.lineDrawing[static_cast<unsigned char>(letter)];
        TerminalGlyph glyph;
        glyph.bytes[0] = acs.byte;
        glyph.length = 1;
        glyph.alternate = acs.alternate;
        return glyph;
    };
    const TerminalGlyph bar = ChooseGlyph(179, NothingInTheLocale, fromDescription);
    EXPECT_EQ(std::string(bar.bytes.data(), bar.length), "|");
    EXPECT_FALSE(bar.alternate);
    EXPECT_TRUE(ChooseGlyph(196, NothingInTheLocale, fromDescription).alternate);
}

}  // namespace
}  // namespace korvel
