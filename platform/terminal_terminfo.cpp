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

TerminalPalette ReadPalette(const TerminfoEntry& entry) {
    // The colours are set by the host's own SGR sequences, which a terminal
    // whose colour strings are unusable may not understand.
    const bool coloursUsable = !CheckedCapability(entry, "setaf", 1).empty() && !CheckedCapability(entry, "setab", 1).empty();
    if (!coloursUsable) return TerminalPalette::Monochrome;
    return ChoosePalette(std::getenv("NO_COLOR"), NumberCapability(entry, "colors", kMostColours),
                         NumberCapability(entry, "pairs", kMostColourPairs));
}

TerminalDescription DescriptionOf(const TerminfoEntry& entry) {
    TerminalDescription description;
    description.palette = ReadPalette(entry);
    description.cursorAddress = CheckedCapability(entry, "cup", 2);
    description.clearScreen = entry.string("clear");
    description.ability = description.cursorAddress.empty() || description.clearScreen.empty()
                              ? TerminalAbility::CannotAddress
                              : TerminalAbility::Usable;
    description.resetAttributes = entry.string("sgr0");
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
    return RunParameters(description.cursorAddress, {row, column});
}

}  // namespace korvel
