#include "platform/terminal_keys.h"

#include <algorithm>
#include <array>
#include <cwchar>

#include "platform/bios_keys.h"
#include "platform/code_page_437.h"

namespace korvel {

namespace {

constexpr char32_t kEscChar = ascii::kEsc;
constexpr char32_t kDelChar = ascii::kDel;
constexpr KeyPair kEscKey{ascii::kEsc, scan::kEsc};
constexpr KeyPair kBackspaceKey{ascii::kBackspace, scan::kBackspace};
constexpr KeyPair kShiftTabKey{0, scan::kTab};

// Scan codes of the enhanced keyboard's extended keys, alone and with
// Shift, Ctrl and Alt (0: the BIOS has no code for it).  The cursor keys
// report the same code with Shift as without.
struct ExtendedScans {
    ExtendedKey key;
    std::array<std::uint8_t, 4> byModifier;  // None, Shift, Ctrl, Alt
};

constexpr std::array<ExtendedScans, kExtendedKeyCount> kExtendedScans = {{
    {ExtendedKey::Home, {71, 71, 119, 151}},
    {ExtendedKey::Up, {72, 72, 141, 152}},
    {ExtendedKey::PgUp, {73, 73, 132, 153}},
    {ExtendedKey::Left, {75, 75, 115, 155}},
    {ExtendedKey::Begin, {76, 76, 143, 0}},
    {ExtendedKey::Right, {77, 77, 116, 157}},
    {ExtendedKey::End, {79, 79, 117, 159}},
    {ExtendedKey::Down, {80, 80, 145, 160}},
    {ExtendedKey::PgDn, {81, 81, 118, 161}},
    {ExtendedKey::Ins, {82, 82, 146, 162}},
    {ExtendedKey::Del, {83, 83, 147, 163}},
    {ExtendedKey::F1, {59, 84, 94, 104}},
    {ExtendedKey::F2, {60, 85, 95, 105}},
    {ExtendedKey::F3, {61, 86, 96, 106}},
    {ExtendedKey::F4, {62, 87, 97, 107}},
    {ExtendedKey::F5, {63, 88, 98, 108}},
    {ExtendedKey::F6, {64, 89, 99, 109}},
    {ExtendedKey::F7, {65, 90, 100, 110}},
    {ExtendedKey::F8, {66, 91, 101, 111}},
    {ExtendedKey::F9, {67, 92, 102, 112}},
    {ExtendedKey::F10, {68, 93, 103, 113}},
    {ExtendedKey::F11, {133, 135, 137, 139}},
    {ExtendedKey::F12, {134, 136, 138, 140}},
}};

constexpr bool ScansInKeyOrder() {
    for (std::size_t i = 0; i < kExtendedScans.size(); ++i)
        if (static_cast<std::size_t>(kExtendedScans[i].key) != i) return false;
    return true;
}
static_assert(ScansInKeyOrder(), "the scan table is indexed by ExtendedKey");

// Scan codes of the printable ASCII characters 32 to 126 on a US keyboard
// (IBM PC/AT, set 1): a shifted character has the scan code of its key.
constexpr std::array<std::uint8_t, 95> kPrintableScans = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,  //  !"#$%&'()*+,-./
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10, 39, 39, 51, 13, 52, 53,  // 0123456789:;<=>?
    3,  30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // @ABCDEFGHIJKLMNO
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 7,  12,  // PQRSTUVWXYZ[\]^_
    41, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // `abcdefghijklmno
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 41,      // pqrstuvwxyz{|}~
};
static_assert(kPrintableScans.size() == 0x7F - 0x20);

constexpr std::uint8_t PrintableScan(char32_t c) { return kPrintableScans[c - 0x20]; }

// Control codes 0 to 31: Ctrl with the key of the character 64 above
// (Ctrl+A is 1 with the scan code of A, Ctrl+@ is 0 with that of 2),
// except the four that have keys of their own.
constexpr std::array<KeyPair, 32> MakeControlKeys() {
    std::array<KeyPair, 32> keys{};
    for (std::uint8_t c = 0; c < 32; ++c) keys[c] = {c, PrintableScan(c + 0x40)};
    keys[ascii::kBackspace] = kBackspaceKey;
    keys[ascii::kTab] = {ascii::kTab, scan::kTab};
    keys[ascii::kEnter] = {ascii::kEnter, scan::kEnter};
    keys[ascii::kEsc] = kEscKey;
    return keys;
}
constexpr std::array<KeyPair, 32> kControlKeys = MakeControlKeys();

constexpr KeyPair Extended(ExtendedKey key, KeyModifier modifier = KeyModifier::None) {
    return {0, kExtendedScans[static_cast<std::size_t>(key)].byModifier[static_cast<std::size_t>(modifier)]};
}

// The key capabilities of the terminal description and their keys.
struct DescriptionKey {
    std::string_view capability;
    KeyPair pair;
};

constexpr std::array<DescriptionKey, 39> kDescriptionKeys = {{
    {"kcuu1", Extended(ExtendedKey::Up)},
    {"kcud1", Extended(ExtendedKey::Down)},
    {"kcub1", Extended(ExtendedKey::Left)},
    {"kcuf1", Extended(ExtendedKey::Right)},
    {"khome", Extended(ExtendedKey::Home)},
    {"kend", Extended(ExtendedKey::End)},
    {"kpp", Extended(ExtendedKey::PgUp)},
    {"knp", Extended(ExtendedKey::PgDn)},
    {"kich1", Extended(ExtendedKey::Ins)},
    {"kdch1", Extended(ExtendedKey::Del)},
    {"kbeg", Extended(ExtendedKey::Begin)},
    // The keypad's corners and centre, when the terminal reports them so.
    {"ka1", Extended(ExtendedKey::Home)},
    {"ka3", Extended(ExtendedKey::PgUp)},
    {"kb2", Extended(ExtendedKey::Begin)},
    {"kc1", Extended(ExtendedKey::End)},
    {"kc3", Extended(ExtendedKey::PgDn)},
    // Shifted keys: the BIOS reports the cursor keys alike with Shift.
    {"kri", Extended(ExtendedKey::Up)},
    {"kind", Extended(ExtendedKey::Down)},
    {"kLFT", Extended(ExtendedKey::Left)},
    {"kRIT", Extended(ExtendedKey::Right)},
    {"kHOM", Extended(ExtendedKey::Home)},
    {"kEND", Extended(ExtendedKey::End)},
    {"kIC", Extended(ExtendedKey::Ins)},
    {"kDC", Extended(ExtendedKey::Del)},
    {"kbs", kBackspaceKey},
    {"kent", {ascii::kEnter, scan::kEnter}},
    {"kcbt", kShiftTabKey},
    {"kf1", Extended(ExtendedKey::F1)},
    {"kf2", Extended(ExtendedKey::F2)},
    {"kf3", Extended(ExtendedKey::F3)},
    {"kf4", Extended(ExtendedKey::F4)},
    {"kf5", Extended(ExtendedKey::F5)},
    {"kf6", Extended(ExtendedKey::F6)},
    {"kf7", Extended(ExtendedKey::F7)},
    {"kf8", Extended(ExtendedKey::F8)},
    {"kf9", Extended(ExtendedKey::F9)},
    {"kf10", Extended(ExtendedKey::F10)},
    {"kf11", Extended(ExtendedKey::F11)},
    {"kf12", Extended(ExtendedKey::F12)},
}};

// xterm's modifier parameters that the extended names carry: 2 Shift to 8
// Ctrl+Alt+Shift.
constexpr int kFirstModifierParameter = 2;
constexpr int kLastModifierParameter = 8;

// Extended terminfo names of modified keys: "k" + one of these + xterm's
// modifier parameter, such as kLFT5 for Ctrl+Left.
struct TerminfoBase {
    std::string_view name;
    ExtendedKey key;
};

constexpr std::array<TerminfoBase, 11> kTerminfoBases = {{
    {"LFT", ExtendedKey::Left}, {"RIT", ExtendedKey::Right}, {"UP", ExtendedKey::Up},
    {"DN", ExtendedKey::Down},  {"HOM", ExtendedKey::Home},  {"END", ExtendedKey::End},
    {"PRV", ExtendedKey::PgUp}, {"NXT", ExtendedKey::PgDn},  {"IC", ExtendedKey::Ins},
    {"DC", ExtendedKey::Del},   {"BEG", ExtendedKey::Begin},
}};

// Final characters of CSI and SS3 sequences that name a key by letter
// (ESC [ A, ESC O A, ESC [ 1 ; 5 A).
struct FinalKey {
    char32_t final;
    ExtendedKey key;
};

constexpr std::array<FinalKey, 11> kLetterFinals = {{
    {U'A', ExtendedKey::Up},   {U'B', ExtendedKey::Down}, {U'C', ExtendedKey::Right},
    {U'D', ExtendedKey::Left}, {U'E', ExtendedKey::Begin}, {U'F', ExtendedKey::End},
    {U'H', ExtendedKey::Home}, {U'P', ExtendedKey::F1},   {U'Q', ExtendedKey::F2},
    {U'R', ExtendedKey::F3},   {U'S', ExtendedKey::F4},
}};

// rxvt's shifted cursor keys ESC [ a to d and its Ctrl cursor keys ESC O a to d.
constexpr std::array<FinalKey, 4> kRxvtArrowFinals = {{
    {U'a', ExtendedKey::Up}, {U'b', ExtendedKey::Down}, {U'c', ExtendedKey::Right}, {U'd', ExtendedKey::Left},
}};

// The Linux console's function keys: ESC [ [ A to E.
constexpr std::array<FinalKey, 5> kLinuxFunctionFinals = {{
    {U'A', ExtendedKey::F1}, {U'B', ExtendedKey::F2}, {U'C', ExtendedKey::F3},
    {U'D', ExtendedKey::F4}, {U'E', ExtendedKey::F5},
}};

// The VT220 keys ESC [ n ~ (1 and 7 Home, 4 and 8 End: both forms occur).
struct NumberedKey {
    int number;
    ExtendedKey key;
};

constexpr std::array<NumberedKey, 20> kTildeKeys = {{
    {1, ExtendedKey::Home}, {2, ExtendedKey::Ins},  {3, ExtendedKey::Del},  {4, ExtendedKey::End},
    {5, ExtendedKey::PgUp}, {6, ExtendedKey::PgDn}, {7, ExtendedKey::Home}, {8, ExtendedKey::End},
    {11, ExtendedKey::F1},  {12, ExtendedKey::F2},  {13, ExtendedKey::F3},  {14, ExtendedKey::F4},
    {15, ExtendedKey::F5},  {17, ExtendedKey::F6},  {18, ExtendedKey::F7},  {19, ExtendedKey::F8},
    {20, ExtendedKey::F9},  {21, ExtendedKey::F10}, {23, ExtendedKey::F11}, {24, ExtendedKey::F12},
}};

// rxvt marks a modified VT220 key by its final character instead of a parameter.
struct FinalModifier {
    char32_t final;
    KeyModifier modifier;
};

constexpr std::array<FinalModifier, 4> kTildeFinals = {{
    {U'~', KeyModifier::None}, {U'^', KeyModifier::Ctrl}, {U'$', KeyModifier::Shift}, {U'@', KeyModifier::Ctrl},
}};

// The numeric keypad in application mode: ESC O and a character.  The
// digits come with the scan codes of their keypad keys, as with Num Lock on.
struct FinalPair {
    char32_t final;
    KeyPair pair;
};

constexpr std::array<FinalPair, 18> kKeypadFinals = {{
    {U'M', {ascii::kEnter, scan::kEnter}},
    {U'X', {'=', 13}}, {U'j', {'*', 55}}, {U'k', {'+', 78}}, {U'l', {',', 51}},
    {U'm', {'-', 74}}, {U'n', {'.', 83}}, {U'o', {'/', 53}},
    {U'p', {'0', 82}}, {U'q', {'1', 79}}, {U'r', {'2', 80}}, {U's', {'3', 81}}, {U't', {'4', 75}},
    {U'u', {'5', 76}}, {U'v', {'6', 77}}, {U'w', {'7', 71}}, {U'x', {'8', 72}}, {U'y', {'9', 73}},
}};

// Alt with a digit or with - and = has a scan code of its own: Alt+1 is
// 120 ... Alt+0 129, Alt+- 130, Alt+= 131.
constexpr std::string_view kAltRow = "1234567890-=";
constexpr std::uint8_t kAltRowFirstScan = 120;

template <typename Table, typename Key>
auto FindEntry(const Table& table, Key key, Key Table::value_type::*field) -> const typename Table::value_type* {
    const auto it = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.*field == key; });
    return it == table.end() ? nullptr : &*it;
}

std::optional<KeyPair> Nonzero(KeyPair pair) {
    if (pair.ascii == 0 && pair.scan == 0) return std::nullopt;
    return pair;
}

// The numeric parameters of a CSI or SS3 sequence: "1;5" gives 1 and 5.
// A missing parameter is 1; a private parameter (< = > ? :) makes the
// sequence one that no key sends.
struct Parameters {
    bool usable = true;
    int first = 1;
    int second = 1;
};

Parameters ParseParameters(std::u32string_view text) {
    Parameters result;
    int index = 0;
    int value = -1;
    auto store = [&] {
        if (value >= 0 && index < 2) (index == 0 ? result.first : result.second) = value;
        ++index;
        value = -1;
    };
    for (char32_t c : text) {
        if (c == U';') {
            store();
        } else if (c >= U'0' && c <= U'9') {
            value = std::min((value < 0 ? 0 : value) * 10 + static_cast<int>(c - U'0'), 9999);
        } else {
            result.usable = false;
        }
    }
    store();
    return result;
}

std::optional<KeyPair> ModifiedKey(ExtendedKey key, int modifierParameter) {
    return ExtendedKeyPair(key, ModifierOfParameter(modifierParameter));
}

std::optional<KeyPair> CsiKey(char32_t final, const Parameters& parameters) {
    if (!parameters.usable) return std::nullopt;
    if (const auto* tilde = FindEntry(kTildeFinals, final, &FinalModifier::final)) {
        const auto* numbered = FindEntry(kTildeKeys, parameters.first, &NumberedKey::number);
        if (numbered == nullptr) return std::nullopt;
        if (tilde->modifier != KeyModifier::None) return ExtendedKeyPair(numbered->key, tilde->modifier);
        return ModifiedKey(numbered->key, parameters.second);
    }
    if (final == U'Z') return kShiftTabKey;
    if (const auto* letter = FindEntry(kLetterFinals, final, &FinalKey::final))
        return ModifiedKey(letter->key, parameters.second);
    if (const auto* arrow = FindEntry(kRxvtArrowFinals, final, &FinalKey::final))
        return ExtendedKeyPair(arrow->key, KeyModifier::Shift);
    return std::nullopt;
}

std::optional<KeyPair> Ss3Key(char32_t final, const Parameters& parameters) {
    if (!parameters.usable) return std::nullopt;
    // Old xterms put the modifier alone after the O: ESC O 5 P.
    const int modifier = parameters.second != 1 ? parameters.second : parameters.first;
    if (const auto* letter = FindEntry(kLetterFinals, final, &FinalKey::final)) return ModifiedKey(letter->key, modifier);
    if (const auto* arrow = FindEntry(kRxvtArrowFinals, final, &FinalKey::final))
        return ExtendedKeyPair(arrow->key, KeyModifier::Ctrl);
    if (const auto* keypad = FindEntry(kKeypadFinals, final, &FinalPair::final)) return keypad->pair;
    return std::nullopt;
}

constexpr bool IsParameterChar(char32_t c) { return c >= 0x30 && c <= 0x3F; }
constexpr bool IsIntermediateChar(char32_t c) { return c >= 0x20 && c <= 0x2F; }
constexpr bool IsFinalChar(char32_t c) { return c >= 0x40 && c <= 0x7E; }

SequenceParse Partial() { return {SequenceStatus::Partial, 0, std::nullopt, std::nullopt}; }
SequenceParse NotMine() { return {SequenceStatus::NotMine, 0, std::nullopt, std::nullopt}; }
SequenceParse Complete(std::size_t length, std::optional<KeyPair> key) {
    return {SequenceStatus::Complete, length, key, std::nullopt};
}

// ESC [ [ and a letter.
SequenceParse ParseLinuxFunctionKey(std::u32string_view input) {
    if (input.size() < 4) return Partial();
    if (const auto* key = FindEntry(kLinuxFunctionFinals, input[3], &FinalKey::final))
        return Complete(4, Extended(key->key));
    return IsFinalChar(input[3]) ? Complete(4, std::nullopt) : NotMine();
}

// ESC [ parameters [intermediates] final.  rxvt's "$" ends a key sequence
// although it has the code of an intermediate character.
SequenceParse ParseCsi(std::u32string_view input) {
    if (input.size() < 3) return Partial();
    if (input[2] == U'[') return ParseLinuxFunctionKey(input);
    if (input[2] == U'<' || input[2] == U'M') {
        const MouseReportParse mouse = ParseMouseReport(input);
        if (mouse.status != SequenceStatus::NotMine) return {mouse.status, mouse.length, std::nullopt, mouse.report};
    }
    std::size_t i = 2;
    while (i < input.size() && IsParameterChar(input[i])) ++i;
    const std::u32string_view parameters = input.substr(2, i - 2);
    while (i < input.size() && IsIntermediateChar(input[i]) && input[i] != U'$') ++i;
    if (i == input.size()) return Partial();
    const char32_t final = input[i];
    if (!IsFinalChar(final) && final != U'$') return NotMine();
    const bool plain = i == 2 + parameters.size();
    return Complete(i + 1, plain ? CsiKey(final, ParseParameters(parameters)) : std::nullopt);
}

// ESC O [parameters] final.
SequenceParse ParseSs3(std::u32string_view input) {
    std::size_t i = 2;
    while (i < input.size() && IsParameterChar(input[i])) ++i;
    if (i == input.size()) return Partial();
    const char32_t final = input[i];
    if (!IsFinalChar(final)) return NotMine();
    return Complete(i + 1, Ss3Key(final, ParseParameters(input.substr(2, i - 2))));
}

// ESC and a letter or digit: the terminal's way of sending Alt with it.
SequenceParse ParseAltKey(std::u32string_view input) {
    const char32_t c = input[1];
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return Complete(2, KeyPair{0, PrintableScan(c)});
    const std::size_t place = c < 0x80 ? kAltRow.find(static_cast<char>(c)) : std::string_view::npos;
    if (place != std::string_view::npos)
        return Complete(2, KeyPair{0, static_cast<std::uint8_t>(kAltRowFirstScan + place)});
    return NotMine();
}

// The older form of a mouse report sends each of its three values as one
// byte, past 0x7F for a column or row beyond 95: raw bytes, not characters
// of the locale, which would drop them as malformed.
bool AwaitsRawMouseByte(std::u32string_view pending) {
    return pending.size() >= kOldMouseReportStart.size() && pending.size() < kOldMouseReportLength &&
           pending.substr(0, kOldMouseReportStart.size()) == kOldMouseReportStart;
}

void DeliverCharacter(char32_t c, std::vector<KeyPair>& keys) {
    if (const auto key = CharacterKeyPair(c)) keys.push_back(*key);
}

// Decodes what waits; with settle, an unfinished sequence is taken as typed.
void Drain(KeyDecoder& decoder, std::vector<KeyPair>& keys, bool settle) {
    std::u32string& pending = decoder.pending;
    while (!pending.empty()) {
        if (pending.front() != kEscChar) {
            DeliverCharacter(pending.front(), keys);
            pending.erase(0, 1);
            continue;
        }
        const SequenceParse parse = ParseDecoderSequence(decoder, pending, settle);
        if (parse.status == SequenceStatus::Complete) {
            if (parse.key) keys.push_back(*parse.key);
            if (parse.mouse) decoder.mouseReports.push_back(*parse.mouse);
            pending.erase(0, parse.length);
            continue;
        }
        if (parse.status == SequenceStatus::Partial && !settle) return;
        keys.push_back(kEscKey);
        pending.erase(0, 1);
    }
}

}  // namespace

KeyModifier ModifierOfParameter(int parameter) {
    const int bits = parameter - 1;
    if (bits <= 0) return KeyModifier::None;
    if (bits & 4) return KeyModifier::Ctrl;
    if (bits & 2) return KeyModifier::Alt;
    if (bits & 1) return KeyModifier::Shift;
    return KeyModifier::None;
}

std::optional<KeyPair> ExtendedKeyPair(ExtendedKey key, KeyModifier modifier) {
    return Nonzero(Extended(key, modifier));
}

std::optional<KeyPair> CharacterKeyPair(char32_t c) {
    if (c < kControlKeys.size()) return kControlKeys[c];
    if (c == kDelChar) return kBackspaceKey;
    if (c < kDelChar) return KeyPair{static_cast<std::uint8_t>(c), PrintableScan(c)};
    if (const auto code = Cp437FromUnicode(c)) return KeyPair{*code, 0};
    return std::nullopt;
}

std::optional<KeyPair> DescriptionKeyPair(std::string_view capability) {
    if (const auto* entry = FindEntry(kDescriptionKeys, capability, &DescriptionKey::capability)) return entry->pair;
    return TerminfoNameKeyPair(capability);
}

std::vector<std::string> DescriptionKeyNames() {
    std::vector<std::string> names;
    names.reserve(kDescriptionKeys.size() +
                  kTerminfoBases.size() * static_cast<std::size_t>(kLastModifierParameter - kFirstModifierParameter + 1));
    for (const DescriptionKey& key : kDescriptionKeys) names.emplace_back(key.capability);
    for (const TerminfoBase& base : kTerminfoBases) {
        for (int modifier = kFirstModifierParameter; modifier <= kLastModifierParameter; ++modifier) {
            std::string name(1, 'k');
            name.append(base.name).append(std::to_string(modifier));
            if (TerminfoNameKeyPair(name)) names.push_back(std::move(name));
        }
    }
    return names;
}

std::optional<KeyPair> TerminfoNameKeyPair(std::string_view name) {
    if (name.size() < 3 || name.front() != 'k') return std::nullopt;
    const std::size_t digits = name.find_first_of("0123456789");
    if (digits == std::string_view::npos || digits == 1) return std::nullopt;
    const std::string_view base = name.substr(1, digits - 1);
    const std::string_view number = name.substr(digits);
    if (number.size() != 1) return std::nullopt;
    const auto* entry = FindEntry(kTerminfoBases, base, &TerminfoBase::name);
    if (entry == nullptr) return std::nullopt;
    return ModifiedKey(entry->key, number.front() - '0');
}

SequenceParse ParseKeySequence(std::u32string_view input) {
    if (input.empty() || input.front() != kEscChar) return NotMine();
    if (input.size() < 2) return Partial();
    SequenceParse parse;
    switch (input[1]) {
        case U'[': parse = ParseCsi(input); break;
        case U'O': parse = ParseSs3(input); break;
        default: parse = ParseAltKey(input); break;
    }
    if (parse.status == SequenceStatus::Partial && input.size() >= kLongestKeySequence) return NotMine();
    return parse;
}

void DecodeCharacter(KeyDecoder& decoder, char32_t c, std::vector<KeyPair>& keys) {
    if (decoder.pending.empty() && c != kEscChar) {
        DeliverCharacter(c, keys);
        return;
    }
    decoder.pending.push_back(c);
    Drain(decoder, keys, false);
}

void DecodeBytes(KeyDecoder& decoder, std::string_view bytes, std::vector<KeyPair>& keys) {
    while (!bytes.empty()) {
        if (AwaitsRawMouseByte(decoder.pending)) {
            DecodeCharacter(decoder, static_cast<unsigned char>(bytes.front()), keys);
            bytes.remove_prefix(1);
            continue;
        }
        wchar_t wide = 0;
        const std::size_t length = std::mbrtowc(&wide, bytes.data(), bytes.size(), &decoder.shift);
        if (length == static_cast<std::size_t>(-2)) return;  // the rest comes with the next read
        if (length == static_cast<std::size_t>(-1)) {        // no character of the locale: dropped
            decoder.shift = std::mbstate_t{};
            bytes.remove_prefix(1);
            continue;
        }
        DecodeCharacter(decoder, static_cast<char32_t>(wide), keys);
        bytes.remove_prefix(length == 0 ? 1 : length);
    }
}

void LearnSequence(KeyDecoder& decoder, std::string_view bytes, KeyPair key) {
    if (bytes.size() < 2 || bytes.size() > kLongestKeySequence || bytes.front() != '\x1b') return;
    std::u32string sequence;
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) return;
        sequence.push_back(static_cast<char32_t>(byte));
    }
    const bool known = std::any_of(decoder.known.begin(), decoder.known.end(),
                                   [&](const KnownSequence& entry) { return entry.sequence == sequence; });
    if (!known) decoder.known.push_back({std::move(sequence), key});
}

SequenceParse ParseDecoderSequence(const KeyDecoder& decoder, std::u32string_view input, bool settling) {
    const KnownSequence* longest = nullptr;
    bool longer = false;
    for (const KnownSequence& entry : decoder.known) {
        const std::u32string_view sequence = entry.sequence;
        if (input.substr(0, sequence.size()) == sequence) {
            if (longest == nullptr || sequence.size() > longest->sequence.size()) longest = &entry;
        } else if (sequence.substr(0, input.size()) == input) {
            longer = true;
        }
    }
    if (longer && !settling) return Partial();
    const SequenceParse common = ParseKeySequence(input);
    if (longest == nullptr) return common;
    // A common form that goes on past the learnt sequence is the longer key.
    const bool commonLonger = (common.status == SequenceStatus::Partial && !settling) ||
                              (common.status == SequenceStatus::Complete && common.length > longest->sequence.size());
    return commonLonger ? common : Complete(longest->sequence.size(), longest->pair);
}

void SettleKeys(KeyDecoder& decoder, std::vector<KeyPair>& keys) { Drain(decoder, keys, true); }

bool AwaitsMore(const KeyDecoder& decoder) { return !decoder.pending.empty(); }

}  // namespace korvel
