// Terminfo delays as the terminal host writes them: the bytes that reach
// the terminal for each kind of delay, line and description.
#include <gtest/gtest.h>

#include <termios.h>

#include <string>
#include <vector>

#include "platform/terminal_output.h"

namespace korvel {
namespace {

// A serial line with no flow control, padding from 1200 baud up.
constexpr PaddingRules kSerial{9600, 1200, false, false, '\0'};

// Each call starts with an empty output, so the delays of one case never count against the time
// limit of the next. The defaults are what most cases need: one line affected and no special claim
// on the delay.
std::string Padded(std::string_view capability, const PaddingRules& rules, int lines = 1,
                   DelayUse use = DelayUse::Normal) {
    TerminalOutput out;
    AppendPadded(out, capability, rules, lines, use);
    // Only rules that give a pad character fit this helper: with noPadCharacter set the delay
    // would land in pauses, which the returned bytes cannot show.
    EXPECT_TRUE(out.pauses.empty()) << "a pad character is given: no pauses";
    return out.bytes;
}

// Built by count, because a string made from a literal would end at its first NUL.
std::string Nuls(std::size_t count) { return std::string(count, '\0'); }

TEST(TerminalPadding, DelaysBecomePadCharactersOrNothing) {
    // With xon/xoff the terminal can stop the line itself, so a plain delay is dropped; the / in
    // $<100/> keeps it, and 100 ms / 0.9375 ms gives 106 pads.
    PaddingRules xon = kSerial;
    xon.xonXoff = true;
    PaddingRules slow = kSerial;
    slow.baud = 300;
    PaddingRules fast = kSerial;
    fast.baud = 38400;
    PaddingRules noBaudRate = kSerial;
    noBaudRate.paddingBaudRate = 0;
    // The lowest rate that pads is itself included. At 1200 baud a character takes 9 / 1200 s =
    // 7.5 ms, so 50 ms holds 6 whole ones.
    PaddingRules atPb = kSerial;
    atPb.baud = atPb.paddingBaudRate;
    PaddingRules deletes = kSerial;
    deletes.padCharacter = '\x7f';
    struct Case {
        const char* what;
        // What stands between $< and > decides its fate: digits, points, * and / that form no
        // proper number are removed as a broken delay, while $<x> is ordinary text and stays.
        std::string capability;
        PaddingRules rules;
        // Multiplies only a delay marked *, and the 100 ms limit applies to the product: 5 ms for
        // 21 lines is 105 ms and is dropped, though 5 ms alone would pass.
        int lines;
        // Pads are rounded down to whole characters: 50 ms / 0.9375 ms = 53.3 gives 53, and 0.5 ms
        // gives none.
        std::string bytes;
    };
    // 9600 baud sends a character (9 bits as tputs counts) in 0.9375 ms.
    const Case cases[] = {
        {"no delay", "\x1b[H", kSerial, 1, "\x1b[H"},
        {"5 ms at 9600", "\x1b[%i;H$<5>", kSerial, 1, "\x1b[%i;H" + Nuls(5)},
        {"tenths", "A$<2.5>B", kSerial, 1, "A" + Nuls(2) + "B"},
        {"more than one place", "$<1>x$<50>", kSerial, 1, Nuls(1) + "x" + Nuls(53)},
        {"proportional", "\x1b[L$<2*>", kSerial, 10, "\x1b[L" + Nuls(21)},
        {"proportional, mandatory", "$<2*/>", kSerial, 3, Nuls(6)},
        {"38400 baud", "$<5>", fast, 1, Nuls(21)},
        {"xon: dropped", "\x1b[J$<50>", xon, 1, "\x1b[J"},
        {"below pb: dropped", "\x1b[J$<50>", slow, 1, "\x1b[J"},
        {"exactly pb: padded", "\x1b[J$<50>", atPb, 1, "\x1b[J" + Nuls(6)},
        {"no pb: padded", "$<5>", noBaudRate, 1, Nuls(5)},
        {"mandatory despite xon", "\x1b[?5h$<100/>\x1b[?5l", xon, 1, "\x1b[?5h" + Nuls(106) + "\x1b[?5l"},
        {"the pad character", "$<3>", deletes, 1, std::string(3, '\x7f')},
        {"too short for a character", "$<0.5>", kSerial, 1, ""},
        {"malformed: dropped", "a$<1.2.3>b$<*>c$<>d$</5>e", kSerial, 1, "abcde"},
        {"no delay: kept", "$<x>$", kSerial, 1, "$<x>$"},
        {"unclosed: kept", "a$<5", kSerial, 1, "a$<5"},
        {"100 ms: padded", "$<100>", kSerial, 1, Nuls(106)},
        {"longer: dropped", "a$<100.1>b", kSerial, 1, "ab"},
        {"proportional beyond 100 ms: dropped", "$<5*>", kSerial, 21, ""},
        {"absurd: dropped", "$<99999999>", kSerial, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Padded(c.capability, c.rules, c.lines), c.bytes) << c.what;
}

TEST(TerminalPadding, TheBellsDelayIsAlwaysHonoured) {
    PaddingRules xon = kSerial;
    xon.xonXoff = true;
    // The same string under the same rules is sent twice, so only DelayUse::Always can account for
    // the ten pads.
    EXPECT_EQ(Padded("\a$<10>", xon, 1, DelayUse::Always), "\a" + Nuls(10));
    EXPECT_EQ(Padded("\a$<10>", xon), "\a");
}

TEST(TerminalPadding, NoPadCharacterMeansAPause) {
    PaddingRules npc = kSerial;
    npc.noPadCharacter = true;
    TerminalOutput out;
    // Two lines are affected, so the starred 1.5 ms becomes 3 ms, or 3000 microseconds.
    AppendPadded(out, "\x1b[H$<5>\x1b[J$<1.5*>", npc, 2);
    EXPECT_EQ(out.bytes, "\x1b[H\x1b[J");
    ASSERT_EQ(out.pauses.size(), 2u);
    // A pause's place is an offset into the bytes without their delays: 3 follows the first
    // three-byte sequence, 6 the second.
    EXPECT_EQ(out.pauses[0].at, 3u);
    EXPECT_EQ(out.pauses[0].wait.count(), 5000);
    EXPECT_EQ(out.pauses[1].at, 6u);
    EXPECT_EQ(out.pauses[1].wait.count(), 3000);
}

// The delays of one write take at most 250 ms, whatever the description
// asks: a delay that would go past that is dropped, one that fits still
// counts, and the next write starts afresh.
TEST(TerminalPadding, OneWritesDelaysAreBounded) {
    PaddingRules npc = kSerial;
    npc.noPadCharacter = true;
    std::string twoHundredSeconds;
    // Each of these is mandatory, so it is its length that drops it and not the line's rules.
    for (int i = 0; i < 200; ++i) twoHundredSeconds += "$<1000/>";
    struct Case {
        const char* what;
        std::vector<std::string> capabilities;
        std::string bytes;
        std::vector<long> pausesMs;
    };
    const Case cases[] = {
        {"200 x a second, mandatory", {"\x1b[1;1H" + twoHundredSeconds}, "\x1b[1;1H", {}},
        {"three of 100 ms", {"a$<100/>", "b$<100/>", "c$<100/>"}, "abc", {100, 100}},
        {"one that fits after one that did not", {"$<100/>", "$<100/>", "$<80/>", "$<50/>"}, "", {100, 100, 50}},
        {"many short ones", {"$<5>$<5>$<5>$<5>$<5>"}, "", {5, 5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        TerminalOutput out;
        // The capabilities of a case share one output, since the 250 ms are counted over all that
        // is appended to it. In the third case 100 + 100 leaves 50: the 80 is dropped, and the 50
        // still fits exactly.
        for (const std::string& capability : c.capabilities) AppendPadded(out, capability, npc);
        EXPECT_EQ(out.bytes, c.bytes) << c.what;
        std::vector<long> pausesMs;
        for (const OutputPause& pause : out.pauses) pausesMs.push_back(static_cast<long>(pause.wait.count() / 1000));
        EXPECT_EQ(pausesMs, c.pausesMs) << c.what;
    }
    TerminalOutput out;
    AppendPadded(out, "$<100/>$<100/>$<100/>", npc);
    // Clearing must reset the time used as well as the bytes and pauses; otherwise 200 ms would
    // still be counted and the next 100 ms dropped.
    out.clear();
    AppendPadded(out, "$<100/>", npc);
    EXPECT_EQ(out.pauses.size(), 1u) << "a new write has its own 250 ms";
    // The bell's delay counts as any other.
    PaddingRules xon = kSerial;
    xon.xonXoff = true;
    EXPECT_EQ(Padded(twoHundredSeconds + "\a", xon, 1, DelayUse::Always), "\a");
}

// Strings for the drawing style may send controls, sequences and delays,
// never text that would land in the page.
TEST(TerminalPadding, StringsThatSendOnlyControls) {
    // "\x1b" "F" is written in two pieces because a hexadecimal escape would take the F as one
    // more digit. $<junk> is no delay, so its letters would reach the page.
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"\x1b[m", true},
        {"\x1b(B\x1b[m", true},
        {"\x1b[m\x0f$<2>", true},
        {"\x1b[0;10;38;5;200m", true},
        {"\x1b[?25l", true},
        {"\x1b" "F", true},
        {"\x1b[m$<1.2.3>", true},  // a malformed delay is dropped, not sent
        {"\x1b[m$<junk>", false},
        {"\x1b[mX", false},
        {"bold", false},
        {"\x1b[1", false},         // cut short: what follows would be its final
        {"\x1b", false},
        {"\x1b[1\x01m", false},
    };
    for (const auto& [capability, onlyControls] : cases)
        EXPECT_EQ(SendsOnlyControls(capability), onlyControls) << capability;
}

TEST(TerminalPadding, WriteOutputWaitsAtItsPauses) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    TerminalOutput out;
    out.bytes = "abcdef";
    // The second pause is of no length, which must neither hold up the write nor lose the bytes
    // after it.
    out.pauses = {{2, std::chrono::microseconds(20000)}, {4, std::chrono::microseconds(0)}};
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(WriteOutput(ends[1], out));
    // Only a lower bound is checked, as a loaded machine may wait longer.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20));
    EXPECT_TRUE(out.empty());
    // Zeroed and larger than the six bytes, so the text read is still terminated when it becomes a
    // string.
    char got[16] = {};
    EXPECT_EQ(read(ends[0], got, sizeof got), 6);
    EXPECT_EQ(std::string(got), "abcdef");
    close(ends[0]);
    close(ends[1]);
}

TEST(TerminalPadding, LineSpeeds) {
    // The B constants are termios codes that need not equal the rate they name, hence the
    // conversion. B0, which asks for a hang-up, gives 0.
    EXPECT_EQ(BaudOfSpeed(B9600), 9600);
    EXPECT_EQ(BaudOfSpeed(B38400), 38400);
    EXPECT_EQ(BaudOfSpeed(B300), 300);
    EXPECT_EQ(BaudOfSpeed(B0), 0);
}

}  // namespace
}  // namespace korvel
