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

TerminalPalette ReadPalette() {
    // The colours are set by the host's own SGR sequences, which a terminal
    // whose colour strings are unusable may not understand.
    const bool coloursUsable = !CheckedCapability("setaf", 1).empty() && !CheckedCapability("setab", 1).empty();
    if (!coloursUsable) return TerminalPalette::Monochrome;
    return ChoosePalette(std::getenv("NO_COLOR"), NumberCapability("colors", kMostColours),
                         NumberCapability("pairs", kMostColourPairs));
}

TerminalDescription ReadCurrentDescription() {
    TerminalDescription description;
    description.palette = ReadPalette();
    description.cursorAddress = CheckedCapability("cup", 2);
    description.clearScreen = StringCapability("clear");
    description.ability = description.cursorAddress.empty() || description.clearScreen.empty()
                              ? TerminalAbility::CannotAddress
                              : TerminalAbility::Usable;
    description.resetAttributes = StringCapability("sgr0");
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
    if (description.cursorAddress.empty()) return {};
    const char* bytes = tiparm(description.cursorAddress.c_str(), row, column);
    return bytes != nullptr ? bytes : "";
}

}  // namespace korvel
