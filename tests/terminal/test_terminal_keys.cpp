// The terminal host's key decoder: what terminals send, fed as strings,
// and the BIOS pairs that come out.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/terminal_keys.h"

namespace korvel {
namespace {

// Each pair becomes "{ascii,scan}" in decimal, run together, so Up and q read "{0,72}{113,16}" and
// no keys give an empty string. The tests compare these strings, so a failed check prints the
// pairs themselves. std::to_string matters here because a std::uint8_t appended directly would go
// in as a character.
std::string Show(const std::vector<KeyPair>& keys) {
    std::string text;
    for (const KeyPair& key : keys) text += "{" + std::to_string(key.ascii) + "," + std::to_string(key.scan) + "}";
    return text;
}

std::string Show(KeyPair key) { return Show(std::vector<KeyPair>{key}); }

// Keeps escape sequences readable in failure messages. Characters other than ESC are cut to one
// byte, which loses nothing for the ASCII sequences the tests pass in.
std::string Printable(std::u32string_view input) {
    std::string text;
    for (char32_t c : input) text += c == 0x1B ? std::string("ESC") : std::string(1, static_cast<char>(c));
    return text;
}

// Feeds the characters one by one.
std::vector<KeyPair> Feed(KeyDecoder& decoder, std::u32string_view input) {
    std::vector<KeyPair> keys;
    // DecodeCharacter appends the keys that are complete and keeps an unfinished sequence in the
    // decoder. What Feed returns is therefore only what could be decided without waiting.
    for (char32_t c : input) DecodeCharacter(decoder, c, keys);
    return keys;
}

// SettleKeys stands in for the escape delay running out, so its keys come after those Feed
// completed. The decoder belongs to the caller, which lets a test teach it sequences first and use
// it for several inputs.
std::vector<KeyPair> FeedAndSettleWith(KeyDecoder& decoder, std::u32string_view input) {
    std::vector<KeyPair> keys = Feed(decoder, input);
    SettleKeys(decoder, keys);
    return keys;
}

// A fresh decoder for each input, so that neither a pending sequence nor a learnt one carries over
// from the case before.
std::vector<KeyPair> FeedAndSettle(std::u32string_view input) {
    KeyDecoder decoder;
    return FeedAndSettleWith(decoder, input);
}

// Keys without a character have ASCII 0 and are told apart by the scan code alone.
constexpr KeyPair Ext(std::uint8_t scan) { return {0, scan}; }

TEST(KeyDecoder, SequencesTheTerminalDescriptionMisses) {
    struct Case {
        std::u32string input;
        KeyPair key;
    };
    // The number after the semicolon is the modifier: ESC [ D is Left, 75, and ESC [ 1;5 D is
    // Ctrl+Left, 115, while Shift+Up keeps Up's 72. Some literals are split, as in "\x1b" "A",
    // because a hex escape takes in every hex digit that follows and would otherwise read the A or
    // the 1 as part of the number.
    const Case cases[] = {
        // xterm cursor keys, normal and application mode, and with modifiers.
        {U"\x1b[A", Ext(72)}, {U"\x1b[B", Ext(80)}, {U"\x1b[C", Ext(77)}, {U"\x1b[D", Ext(75)},
        {U"\x1bOA", Ext(72)}, {U"\x1bOD", Ext(75)}, {U"\x1b[H", Ext(71)}, {U"\x1b[F", Ext(79)},
        {U"\x1bOH", Ext(71)}, {U"\x1bOF", Ext(79)},
        {U"\x1b[1;5D", Ext(115)}, {U"\x1b[1;5C", Ext(116)}, {U"\x1b[1;5F", Ext(117)},
        {U"\x1b[1;2A", Ext(72)}, {U"\x1b[1;3A", Ext(152)}, {U"\x1b[1;7D", Ext(115)},
        {U"\x1b[1;5H", Ext(119)},
        // VT220 editing keys, also with a modifier parameter.
        {U"\x1b[1~", Ext(71)}, {U"\x1b[2~", Ext(82)}, {U"\x1b[3~", Ext(83)}, {U"\x1b[4~", Ext(79)},
        {U"\x1b[5~", Ext(73)}, {U"\x1b[6~", Ext(81)}, {U"\x1b[7~", Ext(71)}, {U"\x1b[8~", Ext(79)},
        {U"\x1b[4;5~", Ext(117)}, {U"\x1b[3;5~", Ext(147)},
        // Function keys: SS3, VT220 numbers (11 to 14 for F1 to F4 too), the Linux console.
        {U"\x1bOP", Ext(59)}, {U"\x1bOQ", Ext(60)}, {U"\x1bOR", Ext(61)}, {U"\x1bOS", Ext(62)},
        {U"\x1b[11~", Ext(59)}, {U"\x1b[12~", Ext(60)}, {U"\x1b[13~", Ext(61)}, {U"\x1b[14~", Ext(62)},
        {U"\x1b[15~", Ext(63)}, {U"\x1b[17~", Ext(64)}, {U"\x1b[21~", Ext(68)}, {U"\x1b[24~", Ext(134)},
        {U"\x1b[[A", Ext(59)}, {U"\x1b[[B", Ext(60)}, {U"\x1b[[C", Ext(61)}, {U"\x1b[[D", Ext(62)},
        {U"\x1b[[E", Ext(63)},
        {U"\x1b[1;2P", Ext(84)}, {U"\x1b[1;5P", Ext(94)}, {U"\x1bO5P", Ext(94)}, {U"\x1b[11;3~", Ext(104)},
        // rxvt: modifiers in the final character.
        {U"\x1b[11^", Ext(94)}, {U"\x1b[2$", Ext(82)}, {U"\x1b[a", Ext(72)}, {U"\x1bOd", Ext(115)},
        // Shift+Tab, Alt with letters and digits, the application keypad.
        {U"\x1b[Z", Ext(15)}, {U"\x1bx", Ext(45)}, {U"\x1b" "A", Ext(30)}, {U"\x1b" "1", Ext(120)},
        {U"\x1b=", Ext(131)}, {U"\x1bOM", {13, 28}}, {U"\x1bOp", {'0', 82}}, {U"\x1bOk", {'+', 78}},
    };
    for (const Case& c : cases) {
        const std::vector<KeyPair> keys = FeedAndSettle(c.input);
        // One sequence must give exactly one key. The check is an ASSERT because keys[0] below may
        // not be read from an empty vector.
        ASSERT_EQ(keys.size(), 1u) << Printable(c.input) << " gave " << Show(keys);
        EXPECT_EQ(Show(keys[0]), Show(c.key)) << Printable(c.input) << " gave " << Show(keys);
    }
}

TEST(KeyDecoder, SequencesNoKeySendsAreSwallowed) {
    // Device reports, focus events, paste brackets: none is a key, and none
    // leaks its characters as typed keys.
    for (std::u32string input : {U"\x1b[?1;2c", U"\x1b[I", U"\x1b[O", U"\x1b[200~", U"\x1b[99~", U"\x1b[1;5X",
                                 U"\x1b[ q"}) {
        // Settling is what gives this check its force: a sequence still pending would be typed out
        // character by character here, so an empty result means that it was recognised to its end
        // and dropped.
        const std::vector<KeyPair> keys = FeedAndSettle(input);
        EXPECT_TRUE(keys.empty()) << Printable(input) << " gave " << Show(keys);
    }
}

// ESC alone may be the Esc key or the start of a sequence. The decoder gives nothing and reports
// that it awaits more until SettleKeys decides for the key, {27,1}.
TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
    KeyDecoder decoder;
    std::vector<KeyPair> keys = Feed(decoder, U"\x1b");
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(AwaitsMore(decoder));
    SettleKeys(decoder, keys);
    EXPECT_EQ(Show(keys), Show({{27, 1}}));
    EXPECT_FALSE(AwaitsMore(decoder));
}

TEST(KeyDecoder, UnfinishedSequencesAreTypedWhenTheDelayRunsOut) {
    struct Case {
        std::u32string input;
        std::vector<KeyPair> keys;
    };
    // What no longer can become a sequence comes out as the keys typed: ESC [ 1 ; gives four
    // pairs. In ESC ESC [ A the first ESC is a key of its own and the rest still decodes as Up.
    // ESC with O or a space gives two keys, not one Alt key.
    const Case cases[] = {
        {U"\x1b[", {{27, 1}, {'[', 26}}},
        {U"\x1b[1;", {{27, 1}, {'[', 26}, {'1', 2}, {';', 39}}},
        {U"\x1bO", {{27, 1}, {'O', 24}}},
        {U"\x1b\x1b", {{27, 1}, {27, 1}}},
        {U"\x1b\x1b[A", {{27, 1}, Ext(72)}},
        {U"\x1b ", {{27, 1}, {' ', 57}}},
        {U"\x1b[[", {{27, 1}, {'[', 26}, {'[', 26}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Show(FeedAndSettle(c.input)), Show(c.keys)) << Printable(c.input);
}

TEST(KeyDecoder, SequencesSplitAcrossReadsAndRunTogether) {
    KeyDecoder decoder;
    // The decoder holds ESC [ 1 between the calls, and ;5D then completes it as Ctrl+Left, 115. If
    // the state were lost between reads, the second part would come out as typed characters.
    EXPECT_TRUE(Feed(decoder, U"\x1b[1").empty());
    EXPECT_TRUE(AwaitsMore(decoder));
    EXPECT_EQ(Show(Feed(decoder, U";5D")), Show({Ext(115)}));
    EXPECT_FALSE(AwaitsMore(decoder));
    // No settling is needed between keys here, since each sequence ends at its own last character.
    // The q right after ESC [ B is an ordinary key again, and ESC [ [ A has to run one character
    // past the second bracket.
    EXPECT_EQ(Show(Feed(decoder, U"\x1b[A\x1b[Bq\x1b[[A")), Show({Ext(72), Ext(80), {'q', 16}, Ext(59)}));
}

TEST(KeyDecoder, CharactersAsTheBiosReportsThem) {
    struct Case {
        char32_t c;
        KeyPair key;
    };
    // The scan code names the key and the ASCII code what it typed: 'a' and 'A' share scan 30, and
    // so does Ctrl+A, {1,30}. Both 0x7F and 0x08 are Backspace, {8,14}. ß and β share code 225, as
    // code page 437 has one glyph for the two.
    const Case cases[] = {
        {U'a', {'a', 30}},   {U'A', {'A', 30}},  {U'z', {'z', 44}},   {U'1', {'1', 2}},     {U'0', {'0', 11}},
        {U'!', {'!', 2}},    {U' ', {' ', 57}},  {U'~', {'~', 41}},   {U'\\', {'\\', 43}},  {U'/', {'/', 53}},
        {U'\r', {13, 28}},   {U'\t', {9, 15}},   {0x7F, {8, 14}},     {0x08, {8, 14}},
        {0x01, {1, 30}},     {0x03, {3, 46}},    {0x11, {17, 16}},    {0x1A, {26, 44}},     {0x1C, {28, 43}},
        {0x0A, {10, 36}},    {0x00, {0, 3}},
        // Unicode typed: its code page 437 code, without a scan code.
        {U'é', {130, 0}},    {U'Ç', {128, 0}},   {U'£', {156, 0}},    {U'░', {176, 0}},     {U'ß', {225, 0}},
        {U'β', {225, 0}},    {U'α', {224, 0}},   {U'\u00A0', {255, 0}},
    };
    for (const Case& c : cases) {
        const auto key = CharacterKeyPair(c.c);
        ASSERT_TRUE(key.has_value()) << static_cast<unsigned>(c.c);
        EXPECT_EQ(Show(*key), Show(c.key)) << static_cast<unsigned>(c.c);
    }
}

TEST(KeyDecoder, UnicodeWithoutACodeIsNotDelivered) {
    // 0x9B is a control character in Unicode, so it must not slip through as code 155 of code page
    // 437. The others have no code there at all, and the decoder drops them without leaving a
    // substitute.
    for (char32_t c : {U'€', U'\u4E00', U'\U0001F600', U'ő', char32_t{0x9B}}) {
        EXPECT_FALSE(CharacterKeyPair(c).has_value()) << static_cast<unsigned>(c);
        KeyDecoder decoder;
        EXPECT_TRUE(Feed(decoder, std::u32string(1, c)).empty());
    }
}

TEST(KeyDecoder, DescriptionKeyCapabilities) {
    struct Case {
        const char* capability;
        KeyPair key;
    };
    // Shifted names without a key pair of their own fall back to the plain key, so kLFT gives
    // Left's 75, while kLFT5 carries the Ctrl modifier and gives 115. The keypad corners ka1 and
    // kc3 read as Home and PgDn.
    const Case cases[] = {
        {"kcuu1", Ext(72)}, {"kcud1", Ext(80)}, {"kcub1", Ext(75)}, {"kcuf1", Ext(77)}, {"khome", Ext(71)},
        {"kend", Ext(79)},  {"kpp", Ext(73)},   {"knp", Ext(81)},   {"kich1", Ext(82)}, {"kdch1", Ext(83)},
        {"kf1", Ext(59)},   {"kf4", Ext(62)},   {"kf10", Ext(68)},  {"kf12", Ext(134)}, {"kbs", {8, 14}},
        {"kent", {13, 28}}, {"kcbt", Ext(15)},  {"kLFT", Ext(75)},  {"ka1", Ext(71)},   {"kc3", Ext(81)},
        {"kLFT5", Ext(115)},
    };
    for (const Case& c : cases) {
        const auto key = DescriptionKeyPair(c.capability);
        ASSERT_TRUE(key.has_value()) << c.capability;
        EXPECT_EQ(Show(*key), Show(c.key)) << c.capability;
    }
    // Names that stand for no key the BIOS pairs cover, among them cup, which is an output
    // capability, get no pair rather than a default one.
    for (const char* name : {"kmous", "kf20", "cup", ""}) EXPECT_FALSE(DescriptionKeyPair(name).has_value()) << name;
    // Every name listed is one the table answers.
    for (const std::string& name : DescriptionKeyNames()) EXPECT_TRUE(DescriptionKeyPair(name).has_value()) << name;
}

TEST(KeyDecoder, LearntSequencesWinOverTheCommonForms) {
    KeyDecoder decoder;
    // A VT52's cursor keys, which would otherwise read as Alt with a letter.
    LearnSequence(decoder, "\x1b" "A", Ext(72));
    LearnSequence(decoder, "\x1b" "A", Ext(80));  // the first one learnt stays
    // A function key longer than any common form knows, and one that is a
    // common form's prefix.
    LearnSequence(decoder, "\x1b[[[9", Ext(59));
    LearnSequence(decoder, "\x1b[2", Ext(60));
    // Not learnt: no ESC, non-ASCII, too long.
    LearnSequence(decoder, "\x7f", Ext(71));
    LearnSequence(decoder, "\x1b\xc3\xa9", Ext(71));
    // One ESC and kLongestKeySequence digits make a sequence one character over the limit.
    LearnSequence(decoder, "\x1b" + std::string(kLongestKeySequence, '1'), Ext(71));
    // Only ESC A, ESC [[[9 and ESC [2 are kept. The repeated ESC A and the three refused calls add
    // nothing.
    EXPECT_EQ(decoder.known.size(), 3u);
    // ESC A now gives the learnt Up, 72, instead of Alt+A, 30. ESC B was not learnt and still
    // reads as Alt+B, 48.
    std::vector<KeyPair> keys = Feed(decoder, U"\x1b" "A\x1b" "B");
    SettleKeys(decoder, keys);
    EXPECT_EQ(Show(keys), Show({Ext(72), Ext(48)}));
    EXPECT_EQ(Show(FeedAndSettleWith(decoder, U"\x1b[[[9")), Show({Ext(59)}));
    // A learnt prefix waits for the longer forms and is itself when nothing follows.
    EXPECT_EQ(Show(FeedAndSettleWith(decoder, U"\x1b[2~")), Show({Ext(82)}));
    EXPECT_EQ(Show(FeedAndSettleWith(decoder, U"\x1b[2")), Show({Ext(60)}));
    // ESC [[ begins the learnt ESC [[[9 but is not learnt itself, so when nothing follows it is
    // typed out as three keys.
    EXPECT_EQ(Show(FeedAndSettleWith(decoder, U"\x1b[[")), Show({{27, 1}, {'[', 26}, {'[', 26}}));
}

TEST(KeyDecoder, BytesInTheLocalesCharacterSet) {
    // DecodeBytes reads characters in the current LC_CTYPE locale, so the UTF-8 bytes below need a
    // UTF-8 one.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    KeyDecoder decoder;
    std::vector<KeyPair> keys;
    // é (130 in code page 437) cut between two reads, a box line, a key
    // sequence, and a byte that starts no character.
    DecodeBytes(decoder, "a\xc3", keys);
    EXPECT_EQ(Show(keys), Show({{'a', 30}}));
    DecodeBytes(decoder, "\xa9\xe2\x94\x80\x1b[B\xffz", keys);
    EXPECT_EQ(Show(keys), Show({{'a', 30}, {130, 0}, {196, 0}, Ext(80), {'z', 44}}));
    EXPECT_FALSE(AwaitsMore(decoder));
    // An SGR mouse report is no key, whole or split.
    keys.clear();
    DecodeBytes(decoder, "\x1b[<0;12;5M\x1b[<0;1", keys);
    EXPECT_TRUE(AwaitsMore(decoder));
    // The cut falls inside the column number 12. The rest of the report must finish the held part,
    // or "2;5m" would be delivered as typed keys.
    DecodeBytes(decoder, "2;5m", keys);
    EXPECT_TRUE(keys.empty()) << Show(keys);
    EXPECT_FALSE(AwaitsMore(decoder));
    // The locale is shared by the whole process, so later tests need it back. The checks above are
    // EXPECTs, so a failing one still reaches this line.
    std::setlocale(LC_CTYPE, "C");
}

TEST(KeyDecoder, ExtendedTerminfoNames) {
    struct Case {
        const char* name;
        KeyPair key;
    };
    // The digit at the end is xterm's modifier parameter: kUP3 is Up with 3, Alt, hence 152, and
    // kDN2 is Down with Shift, which keeps 80.
    const Case cases[] = {{"kLFT5", Ext(115)}, {"kRIT5", Ext(116)}, {"kEND5", Ext(117)}, {"kUP3", Ext(152)},
                          {"kHOM5", Ext(119)}, {"kDN2", Ext(80)},   {"kNXT5", Ext(118)}, {"kDC5", Ext(147)}};
    for (const Case& c : cases) {
        const auto key = TerminfoNameKeyPair(c.name);
        ASSERT_TRUE(key.has_value()) << c.name;
        EXPECT_EQ(Show(*key), Show(c.key)) << c.name;
    }
    // A name needs the k, a known key and exactly one modifier digit: kLFT has none and kLFT55 has
    // two. kBEG3 fails because Begin with Alt has no pair.
    for (const char* name : {"kLFT", "kDN", "kxIN", "kLFT55", "LFT5", "k5", "kBEG3", ""})
        EXPECT_FALSE(TerminfoNameKeyPair(name).has_value()) << name;
}

TEST(KeyDecoder, ModifierParameters) {
    // The parameter is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4. With several held, Ctrl wins
    // over Alt and Alt over Shift: 4 is 1 + 3, Shift and Alt, and gives Alt; 7 is 1 + 6, Alt and
    // Ctrl, and gives Ctrl. Values outside 1 to 8 count as no modifier.
    const std::pair<int, KeyModifier> cases[] = {
        {1, KeyModifier::None}, {2, KeyModifier::Shift}, {3, KeyModifier::Alt},  {4, KeyModifier::Alt},
        {5, KeyModifier::Ctrl}, {6, KeyModifier::Ctrl},  {7, KeyModifier::Ctrl}, {8, KeyModifier::Ctrl},
        {0, KeyModifier::None}, {9, KeyModifier::None}};
    for (const auto& [parameter, modifier] : cases) EXPECT_EQ(ModifierOfParameter(parameter), modifier) << parameter;
    EXPECT_FALSE(ExtendedKeyPair(ExtendedKey::Begin, KeyModifier::Alt).has_value());
}

}  // namespace
}  // namespace korvel
