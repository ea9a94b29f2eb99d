#include "platform/terminal_terminfo.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/terminal_capability_names.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_parameters.h"
#include "platform/terminal_terminfo_file.h"

namespace korvel {

namespace {

// A parameterised string, or nothing when its code does not take count numbers.
std::string CheckedCapability(const TerminfoEntry& entry, const char* name, int count) {
    std::string value = entry.string(name);
    if (!TakesNumbers(value, count)) value.clear();
    return value;
}

// A number of the description, negative when it has none, cut to most.
int NumberCapability(const TerminfoEntry& entry, const char* name, int most) {
    return std::min(entry.number(name), most);
}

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

std::array<LineDrawingCharacter, 128> ReadLineDrawing(const TerminfoEntry& entry, bool alternateSet) {
    std::array<LineDrawingCharacter, 128> drawing{};
    for (const StandIn& standIn : kAsciiStandIns)
        drawing[static_cast<unsigned char>(standIn.letter)] = {standIn.ascii, false};
    if (!alternateSet) return drawing;
    // acsc: pairs of a line-drawing letter and the terminal's byte for it.
    const std::string pairs = entry.string("acsc");
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const unsigned char letter = static_cast<unsigned char>(pairs[i]);
        if (letter < drawing.size() && pairs[i + 1] != '\0') drawing[letter] = {pairs[i + 1], true};
    }
    return drawing;
}

std::vector<DescribedKey> ReadKeys(const TerminfoEntry& entry) {
    const std::vector<std::string> names = DescriptionKeyNames();
    std::vector<DescribedKey> keys;
    keys.reserve(names.size());
    for (const std::string& name : names) {
        std::string bytes = entry.string(name);
        const std::optional<KeyPair> pair = DescriptionKeyPair(name);
        if (!bytes.empty() && pair) keys.push_back({std::move(bytes), *pair});
    }
    return keys;
}

// The size for a terminal that states none itself: as the curses library
// takes it, from LINES and COLUMNS of the environment before the
// description's; 0 when neither gives one.
int StatedSize(const TerminfoEntry& entry, const char* variable, const char* capability) {
    const char* value = std::getenv(variable);
    const int fromEnvironment = value != nullptr ? std::atoi(value) : 0;
    const int size = fromEnvironment > 0 ? fromEnvironment : NumberCapability(entry, capability, kMostTerminalCells);
    return std::clamp(size, 0, kMostTerminalCells);
}

// A string for the drawing style, or nothing when it would print text.
std::string StyleCapability(const TerminfoEntry& entry, const char* name) {
    std::string value = entry.string(name);
    if (!SendsOnlyControls(value)) value.clear();
    return value;
}

// A parameterised string given its numbers; empty when it gives nothing.
template <typename... Numbers>
std::string Expanded(const std::string& capability, Numbers... numbers) {
    return RunParameters(capability, {static_cast<int>(numbers)...});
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
std::string ColourCapability(const TerminfoEntry& entry, const char* name) {
    std::string value = CheckedCapability(entry, name, 1);
    for (int colour = 0; colour < 16 && !value.empty(); ++colour)
        if (!SendsOnlyControls(Expanded(value, colour))) value.clear();
    return value;
}

ColourStrings ReadColourStrings(const TerminfoEntry& entry) {
    ColourStrings colours;
    colours.foreground = ColourCapability(entry, "setaf");
    if (colours.foreground.empty()) {
        colours.foreground = ColourCapability(entry, "setf");
        colours.foregroundInPcOrder = true;
    }
    colours.background = ColourCapability(entry, "setab");
    if (colours.background.empty()) {
        colours.background = ColourCapability(entry, "setb");
        colours.backgroundInPcOrder = true;
    }
    return colours;
}

// Without a string for each side the menu shows as on a monochrome display.
TerminalPalette ReadPalette(const TerminfoEntry& entry, const ColourStrings& colours) {
    if (colours.foreground.empty() || colours.background.empty()) return TerminalPalette::Monochrome;
    return ChoosePalette(std::getenv("NO_COLOR"), NumberCapability(entry, "colors", kMostColours),
                         NumberCapability(entry, "pairs", kMostColourPairs));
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
void ReadAttributeStrings(const TerminfoEntry& entry, StyleStrings& styles, const std::string& reset,
                          const std::string& sgr) {
    std::array<std::string, 4> own;
    for (std::size_t bit = 0; bit < own.size(); ++bit) {
        own[bit] = StyleCapability(entry, kAttributeNames[bit]);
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

StyleStrings ReadStyleStrings(const TerminfoEntry& entry, TerminalPalette palette, const ColourStrings& colours) {
    StyleStrings styles;
    const std::string reset = StyleCapability(entry, "sgr0");
    std::string sgr = entry.string("sgr");
    if (!TakesNumbers(sgr, kSgrParameters, ParameterUse::Some) || !SgrSendsOnlyControls(sgr)) sgr.clear();
    ReadAttributeStrings(entry, styles, reset, sgr);
    const std::string altCharsetOff = WithoutDelays(entry.string("rmacs"));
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

// A move that only moves: a string that would print text would overwrite
// the cell it passes.
// count is the numbers it takes, 0 or 1.
std::string MoveCapability(const TerminfoEntry& entry, const char* name, int count) {
    std::string value = count == 0 ? entry.string(name) : CheckedCapability(entry, name, count);
    if (!SendsOnlyControls(count == 0 ? value : Expanded(value, 1))) value.clear();
    return value;
}

CursorMoves ReadCursorMoves(const TerminfoEntry& entry) {
    CursorMoves moves;
    moves.address = CheckedCapability(entry, "cup", 2);
    moves.toColumn = MoveCapability(entry, "hpa", 1);
    moves.right = MoveCapability(entry, "cuf", 1);
    moves.left = MoveCapability(entry, "cub", 1);
    moves.right1 = MoveCapability(entry, "cuf1", 0);
    moves.left1 = MoveCapability(entry, "cub1", 0);
    moves.up1 = MoveCapability(entry, "cuu1", 0);
    moves.down1 = MoveCapability(entry, "cud1", 0);
    return moves;
}

TerminalDescription DescriptionOf(const TerminfoEntry& entry) {
    TerminalDescription description;
    const ColourStrings colours = ReadColourStrings(entry);
    description.palette = ReadPalette(entry, colours);
    description.styles = ReadStyleStrings(entry, description.palette, colours);
    description.defaultColours = StyleCapability(entry, "op");
    description.moves = ReadCursorMoves(entry);
    description.clearScreen = entry.string("clear");
    description.ability = description.moves.address.empty() || description.clearScreen.empty()
                              ? TerminalAbility::CannotAddress
                              : TerminalAbility::Usable;
    description.altCharsetOn = entry.string("smacs");
    description.altCharsetOff = entry.string("rmacs");
    const bool alternateSet = !description.altCharsetOn.empty() && !description.altCharsetOff.empty();
    if (alternateSet) description.enableAltCharset = entry.string("enacs");
    description.lineDrawing = ReadLineDrawing(entry, alternateSet);
    description.keypadOn = entry.string("smkx");
    description.keypadOff = entry.string("rmkx");
    description.cursorHidden = entry.string("civis");
    description.cursorNormal = entry.string("cnorm");
    description.cursorVisible = entry.string("cvvis");
    description.bellSound = entry.string("bel");
    if (description.bellSound.empty()) description.bellSound = entry.string("flash");
    description.hasMouseKey = !entry.string("kmous").empty();
    description.lastCellScrolls = entry.flag("am") && !entry.flag("xenl");
    description.statedRows = StatedSize(entry, "LINES", "lines");
    description.statedColumns = StatedSize(entry, "COLUMNS", "cols");
    description.padding.paddingBaudRate = std::max(entry.number("pb"), 0);
    description.padding.xonXoff = entry.flag("xon");
    description.padding.noPadCharacter = entry.flag("npc");
    description.padding.padCharacter = entry.string("pad")[0];
    description.keys = ReadKeys(entry);
    return description;
}

}  // namespace

TerminalDescription ReadTerminalDescription() {
    const char* type = std::getenv("TERM");
    const std::optional<std::string> bytes = ReadTerminfoFile(type != nullptr ? type : "");
    if (!bytes) return {};
    const std::optional<TerminfoEntry> entry = ParseTerminfo(*bytes, kStandardCapabilityNames);
    if (!entry) return {};
    return DescriptionOf(*entry);
}

std::string CursorAddress(const TerminalDescription& description, int row, int column) {
    return Expanded(description.moves.address, row, column);
}

}  // namespace korvel
