// Menu file text in UTF-8 or code page 437: which a file is, and the
// conversions between them.
#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace korvel {
namespace {

TEST(TextEncoding, Utf8OnlyWhenValidWithAMultiByteSequence) {
    struct Case {
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"", false},
        {"^Plain ASCII^7^", false},                  // nothing to tell: stays code page 437
        {"^Caf\xc3\xa9 Men\xc3\xbc^", true},          // Café Menü
        {"^Caf\x82^", false},                         // code page 437 é
        {"\xe2\x95\x94\xe2\x95\x90", true},           // ╔═
        {"\xf0\x9f\x98\x80", true},                   // four bytes
        {"\xc3\xa9 and \x82", false},                 // mixed: not UTF-8
        {"\xc3", false},                              // cut off at the end
        {"\xc0\xaf", false},                          // overlong slash
        {"\xe0\x80\xaf", false},                      // overlong three bytes
        {"\xed\xa0\x80", false},                      // a UTF-16 surrogate
        {"\xf4\x90\x80\x80", false},                  // past U+10FFFF
        {"\xf5\x80\x80\x80", false},
        {"\x80", false},                              // a lone continuation byte
        {"\xc3\xa9\xff", false},
        {"\xef\xbf\xbf\xf4\x8f\xbf\xbf", true},  // the last of three bytes and of all
        {"\xe2\x28\xa1", false},                  // a third byte that continues nothing
    };
    for (const Case& c : cases) EXPECT_EQ(IsUtf8Text(c.bytes), c.utf8) << c.bytes;
}

TEST(TextEncoding, ASequenceMaySpanBlocks) {
    const std::string text = "Men\xc3\xbc \xe2\x95\x94 \xf0\x9f\x98\x80";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        Utf8Scan scan;
        scan.Feed(std::string_view(text).substr(0, cut));
        scan.Feed(std::string_view(text).substr(cut));
        EXPECT_TRUE(scan.IsUtf8()) << cut;
    }
    Utf8Scan open;
    open.Feed("Men\xc3");
    EXPECT_FALSE(open.IsUtf8());  // a sequence still open at the end
}

// A continuation byte right after a sequence that is already complete
// continues nothing.  After a sequence of each length, behind ASCII of
// every length up to and past a word of eight bytes, fed whole, cut in two
// at every place and byte by byte.
TEST(TextEncoding, AContinuationByteAfterACompleteSequenceIsNotUtf8) {
    const std::string sequences[] = {"\xc3\xa9", "\xe2\x95\x94", "\xf0\x9f\x98\x80"};
    for (const std::string& sequence : sequences)
        for (std::size_t ascii = 0; ascii <= 9; ++ascii)
            for (const char* after : {"", " tail"}) {
                const std::string good = std::string(ascii, 'a') + sequence + after;
                const std::string bad = std::string(ascii, 'a') + sequence + "\x80" + after;
                const std::string what = testing::PrintToString(bad);
                EXPECT_TRUE(IsUtf8Text(good)) << what;
                EXPECT_FALSE(IsUtf8Text(bad)) << what;
                for (std::size_t cut = 0; cut <= bad.size(); ++cut) {
                    Utf8Scan scan;
                    scan.Feed(std::string_view(bad).substr(0, cut));
                    scan.Feed(std::string_view(bad).substr(cut));
                    EXPECT_FALSE(scan.IsUtf8()) << what << " cut at " << cut;
                }
                Utf8Scan bytewise;
                for (const char c : bad) bytewise.Feed(std::string_view(&c, 1));
                EXPECT_FALSE(bytewise.IsUtf8()) << what << " byte by byte";
                EXPECT_EQ(DecodeUtf8(bad), std::nullopt) << what;
            }
}

TEST(TextEncoding, HoldsAUtf8CharacterOfCodePage437) {
    struct Case {
        std::string bytes;
        bool holds;
    };
    const Case cases[] = {
        {"", false},
        {"plain", false},
        {"Caf\xc3\xa9", true},                 // é, valid as a whole
        {"Caf\xc3\xa9 \x82", true},             // é beside code page 437 é
        {"\x82 \xe2\x95\x90", true},           // ═ after a stray byte
        {"\xc9\xcd\xcd\xbb", false},           // ╔══╗: CD BB is U+037B, no code page 437 character
        {"\xc4\xbf", false},                   // ─┐: U+013F
        {"\xe2\x82\xac \x82", false},          // € has no code
        {"\xc3", false},                        // cut short
    };
    for (const Case& c : cases) EXPECT_EQ(HoldsUtf8Cp437Character(c.bytes), c.holds) << testing::PrintToString(c.bytes);
}

TEST(TextEncoding, Utf8ToCodePage437) {
    EXPECT_EQ(Cp437FromUtf8("plain\t^~"), "plain\t^~");
    EXPECT_EQ(Cp437FromUtf8("Caf\xc3\xa9 Men\xc3\xbc"), "Caf\x82 Men\x81");
    EXPECT_EQ(Cp437FromUtf8("\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"), "\xc9\xcd\xbb");  // ╔═╗
    EXPECT_EQ(Cp437FromUtf8("\xe2\x82\xac"), "?");                                   // € has no code
    EXPECT_EQ(Cp437FromUtf8("\xf0\x9f\x98\x80!"), "?!");
    EXPECT_EQ(Cp437FromUtf8("a\xc3"), "a?");                                         // malformed, a byte each
}

TEST(TextEncoding, CodePage437ToUtf8) {
    EXPECT_EQ(Utf8FromCp437("plain ASCII\t~"), "plain ASCII\t~");
    EXPECT_EQ(Utf8FromCp437("\x82t\x82"), "\u00e9t\u00e9");          // é
    EXPECT_EQ(Utf8FromCp437("\xc9\xcd\xbb"), "\u2554\u2550\u2557");  // ╔═╗
    EXPECT_EQ(Utf8FromCp437("\x7f"), "\u2302");                      // ⌂
    EXPECT_EQ(Utf8FromCp437("\xe1\xff"), "\u00df\u00a0");            // ß, 255 the no-break space
}

TEST(TextEncoding, EveryCodeFrom128RoundTrips) {
    for (int code = 128; code < 256; ++code) {
        const std::string one(1, static_cast<char>(code));
        EXPECT_EQ(Cp437FromUtf8(Utf8FromCp437(one)), one) << code;
    }
}

TEST(TextEncoding, DecodesUtf8AndRefusesWhatIsNot) {
    struct Case {
        std::string text;
        std::optional<std::u32string> characters;
    };
    const Case cases[] = {
        {"", U""},
        {"abc", U"abc"},
        {"Caf\xC3\xA9", U"Caf\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9D\x84\x9E", U"\U0001D11E"},
        {"\xEF\xBF\xBF", U"\uFFFF"},
        {"\xC3", std::nullopt},              // cut short
        {"\xE2\x82", std::nullopt},
        {"\x80", std::nullopt},              // a continuation byte alone
        {"\xC0\xAF", std::nullopt},          // overlong
        {"\xE0\x80\xAF", std::nullopt},
        {"\xED\xA0\x80", std::nullopt},      // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt},  // beyond U+10FFFF
        {"\xE2\x28\xA1", std::nullopt},
        {"\xFF", std::nullopt},
        {"Caf\xE9", std::nullopt},           // Latin-1
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.characters) << c.text;
}

}  // namespace
}  // namespace korvel
