#include "platform/terminal_terminfo.h"

#include <term.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/terminal_keys.h"
#include "platform/terminal_parameters.h"

namespace korvel {

namespace {

constexpr int kTerminfoOk = 0;  // what setupterm answers when it found the description

// tigetstr answers null when the description lacks a string and -1 when
// the name is no string capability.
std::string StringCapability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

// A parameterised string, or nothing when its code does not take count numbers.
std::string CheckedCapability(const char* name, int count) {
    std::string value = StringCapability(name);
    if (!TakesNumbers(value, count)) value.clear();
    return value;
}

// A number of the description, negative when it has none, cut to most.
int NumberCapability(const char* name, int most) { return std::min(tigetnum(name), most); }

bool FlagCapability(const char* name) { return tigetflag(name) > 0; }

// The ASCII stand-ins for the line-drawing letters where the terminal has
// no alternate set for them: corners, tees and crossings as "+", lines as
// "-" and "|", and the rest as near as ASCII comes.
struct StandIn {
    char letter;
    char ascii;
};
constexpr std::array<StandIn, 32> kAsciiStandIns = {{
    {'l', '+'}, {'m', '+'}, {'k', '+'}, {'j', '+'}, {'t', '+'}, {'u', '+'}, {'v', '+'}, {'w', '+'},
    {'n', '+'}, {'q', '-'}, {'x', '|'}, {'o', '~'}, {'s', '_'}, {'p', '-'}, {'r', '-'}, {'`', '+'},
    {'a', ':'}, {'h', '#'}, {'0', '#'}, {'i', '#'}, {'f', '\''}, {'g', '#'}, {'~', 'o'}, {',', '<'},
    {'+', '>'}, {'.', 'v'}, {'-', '^'}, {'y', '<'}, {'z', '>'}, {'{', '*'}, {'|', '!'}, {'}', 'f'},
}};

std::array<LineDrawingCharacter, 128> ReadLineDrawing(bool alternateSet) {
    std::array<LineDrawingCharacter, 128> drawing{};
    for (const StandIn& standIn : kAsciiStandIns)
        drawing[static_cast<unsigned char>(standIn.letter)] = {standIn.ascii, false};
    if (!alternateSet) return drawing;
    // acsc: pairs of a line-drawing letter and the terminal's byte for it.
    const std::string pairs = StringCapability("acsc");
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const unsigned char letter = static_cast<unsigned char>(pairs[i]);
        if (letter < drawing.size() && pairs[i + 1] != '\0') drawing[letter] = {pairs[i + 1], true};
    }
    return drawing;
}

std::vector<DescribedKey> ReadKeys() {
    std::vector<DescribedKey> keys;
    for (const std::string& name : DescriptionKeyNames()) {
        std::string bytes = StringCapability(name.c_str());
        const std::optional<KeyPair> pair = DescriptionKeyPair(name);
        if (!bytes.empty() && pair) keys.push_back({std::move(bytes), *pair});
    }
    return keys;
}

// A string for the drawing style, or nothing when it would print text.
std::string StyleCapability(const char* name) {
    std::string value = StringCapability(name);
    if (!SendsOnlyControls(value)) value.clear();
    return value;
}

// A parameterised string given its numbers; empty when it gives nothing.
template <typename... Numbers>
std::string Expanded(const std::string& capability, Numbers... numbers) {
    if (capability.empty()) return {};
    const char* bytes = tiparm(capability.c_str(), numbers...);
    return bytes != nullptr ? bytes : "";
}

// A string as the terminal receives it, its delays left out.
std::string WithoutDelays(std::string_view capability) {
    TerminalOutput out;
    AppendPadded(out, capability, PaddingRules{});
    return out.bytes;
}

// The description's colour strings: setaf and setab, which take the
// terminal's (ANSI) order, else setf and setb, which take the PC's.
struct ColourStrings {
    std::string foreground;
    bool foregroundInPcOrder = false;
    std::string background;
    bool backgroundInPcOrder = false;
};

// A colour string, or nothing when its code does not take one number or
// it prints text for one of the colours.
std::string ColourCapability(const char* name) {
    std::string value = CheckedCapability(name, 1);
    for (int colour = 0; colour < 16 && !value.empty(); ++colour)
        if (!SendsOnlyControls(Expanded(value, colour))) value.clear();
    return value;
}

ColourStrings ReadColourStrings() {
    ColourStrings colours;
    colours.foreground = ColourCapability("setaf");
    if (colours.foreground.empty()) {
        colours.foreground = ColourCapability("setf");
        colours.foregroundInPcOrder = true;
    }
    colours.background = ColourCapability("setab");
    if (colours.background.empty()) {
        colours.background = ColourCapability("setb");
        colours.backgroundInPcOrder = true;
    }
    return colours;
}

// Without a string for each side the menu shows as on a monochrome display.
TerminalPalette ReadPalette(const ColourStrings& colours) {
    if (colours.foreground.empty() || colours.background.empty()) return TerminalPalette::Monochrome;
    return ChoosePalette(std::getenv("NO_COLOR"), NumberCapability("colors", kMostColours),
                         NumberCapability("pairs", kMostColourPairs));
}

// The attributes' own strings, in the order of their style bits.
constexpr std::array<const char*, 4> kAttributeNames = {"bold", "smul", "blink", "rev"};
// sgr's nine switches: standout, underline, reverse, blink, dim, bold,
// invisible, protected, alternate character set.
constexpr int kSgrParameters = 9;

std::string SgrOf(const std::string& sgr, int bits) {
    const auto on = [bits](int bit) { return (bits & bit) != 0 ? 1 : 0; };
    return Expanded(sgr, 0, on(kStyleUnderline), on(kStyleReverse), on(kStyleBlink), 0, on(kStyleBold), 0, 0, 0);
}

// Whether sgr, for every set of attributes, prints no text.
bool SgrSendsOnlyControls(const std::string& sgr) {
    for (int bits = 0; bits < kAttributeSets; ++bits)
        if (!SendsOnlyControls(SgrOf(sgr, bits))) return false;
    return true;
}

// An attribute is drawn where the description can turn it on and off
// again: its own string and sgr0, or sgr.
void ReadAttributeStrings(StyleStrings& styles, const std::string& reset, const std::string& sgr) {
    std::array<std::string, 4> own;
    for (std::size_t bit = 0; bit < own.size(); ++bit) {
        own[bit] = StyleCapability(kAttributeNames[bit]);
        const bool drawn = (!own[bit].empty() && !reset.empty()) || !sgr.empty();
        if (drawn) styles.attributes |= 1 << bit;
        if (drawn) styles.turnOn[bit] = own[bit];
    }
    for (int bits = 0; bits < kAttributeSets; ++bits) {
        if ((bits & ~styles.attributes) != 0) continue;
        std::string whole = reset;
        bool complete = !reset.empty();
        for (std::size_t bit = 0; bit < own.size() && complete; ++bit) {
            if ((bits & (1 << bit)) == 0) continue;
            complete = !own[bit].empty();
            JoinStyleString(whole, own[bit]);
        }
        styles.exactly[static_cast<std::size_t>(bits)] = complete ? whole : SgrOf(sgr, bits);
    }
}

StyleStrings ReadStyleStrings(TerminalPalette palette, const ColourStrings& colours) {
    StyleStrings styles;
    const std::string reset = StyleCapability("sgr0");
    std::string sgr = StringCapability("sgr");
    if (!TakesNumbers(sgr, kSgrParameters, ParameterUse::Some) || !SgrSendsOnlyControls(sgr)) sgr.clear();
    ReadAttributeStrings(styles, reset, sgr);
    const std::string altCharsetOff = WithoutDelays(StringCapability("rmacs"));
    styles.resetEndsAlternate =
        !altCharsetOff.empty() && WithoutDelays(styles.exactly[0]).find(altCharsetOff) != std::string::npos;
    if (palette == TerminalPalette::Monochrome) return styles;
    const int count = palette == TerminalPalette::Colours16 ? 16 : 8;
    // The PC's order and the terminal's differ by the same swap both ways.
    const auto colour = [](int ansi, bool pcOrder) { return pcOrder ? kDosToAnsiColour[ansi] : ansi; };
    for (int ansi = 0; ansi < count; ++ansi)
        styles.foreground[ansi] = Expanded(colours.foreground, colour(ansi, colours.foregroundInPcOrder));
    for (int ansi = 0; ansi < 8; ++ansi)
        styles.background[ansi] = Expanded(colours.background, colour(ansi, colours.backgroundInPcOrder));
    return styles;
}

TerminalDescription ReadCurrentDescription() {
    TerminalDescription description;
    const ColourStrings colours = ReadColourStrings();
    description.palette = ReadPalette(colours);
    description.styles = ReadStyleStrings(description.palette, colours);
    description.defaultColours = StyleCapability("op");
    description.cursorAddress = CheckedCapability("cup", 2);
    description.clearScreen = StringCapability("clear");
    description.ability = description.cursorAddress.empty() || description.clearScreen.empty()
                              ? TerminalAbility::CannotAddress
                              : TerminalAbility::Usable;
    description.altCharsetOn = StringCapability("smacs");
    description.altCharsetOff = StringCapability("rmacs");
    const bool alternateSet = !description.altCharsetOn.empty() && !description.altCharsetOff.empty();
    if (alternateSet) description.enableAltCharset = StringCapability("enacs");
    description.lineDrawing = ReadLineDrawing(alternateSet);
    description.keypadOn = StringCapability("smkx");
    description.keypadOff = StringCapability("rmkx");
    description.cursorHidden = StringCapability("civis");
    description.cursorNormal = StringCapability("cnorm");
    description.cursorVisible = StringCapability("cvvis");
    description.bellSound = StringCapability("bel");
    if (description.bellSound.empty()) description.bellSound = StringCapability("flash");
    description.hasMouseKey = !StringCapability("kmous").empty();
    description.lastCellScrolls = FlagCapability("am") && !FlagCapability("xenl");
    description.statedRows = std::max(NumberCapability("lines", kMostTerminalCells), 0);
    description.statedColumns = std::max(NumberCapability("cols", kMostTerminalCells), 0);
    description.padding.paddingBaudRate = std::max(tigetnum("pb"), 0);
    description.padding.xonXoff = FlagCapability("xon");
    description.padding.noPadCharacter = FlagCapability("npc");
    description.padding.padCharacter = StringCapability("pad")[0];
    description.keys = ReadKeys();
    return description;
}

}  // namespace

TerminalDescription ReadTerminalDescription() {
    int error = 0;
    // No descriptor: only the description is read, and the terminal is
    // asked nothing.
    if (setupterm(nullptr, -1, &error) != kTerminfoOk) return {};
    TerminalDescription description = ReadCurrentDescription();
    del_curterm(cur_term);
    return description;
}

std::string CursorAddress(const TerminalDescription& description, int row, int column) {
    return Expanded(description.cursorAddress, row, column);
}

}  // namespace korvel
