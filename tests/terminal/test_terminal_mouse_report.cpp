// The parser of the terminal's mouse reports, fed as strings: complete
// reports and what they say, beginnings that wait for more, and what is
// no report of the mouse.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/terminal_keys.h"
#include "platform/terminal_mouse_report.h"

namespace korvel {
namespace {

std::string Printable(std::u32string_view input) {
    std::string text;
    for (char32_t c : input) text += c == 0x1B ? std::string("ESC") : std::string(1, static_cast<char>(c));
    return text;
}

MouseReport Report(MouseAction action, int button, int row, int column, bool shift = false, bool alt = false,
                   bool ctrl = false) {
    return {action, button, row, column, shift, alt, ctrl};
}

TEST(MouseReport, CompleteReportsSayWhatWasDoneWhere) {
    struct Case {
        std::u32string input;
        MouseReport report;
    };
    using A = MouseAction;
    const Case cases[] = {
        {U"\x1b[<0;12;5M", Report(A::Press, 0, 4, 11)},
        {U"\x1b[<0;12;5m", Report(A::Release, 0, 4, 11)},
        {U"\x1b[<1;1;1M", Report(A::Press, 1, 0, 0)},
        {U"\x1b[<2;80;25M", Report(A::Press, 2, 24, 79)},
        {U"\x1b[<2;80;25m", Report(A::Release, 2, 24, 79)},
        {U"\x1b[<64;3;9M", Report(A::WheelUp, 0, 8, 2)},
        {U"\x1b[<65;3;9M", Report(A::WheelDown, 0, 8, 2)},
        {U"\x1b[<66;3;9M", Report(A::Other, 0, 8, 2)},  // sideways
        {U"\x1b[<67;3;9M", Report(A::Other, 0, 8, 2)},
        {U"\x1b[<128;3;9M", Report(A::Other, 0, 8, 2)},  // button 8
        {U"\x1b[<32;4;4M", Report(A::Motion, 0, 3, 3)},
        {U"\x1b[<35;4;4M", Report(A::Motion, -1, 3, 3)},
        // Modifiers in the bits, the button still told apart.
        {U"\x1b[<4;2;2M", Report(A::Press, 0, 1, 1, true)},
        {U"\x1b[<8;2;2M", Report(A::Press, 0, 1, 1, false, true)},
        {U"\x1b[<16;2;2M", Report(A::Press, 0, 1, 1, false, false, true)},
        {U"\x1b[<18;2;2m", Report(A::Release, 2, 1, 1, false, false, true)},
        {U"\x1b[<81;2;2M", Report(A::WheelDown, 0, 1, 1, false, false, true)},
        // Cells beyond any terminal stay large numbers.
        {U"\x1b[<0;123456;7M", Report(A::Press, 0, 6, 9998)},
        // The older form: 32 + the button, the column and the row.
        {U"\x1b[M ,%", Report(A::Press, 0, 4, 11)},
        {U"\x1b[M\"p9", Report(A::Press, 2, 24, 79)},
        {U"\x1b[M#,%", Report(A::Release, -1, 4, 11)},
        {U"\x1b[Ma!!", Report(A::WheelDown, 0, 0, 0)},
        {U"\x1b[M0!!", Report(A::Press, 0, 0, 0, false, false, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.input));
        const MouseReportParse parse = ParseMouseReport(c.input + U"x");  // what follows is not taken
        EXPECT_EQ(parse.status, SequenceStatus::Complete);
        EXPECT_EQ(parse.length, c.input.size());
        ASSERT_TRUE(parse.report.has_value());
        EXPECT_EQ(*parse.report, c.report);
    }
}

TEST(MouseReport, ReportsThatCannotBeReadAreStillWhole) {
    for (const std::u32string input :
         {U"\x1b[<0;5M", U"\x1b[<0;5;5;5M", U"\x1b[<;5;5M", U"\x1b[<0;;5M", U"\x1b[<0;0;5M", U"\x1b[<0;5;0m",
          U"\x1b[<M", U"\x1b[M  !", U"\x1b[M !  "}) {
        SCOPED_TRACE(Printable(input));
        const MouseReportParse parse = ParseMouseReport(input);
        EXPECT_EQ(parse.status, SequenceStatus::Complete);
        EXPECT_EQ(parse.length, input.find(U'M') == 2 ? 6u : input.size());
        EXPECT_FALSE(parse.report.has_value());
    }
}

TEST(MouseReport, BeginningsWaitAndOtherSequencesAreNotMine) {
    for (const std::u32string input :
         {U"\x1b", U"\x1b[", U"\x1b[<", U"\x1b[<0", U"\x1b[<0;12", U"\x1b[<0;12;", U"\x1b[<0;12;5", U"\x1b[M",
          U"\x1b[M ", U"\x1b[M ,"}) {
        SCOPED_TRACE(Printable(input));
        EXPECT_EQ(ParseMouseReport(input).status, SequenceStatus::Partial);
    }
    for (const std::u32string input :
         {U"", U"a", U"\x1b[A", U"\x1bOP", U"\x1b[1;5D", U"\x1b[<0;1x", U"\x1b[<0;1;2~", U"\x1b[M\x01" "ab",
          U"\x1b[<00000000000000000000"}) {
        SCOPED_TRACE(Printable(input));
        EXPECT_EQ(ParseMouseReport(input).status, SequenceStatus::NotMine);
    }
}

// The parser waits for the end of a report only as long as the longest
// report it reads could still come: 19 characters (three fields of four
// digits and one more digit, leading zeros counted).  A beginning one
// character short of that waits; one that is as long, or longer, without its
// end can no more become a report.
TEST(MouseReport, AnUnfinishedReportWaitsUpToTheLongestReportAndNoLonger) {
    const std::u32string shortOfLongest = U"\x1b[<0000;0010;00050";  // 18 characters
    ASSERT_EQ(shortOfLongest.size(), 18u);
    EXPECT_EQ(ParseMouseReport(shortOfLongest).status, SequenceStatus::Partial);

    const MouseReportParse longest = ParseMouseReport(shortOfLongest + U"M");
    EXPECT_EQ(longest.status, SequenceStatus::Complete);
    EXPECT_EQ(longest.length, 19u);
    ASSERT_TRUE(longest.report.has_value());
    EXPECT_EQ(*longest.report, Report(MouseAction::Press, 0, 49, 9));

    for (const std::u32string& input : {shortOfLongest + U"0", shortOfLongest + U"00"}) {
        SCOPED_TRACE(input.size());
        EXPECT_EQ(ParseMouseReport(input).status, SequenceStatus::NotMine);
    }
}

// Through the key decoder: reports come apart from the keys around them,
// whichever way the characters are split, and none becomes a key.
TEST(MouseReport, TheKeyDecoderSetsReportsApartFromKeys) {
    const std::u32string input = U"a\x1b[<0;12;5M\x1b[A\x1b[<0;12;5mb\x1b[<65;1;1M\x1b[M ,%c";
    for (std::size_t split = 0; split <= input.size(); ++split) {
        SCOPED_TRACE(split);
        KeyDecoder decoder;
        std::vector<KeyPair> keys;
        for (char32_t c : input.substr(0, split)) DecodeCharacter(decoder, c, keys);
        for (char32_t c : input.substr(split)) DecodeCharacter(decoder, c, keys);
        EXPECT_FALSE(AwaitsMore(decoder));
        ASSERT_EQ(keys.size(), 4u);
        EXPECT_EQ(keys[0].ascii, 'a');
        EXPECT_EQ(keys[1].scan, 72);
        EXPECT_EQ(keys[2].ascii, 'b');
        EXPECT_EQ(keys[3].ascii, 'c');
        ASSERT_EQ(decoder.mouseReports.size(), 4u);
        EXPECT_EQ(decoder.mouseReports[0], Report(MouseAction::Press, 0, 4, 11));
        EXPECT_EQ(decoder.mouseReports[1], Report(MouseAction::Release, 0, 4, 11));
        EXPECT_EQ(decoder.mouseReports[2], Report(MouseAction::WheelDown, 0, 0, 0));
        EXPECT_EQ(decoder.mouseReports[3], Report(MouseAction::Press, 0, 4, 11));
    }
}

// The older form's values are bytes: beyond column 95 they are past 0x7F,
// which in a UTF-8 locale are no characters.  Clicks on columns 100 and
// 200 (from 1) of a wide terminal, then Down and a character of the
// locale, read in two blocks split anywhere.
TEST(MouseReport, OlderFormValuesAreRawBytes) {
    const std::string input = std::string("\x1b[M \x84\x25") + "\x1b[M\x23\xe8\x2a" + "\x1b[B" + "\xc3\xa9";
    for (const char* locale : {"C.UTF-8", "C"}) {
        ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
        for (std::size_t split = 0; split <= input.size(); ++split) {
            SCOPED_TRACE(std::string(locale) + " split at " + std::to_string(split));
            KeyDecoder decoder;
            std::vector<KeyPair> keys;
            DecodeBytes(decoder, std::string_view(input).substr(0, split), keys);
            DecodeBytes(decoder, std::string_view(input).substr(split), keys);
            ASSERT_EQ(decoder.mouseReports.size(), 2u);
            EXPECT_EQ(decoder.mouseReports[0], Report(MouseAction::Press, 0, 4, 99));
            EXPECT_EQ(decoder.mouseReports[1], Report(MouseAction::Release, -1, 9, 199));
            ASSERT_GE(keys.size(), 1u);
            EXPECT_EQ(keys[0].scan, 80) << "Down";
            if (std::string(locale) == "C.UTF-8") {
                ASSERT_EQ(keys.size(), 2u);
                EXPECT_EQ(keys[1].ascii, 0x82) << "e acute, code page 437's 82h";
            }
        }
    }
    std::setlocale(LC_CTYPE, "C");
}

// A report cut short by the Esc delay is typed as it came, as any other
// unfinished sequence is.
TEST(MouseReport, AnUnfinishedReportSettlesAsTyped) {
    KeyDecoder decoder;
    std::vector<KeyPair> keys;
    for (char32_t c : std::u32string(U"\x1b[<0;1")) DecodeCharacter(decoder, c, keys);
    EXPECT_TRUE(AwaitsMore(decoder));
    SettleKeys(decoder, keys);
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[0].ascii, 27);
    EXPECT_TRUE(decoder.mouseReports.empty());
}

}  // namespace
}  // namespace korvel
