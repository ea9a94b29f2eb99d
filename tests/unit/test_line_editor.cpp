// The line editor run on the simulation host: each case is a field, a key
// script and what the edit must leave behind.
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/simulation_host.h"
#include "screen/direct_video.h"

namespace korvel {
namespace {

using Ms = SimulationHost::Ms;

// Keys apart, so the 15-key BIOS buffer never overflows.
constexpr Ms kKeyGap{30};
constexpr int kFieldRow = 10;     // from 0, as the BIOS holds it
constexpr int kFieldColumn = 20;  // from 0
// Text cells hold a character byte and an attribute byte. In 0x1E the high digit is the background
// (1, blue) and the low digit the foreground (14, yellow).
constexpr int kFieldAttr = 0x1E;

// The cast keeps a code above 127 positive: '\x82' becomes 130 where a signed char would give a
// negative number. The scan code stays 0, so the editor has to tell these keys by their character
// alone.
KeyPair Char(char c) {
    return {static_cast<std::uint8_t>(c), 0};
}
// Control codes count from 1 at A, so Ctrl('D') is 4 and Ctrl('Q') is 17. The letter must be a
// capital, because 'd' would give 36, a printable character.
KeyPair Ctrl(char letter) {
    return {static_cast<std::uint8_t>(letter - 'A' + 1), 0};
}
// A character of 0 marks an extended key, which is known by its scan code only. When such a key
// ends the edit, the exit code is the negated scan code: F1 has 59 and gives -59.
KeyPair Ext(std::uint8_t scanCode) {
    return {0, scanCode};
}
const KeyPair kEnter{ascii::kEnter, scan::kEnter};
const KeyPair kEsc{ascii::kEsc, scan::kEsc};
const KeyPair kBackspace{ascii::kBackspace, scan::kBackspace};

// The fill goes in as a string of exactly one character, since an empty one would leave the
// current fill unchanged. The last argument, 0, leaves fast off, so a test that finds it on knows
// the edit did it.
EditorOptions Options(bool exitOnOtherKeys, bool beepOnInvalid, bool beepWhenFull, char fill = '_') {
    EditorOptions options;
    EditOptions(options, std::string(1, fill), exitOnOtherKeys, beepOnInvalid, beepWhenFull, 0);
    return options;
}

// The cases fill this in by position and leave the tail to the defaults, so a new member belongs
// at the end. Inserted earlier, it would shift the values of the rows below.
struct Field {
    std::string text;  // its size is the field width
    // May be larger than the text: one case passes 9 for a field of 3 and expects the edit to work
    // with 3.
    int len;
    bool insert = false;
    EditorOptions options = Options(false, true, true);
    // A sum of bits: 55 is 32 + 16 + 4 + 2 + 1. The cases try some alone: 4 takes '!' and '~' but
    // not a letter or digit, 16 takes codes 128-255, 32 takes the space, and 6 takes digits and a
    // slash.
    int allowed = 55;  // letters, digits, others, the space
    // With -1 the edit refuses Enter, Esc and the exit keys until the whole width is typed.
    int mustFill = 0;
    int column = kFieldColumn;
};

// The bell count comes last and defaults to 0, so a row that leaves it out still demands silence.
struct Outcome {
    std::string value;  // the first len characters
    int exitCode;
    int cursor;  // field position of the cursor afterwards
    int bells = 0;
};

struct EditCase {
    const char* name;
    Field setup;
    std::vector<KeyPair> keys;
    Outcome expected;
};

// The starting values are ones no case expects. The -999 matters most: the exit code comes back
// through a reference, and a call that never set it would show.
struct EditResult {
    std::string text;
    int len = -1;
    int exitCode = -999;
    int cursorRow = -1;
    int cursorColumn = -1;
    int bells = 0;
    std::string shown;  // the field's cells on the screen
    std::vector<int> shownAttrs;
};

class Editing {
public:
    // A fixed start time gives each run the same clock.
    Editing() : host("/tmp", LocalTime{1991, 3, 15, 9, 0, 0, 0}), pc(host) {}

    // Call this before run, because the edit reads its keys inside that call and nothing can be
    // added from outside once it has begun.
    void schedule(const std::vector<KeyPair>& keys) {
        for (const KeyPair& key : keys) host.scheduleKey(key, kKeyGap);
    }

    // Sets up the BIOS state the editor starts from, runs one edit to its end and collects what it
    // left in the text, the cursor, the bell count and video memory. The insert flag replaces the
    // whole keyboard flag word, so flags set before the call are lost; the cursor shape is left
    // alone, which the shape test relies on.
    EditResult run(const Field& setup) {
        EditResult r;
        r.text = setup.text;
        r.len = setup.len;
        // Copied into the member because EditField can change the options it is given, and a test
        // may look at them afterwards.
        options = setup.options;
        pc.bios.keyboardFlags = setup.insert ? kInsertFlag : 0;
        // The BIOS packs the row in the high byte and the column in the low one: row 10, column 20
        // is 0x0A14. The edit takes its place on the screen from here.
        pc.bios.cursorPos[0] = static_cast<std::uint16_t>((kFieldRow << 8) | setup.column);
        EditField(pc, options, r.text, r.len, setup.allowed, setup.mustFill, kFieldAttr, r.exitCode);
        r.cursorRow = pc.bios.cursorPos[0] >> 8;
        r.cursorColumn = pc.bios.cursorPos[0] & 0xFF;
        r.bells = host.bells();
        const std::uint8_t* page = pc.shownPage();
        // Runs over the width that was set up, not over the returned text, so an edit that changed
        // the size of the text cannot change which cells are compared.
        for (std::size_t i = 0; i < setup.text.size(); ++i) {
            // Two bytes a cell. On an 80-column screen the first cell of the usual field is (10 *
            // 80 + 20) * 2 = 1640, with its attribute at 1641.
            const std::size_t offset = (kFieldRow * kScreenColumns + setup.column + i) * 2;
            r.shown += static_cast<char>(page[offset]);
            r.shownAttrs.push_back(page[offset + 1]);
        }
        return r;
    }

    // Must stay above pc: members are built in the order they are declared, and pc is built from
    // the host.
    SimulationHost host;
    Pc pc;
    EditorOptions options;
};

// Each row runs alone on a new machine, so its result depends on its own field and keys and rows
// can be added or moved freely.
TEST(EditField, KeyScripts) {
    const Field abc{"ABC       ", 3};
    const Field abcInsert{"ABC       ", 3, true};
    // Full and in insert mode. A character typed at position 0 is dropped in silence, while the
    // same one typed at the end rings once.
    const Field full{"ABC", 3, true};
    // The words start at 1 and 4. Moving right by words stops at 1, 4 and then the end, 6; moving
    // left goes 6, 4, 0 and passes over 1.
    const Field words{" AB CD    ", 6};
    // Words start at 0, 2 and 5, so from the end, 7, three moves left stop at 5, 2 and 0.
    const Field threeWords{"A BC DE   ", 7};
    const Field quiet{"ABC       ", 3, false, Options(false, false, false)};
    const Field exiting{"ABC       ", 3, false, Options(true, true, false)};
    // Blank fill and a full-field bell switched off: the sixth character is dropped without a
    // sound, but one the mask refuses still rings.
    const Field calendar{"     ", 0, false, Options(false, true, false, ' '), 6};

    // Enter exits with 13 and Esc with 27, both keeping what was typed. A prefix row traced:
    // Ctrl+Q waits for one key, Right uses it up and moves to 1, so the Ctrl+D after it is a plain
    // step to 2 and not the jump to 3.
    const std::vector<EditCase> cases = {
        {"end backspace enter", abc, {Ext(scan::kEnd), kBackspace, kEnter}, {"AB", 13, 2}},
        {"starts at position 0", abc, {kEnter}, {"ABC", 13, 0}},
        {"overwrite at 0", abc, {Char('X'), kEnter}, {"XBC", 13, 1}},
        {"overwrite in the middle", abc, {Ext(scan::kRight), Char('X'), kEnter}, {"AXC", 13, 2}},
        {"overwrite at the end grows", abc, {Ext(scan::kEnd), Char('X'), kEnter}, {"ABCX", 13, 4}},
        {"insert at 0", abcInsert, {Char('X'), kEnter}, {"XABC", 13, 1}},
        {"insert in the middle", abcInsert, {Ext(scan::kRight), Char('X'), kEnter}, {"AXBC", 13, 2}},
        {"insert into a full field is dropped silently", full, {Char('X'), kEnter}, {"ABC", 13, 0, 0}},
        {"typing at the end of a full field rings when asked",
         full,
         {Ext(scan::kEnd), Char('X'), kEnter},
         {"ABC", 13, 3, 1}},
        {"typing at the end of a full field is silent otherwise",
         {"ABC", 3, true, Options(false, true, false)},
         {Ext(scan::kEnd), Char('X'), kEnter},
         {"ABC", 13, 3, 0}},
        {"overwrite at the end of a full field rings", {"ABC", 3}, {Ext(scan::kEnd), Char('X'), kEnter}, {"ABC", 13, 3, 1}},
        {"Ctrl+D alone moves right", abc, {Ctrl('D'), kEnter}, {"ABC", 13, 1}},
        {"Ctrl+Q Ctrl+D moves to the end", abc, {Ctrl('Q'), Ctrl('D'), kEnter}, {"ABC", 13, 3}},
        {"Ctrl+S alone moves left", abc, {Ext(scan::kEnd), Ctrl('S'), kEnter}, {"ABC", 13, 2}},
        {"Ctrl+Q Ctrl+S moves home", abc, {Ext(scan::kEnd), Ctrl('Q'), Ctrl('S'), kEnter}, {"ABC", 13, 0}},
        {"the prefix is good for one key only",
         abc,
         {Ctrl('Q'), Ext(scan::kRight), Ctrl('D'), kEnter},
         {"ABC", 13, 2}},
        {"Ctrl+Y alone is refused", abc, {Ext(scan::kRight), Ctrl('Y'), kEnter}, {"ABC", 13, 1, 1}},
        {"Ctrl+Q Ctrl+Y clears to the end", abc, {Ext(scan::kRight), Ctrl('Q'), Ctrl('Y'), kEnter}, {"A", 13, 1}},
        {"Ctrl+End clears to the end", abc, {Ext(scan::kRight), Ext(scan::kCtrlEnd), kEnter}, {"A", 13, 1}},
        {"Del at the cursor", abc, {Ext(scan::kDel), kEnter}, {"BC", 13, 0}},
        {"Del at the end does nothing", abc, {Ext(scan::kEnd), Ext(scan::kDel), kEnter}, {"ABC", 13, 3}},
        {"Ctrl+G deletes", abc, {Ext(scan::kRight), Ctrl('G'), kEnter}, {"AC", 13, 1}},
        {"backspace at 0 is refused", abc, {kBackspace, kEnter}, {"ABC", 13, 0, 1}},
        {"127 is a backspace", abc, {Ext(scan::kRight), Char(127), kEnter}, {"BC", 13, 0}},
        {"Left at 0 and Right at the end stay", abc,
         {Ext(scan::kLeft), Ext(scan::kEnd), Ext(scan::kRight), kEnter}, {"ABC", 13, 3}},
        {"Home", abc, {Ext(scan::kEnd), Ext(scan::kHome), kEnter}, {"ABC", 13, 0}},
        {"word left steps over each word start",
         threeWords,
         {Ext(scan::kEnd), Ext(scan::kCtrlLeft), Ext(scan::kCtrlLeft), kEnter},
         {"A BC DE", 13, 2}},
        {"word left from the last word start goes to 0",
         threeWords,
         {Ext(scan::kEnd), Ext(scan::kCtrlLeft), Ext(scan::kCtrlLeft), Ext(scan::kCtrlLeft), kEnter},
         {"A BC DE", 13, 0}},
        {"word left never stops at position 1",
         words,
         {Ext(scan::kEnd), Ctrl('A'), Ctrl('A'), kEnter},
         {" AB CD", 13, 0}},
        {"word left from inside a word", words, {Ext(scan::kEnd), Ext(scan::kLeft), Ctrl('A'), kEnter},
         {" AB CD", 13, 4}},
        {"word right stops at position 1", words, {Ext(scan::kCtrlRight), kEnter}, {" AB CD", 13, 1}},
        {"word right then to the end",
         words,
         {Ctrl('F'), Ctrl('F'), Ctrl('F'), kEnter},
         {" AB CD", 13, 6}},
        {"Esc keeps the typed changes", abc, {Char('X'), kEsc}, {"XBC", 27, 1}},
        {"Tab is refused", abc, {Char(ascii::kTab), kEnter}, {"ABC", 13, 0, 1}},
        {"other control codes are refused", abc, {Ctrl('B'), Ctrl('Z'), kEnter}, {"ABC", 13, 0, 2}},
        {"refusals are silent unless asked", quiet, {kBackspace, Ctrl('Y'), Ext(scan::kF1), kEnter}, {"ABC", 13, 0, 0}},
        {"mask 6 refuses a letter and takes a slash",
         calendar,
         {Char('a'), Char('3'), Char('/'), Char('9'), Char('1'), kEnter},
         {"3/91", 13, 4, 1}},
        {"mask 6 refuses a blank and a code above 127",
         calendar,
         {Char(' '), Char('\x82'), Char('1'), kEnter},
         {"1", 13, 1, 2}},
        {"a sixth character in a five-wide field is not taken and does not ring",
         calendar,
         {Char('1'), Char('2'), Char('/'), Char('9'), Char('1'), Char('5'), kEnter},
         {"12/91", 13, 5, 0}},
        {"mask 0 accepts nothing without a sound", {"ABC       ", 3, false, Options(false, true, true), 0},
         {Char('X'), Char('1'), kEnter}, {"ABC", 13, 0, 0}},
        {"mask 16 takes codes 128-255", {"   ", 0, false, Options(false, true, true), 16},
         {Char('\x82'), Char('A'), Char('\xFF'), kEnter}, {"\x82\xFF", 13, 2, 1}},
        {"mask 32 takes the space only", {"   ", 0, false, Options(false, true, true), 32},
         {Char(' '), Char('!'), kEnter}, {" ", 13, 1, 1}},
        {"mask 4 takes other printables", {"   ", 0, false, Options(false, true, true), 4},
         {Char('!'), Char('~'), Char('A'), Char('0'), kEnter}, {"!~", 13, 2, 2}},
        {"Up, PgDn and F1 are refused", abc,
         {Ext(scan::kUp), Ext(scan::kPgDn), Ext(scan::kF1), kEnter}, {"ABC", 13, 0, 3}},
        {"F1 ends the edit with exit on other keys", exiting, {Char('X'), Ext(scan::kF1)}, {"XBC", -59, 1}},
        {"Up ends the edit", exiting, {Ext(scan::kUp)}, {"ABC", -72, 0}},
        {"Ctrl+E is Up", exiting, {Ctrl('E')}, {"ABC", -72, 0}},
        {"Ctrl+X is Down", exiting, {Ctrl('X')}, {"ABC", -80, 0}},
        {"Ctrl+R is PgUp", exiting, {Ctrl('R')}, {"ABC", -73, 0}},
        {"Ctrl+C is PgDn", exiting, {Ctrl('C')}, {"ABC", -81, 0}},
        {"Ctrl+C is refused without exit on other keys", abc, {Ctrl('C'), kEnter}, {"ABC", 13, 0, 1}},
        {"editing keys still edit with exit on other keys", exiting,
         {Ext(scan::kEnd), Ext(scan::kLeft), Ext(scan::kDel), kEnter}, {"AB", 13, 2}},
        {"must fill refuses Enter and Esc until the field is full",
         {"   ", 0, false, Options(false, true, false), 55, -1},
         {kEnter, kEsc, Char('A'), Char('B'), Char('C'), kEnter},
         {"ABC", 13, 3, 2}},
        {"must fill refuses an exit key too",
         {"   ", 0, false, Options(true, true, false), 55, -1},
         {Ext(scan::kF1), Char('A'), Char('B'), Char('C'), Ext(scan::kF1)},
         {"ABC", -59, 3, 1}},
        {"a length beyond the width is taken as the width", {"ABC", 9}, {Ext(scan::kEnd), kEnter}, {"ABC", 13, 3}},
    };

    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Editing editing;
        editing.schedule(c.keys);
        EditResult r;
        // ASSERT, not EXPECT: if the run throws there is no result to compare. A script one key
        // short ends here, since the edit asks for a key that never comes.
        ASSERT_NO_THROW(r = editing.run(c.setup));
        EXPECT_EQ(r.text.substr(0, r.len), c.expected.value);
        // Deleting and inserting must not resize the buffer; only the length changes.
        EXPECT_EQ(r.text.size(), c.setup.text.size());
        EXPECT_EQ(r.exitCode, c.expected.exitCode);
        EXPECT_EQ(r.cursorRow, kFieldRow);
        EXPECT_EQ(r.cursorColumn, c.setup.column + c.expected.cursor);
        EXPECT_EQ(r.bells, c.expected.bells);
        // What the value leaves of the width must show the fill: "AB" in a field of ten needs
        // eight. An expected value longer than the field would make this count wrap round, so a
        // row must not have one.
        const std::string fill(c.setup.text.size() - c.expected.value.size(), c.setup.options.fill);
        EXPECT_EQ(r.shown, c.expected.value + fill);
        EXPECT_EQ(r.shownAttrs, std::vector<int>(c.setup.text.size(), kFieldAttr));
    }
}

// The '!' lies just past the used length and stands guard. Del moves BC left and blanks position
// 2, the one set free; position 3 must stay as it was.
TEST(EditField, DeletionBlanksTheFreedBufferPositions) {
    Editing editing;
    editing.schedule({Ext(scan::kDel), kEnter});
    EditResult r = editing.run({"ABC!", 3});
    EXPECT_EQ(r.text, "BC !");

    Editing clearing;
    // Right moves to 1, so Ctrl+End blanks positions 1 to 3 and leaves the guard at 4.
    clearing.schedule({Ext(scan::kRight), Ext(scan::kCtrlEnd), kEnter});
    r = clearing.run({"ABCD!", 4});
    EXPECT_EQ(r.text, "A   !");
}

TEST(EditField, WidthZeroEndsAtOnceWithoutReadingAKey) {
    Editing editing;  // no script: a key read would stop the simulation
    EditResult r;
    ASSERT_NO_THROW(r = editing.run({"", 0}));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.len, 0);
}

TEST(EditField, FieldEndingInColumn80ShowsTheCursorThereWhenFull) {
    Editing editing;
    editing.schedule({Ext(scan::kEnd), kEnter});
    Field setup{"ABCDE", 5};
    // After the last character the cursor would belong at 75 + 5 = 80, which the screen does not
    // have.
    setup.column = 75;  // columns 76-80
    const EditResult r = editing.run(setup);
    EXPECT_EQ(r.shown, "ABCDE");
    EXPECT_EQ(r.cursorColumn, 79);  // column 80, not one past it
    EXPECT_EQ(r.cursorRow, kFieldRow);
}

// The cursor shape during the edit, seen between keys, and after it.
struct ShapeCase {
    bool mono;
    bool insert;
    std::uint16_t during;
    std::uint16_t afterIns;  // once Ins has switched the mode
};

// The mode is switched twice, once by Ins and once by Ctrl+V, with a look at the shape before,
// between and after. The order of scheduling is the order of events, so these lines cannot be
// rearranged.
TEST(EditField, CursorShapeFollowsTheInsertFlagAndIsPutBack) {
    const std::vector<ShapeCase> cases = {
        {false, true, 0x0007, 0x0407},
        {false, false, 0x0407, 0x0007},
        {true, true, 0x000D, 0x0A0D},
        {true, false, 0x0A0D, 0x000D},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(std::string(c.mono ? "mono" : "colour") + (c.insert ? " insert" : " overwrite"));
        Editing editing;
        editing.pc.setAdapter(c.mono);
        // The 0x20 bit in the high byte hides the cursor. No shape used during the edit has it, so
        // finding this value afterwards proves the shape was put back.
        const std::uint16_t entryShape = 0x2607;  // hidden
        editing.pc.bios.cursorShape = entryShape;
        std::vector<std::uint16_t> seen;
        auto look = [&](Pc& pc) { seen.push_back(pc.bios.cursorShape); };
        editing.host.scheduleAction(look, kKeyGap);
        // Ins as the BIOS delivers it: the flag is already toggled.
        editing.host.scheduleAction([](Pc& pc) { pc.bios.keyboardFlags ^= kInsertFlag; }, kKeyGap);
        // Follows the flag change with no gap, as on a real keyboard. An editor that toggled the
        // flag on Ins as well would undo the change and show the first shape again.
        editing.host.scheduleKey(Ext(scan::kIns));
        editing.host.scheduleAction(look, kKeyGap);
        editing.host.scheduleKey(Ctrl('V'));  // toggles the flag itself
        editing.host.scheduleAction(look, kKeyGap);
        editing.schedule({kEnter});
        editing.run({"AB   ", 2, c.insert});
        EXPECT_EQ(seen, (std::vector<std::uint16_t>{c.during, c.afterIns, c.during}));
        EXPECT_EQ(editing.pc.bios.cursorShape, entryShape);
        // Two toggles cancel out, so the flag ends as it began.
        EXPECT_EQ((editing.pc.bios.keyboardFlags & kInsertFlag) != 0, c.insert);
    }
}

// Without the switch X would replace the A and give XBC.
TEST(EditField, CtrlVSwitchesOverwriteToInsert) {
    Editing editing;
    editing.schedule({Ctrl('V'), Char('X'), kEnter});
    const EditResult r = editing.run({"ABC  ", 3, false});
    EXPECT_EQ(r.text.substr(0, r.len), "XABC");
}

TEST(EditField, MonochromeEditSwitchesFastOnUntilOptionsAreSetAgain) {
    Editing editing;
    editing.pc.setAdapter(true);
    editing.schedule({Char('Q'), kEnter});
    EditResult r = editing.run({"   ", 0});
    // The options went in with fast off, so the edit itself turned it on in the caller's copy.
    EXPECT_TRUE(editing.options.fast);
    EXPECT_EQ(r.shown, "Q__");

    EditorOptions options;
    EditOptions(options, " ", 0, -1, -1, 0);
    EXPECT_FALSE(options.fast);
    EXPECT_EQ(options.fill, ' ');
    EditOptions(options, "", 1, 0, 0, 1);
    EXPECT_EQ(options.fill, ' ');  // an empty fill keeps the current one
    EXPECT_TRUE(options.exitOnOtherKeys);
    EXPECT_FALSE(options.beepOnInvalid);
    EXPECT_FALSE(options.beepWhenFull);
    EXPECT_TRUE(options.fast);
}

// These are the bare defaults; Field starts with both beeps on instead.
TEST(EditField, DefaultsFillWithUnderscores) {
    const EditorOptions options;
    EXPECT_EQ(options.fill, '_');
    EXPECT_FALSE(options.exitOnOtherKeys);
    EXPECT_FALSE(options.beepOnInvalid);
    EXPECT_FALSE(options.beepWhenFull);
    EXPECT_FALSE(options.fast);
}

TEST(EditField, GreyCursorKeysOfAnEnhancedKeyboardAreExtendedKeys) {
    Editing editing;
    // Enhanced keyboards send 0xE0 in place of 0 as the character of a grey key. Mask 55 takes
    // codes above 127, so an editor that read it as text would overwrite the A, and the backspace
    // would then leave BC instead of AB.
    editing.schedule({{0xE0, scan::kEnd}, kBackspace, kEnter});
    const EditResult r = editing.run({"ABC  ", 3});
    EXPECT_EQ(r.text.substr(0, r.len), "AB");
}

}  // namespace
}  // namespace korvel
