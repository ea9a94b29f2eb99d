/*
 * Checks routines that trim, strip and split text and that store, fetch and sort fixed-length
 * records packed in one byte block. The text routines report through output arguments, so the
 * tests preset those to impossible values and then compare only the reported part of the string.
 * Records and columns count from 1, and a record's place follows from its number and length alone.
 * The larger sorting tests build the expected order separately with a standard library sort on
 * signed key bytes, then hold the sorted block against it.
 */
#include "screen/string_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace korvel {
namespace {

struct TrimCase {
    std::string text;
    // Bit 1 trims the front and bit 2 the end, so 3 does both. Only the low byte is looked at:
    // 0x103 acts as 3, while 4 has neither bit and trims nothing.
    int mode;
    std::string kept;  // the first newLen characters afterwards
};

TEST(TrimInPlace, TrimsTheEndsTheModeAsksFor) {
    // Blanks, tabs, line ends and code 0 all go at the ends, and text made only of them gives
    // length 0. Codes above 127 must stay, which a comparison on signed characters would get
    // wrong.
    const std::vector<TrimCase> cases = {
        {"  AB\t", 3, "AB"},
        {"  AB\t", 2, "  AB"},
        {"  AB\t", 1, "AB\t"},
        {"  AB\t", 0, "  AB\t"},
        {"  AB\t", 4, "  AB\t"},       // neither bit
        {"  AB\t", 0x103, "AB"},       // only the low byte counts
        {"", 3, ""},
        {" \t\r\n ", 3, ""},
        {" \t\r\n ", 1, ""},
        {" \t\r\n ", 2, ""},
        {std::string("\0x\0", 3), 3, "x"},
        {"\xFF" "A\xE0", 3, "\xFF" "A\xE0"},  // codes above 127 stay
        {" A B ", 3, "A B"},
        {"!", 3, "!"},
    };
    for (const TrimCase& c : cases) {
        std::string s = c.text;
        int newLen = -99;
        TrimInPlace(s, c.mode, newLen);
        // Stops before substr: a negative length would turn into a huge count and return the whole
        // string, which could pass as correct in the cases that trim nothing.
        ASSERT_GE(newLen, 0);
        EXPECT_EQ(s.substr(0, newLen), c.kept) << "text '" << c.text << "' mode " << c.mode;
        EXPECT_EQ(s.size(), c.text.size()) << "the text keeps its size";
    }
}

// The kept text is read from position 0, so a front trim has to move characters. An end trim needs
// no move: the string stays as it was and only the length drops, here from 5 to 4.
TEST(TrimInPlace, TrailingTrimOnlyShortensTheLength) {
    std::string s = "  AB\t";
    int newLen = 0;
    TrimInPlace(s, 2, newLen);
    EXPECT_EQ(s, "  AB\t");
    EXPECT_EQ(newLen, 4);
}

TEST(StripChars, RemovesEveryCharacterOfTheSet) {
    struct Case {
        std::string text;
        std::string set;
        std::string kept;
    };
    // The set is a list of single characters, not a substring, and an empty set removes nothing.
    // The literal "a\xFF" "b" is split because b is a hex digit and would otherwise be read as
    // part of the escape.
    const std::vector<Case> cases = {
        {"1,2,3", ",", "123"},
        {"1,2;3", ",;", "123"},
        {"abc", "", "abc"},
        {"", ",", ""},
        {",,,", ",", ""},
        {"C:\\LOTUS\\", "\\", "C:LOTUS"},
        {"a\xFF" "b", "\xFF", "ab"},
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        int newLen = -1;
        StripChars(s, c.set, newLen);
        EXPECT_EQ(newLen, static_cast<int>(c.kept.size())) << c.text;
        EXPECT_EQ(s.substr(0, newLen), c.kept) << c.text;
    }
}

TEST(FindField, LocatesTheNthField) {
    struct Case {
        std::string text;
        std::string delim;
        int n;
        int start;
        int length;
    };
    // Start counts from 1. A field that does not exist gives length 0 and a start one past the
    // text: "ab,cd,ef" has 8 characters, so 9. An empty last field looks the same: in "ab," fields
    // 2 and 3 both give 4 and 0, so a caller cannot tell them apart.
    const std::vector<Case> cases = {
        {"ab,cd,ef", ",", 1, 1, 2},
        {"ab,cd,ef", ",", 2, 4, 2},
        {"ab,cd,ef", ",", 3, 7, 2},
        {"ab,cd,ef", ",", 4, 9, 0},    // beyond the fields
        {"ab,cd,ef", ",", 200, 9, 0},
        {"ab,cd,ef", ",", 0, 9, 0},
        {"ab,cd,ef", ",", 0x102, 4, 2},  // low byte only
        {"ab,cd,ef", ",;", 2, 4, 2},   // further delimiter characters ignored
        {",ab", ",", 1, 1, 0},
        {",ab", ",", 2, 2, 2},
        {"ab,", ",", 2, 4, 0},
        {"ab,", ",", 3, 4, 0},
        {"a,,b", ",", 2, 3, 0},
        {"a,,b", ",", 3, 4, 1},
        {"", ",", 1, 1, 0},
        {"abc", ",", 1, 1, 3},
        {"abc", ",", 2, 4, 0},
    };
    for (const Case& c : cases) {
        // No case expects -7, so an output left unwritten shows up as a failure.
        int start = -7;
        int length = -7;
        FindField(c.text, c.delim, c.n, start, length);
        EXPECT_EQ(start, c.start) << c.text << " field " << c.n;
        EXPECT_EQ(length, c.length) << c.text << " field " << c.n;
    }
}

TEST(FindField, EmptyDelimiterGivesLengthMinusOneAndLeavesStart) {
    int start = 42;
    int length = 0;
    FindField("ab,cd", "", 1, start, length);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(start, 42);
}

TEST(Records, PutThenGetReturnsTheSameBytes) {
    std::vector<std::uint8_t> block(12 * 5, 0xAA);
    // The second record needs its explicit length of 12, since its leading zero byte would
    // otherwise end the string at once.
    const std::vector<std::string> records = {"MAIN.KAV    ", std::string("\0\xFF\x80 abc\r\n\t12", 12),
                                              "GAMES\\      "};
    // Numbers 2 to 4 fill bytes 12 to 47, leaving a record of 0xAA filler on each side to reveal
    // stray writes.
    for (std::size_t k = 0; k < records.size(); ++k) PutRecord(block, k + 2, records[k]);
    for (std::size_t k = 0; k < records.size(); ++k) {
        // The string must already have the record length, because the call passes no other size.
        std::string rec(12, ' ');
        GetRecord(block, k + 2, rec);
        EXPECT_EQ(rec, records[k]);
    }
    // Record 1 and record 5 are untouched; records sit at (n - 1) x length.
    EXPECT_TRUE(std::all_of(block.begin(), block.begin() + 12, [](std::uint8_t b) { return b == 0xAA; }));
    EXPECT_TRUE(std::all_of(block.begin() + 48, block.end(), [](std::uint8_t b) { return b == 0xAA; }));
    EXPECT_EQ(block[12], 'M');
    EXPECT_EQ(block[36], 'G');
}

TEST(Records, BlocksBeyondSixtyFourKilobytesAreAddressed) {
    std::vector<std::uint8_t> block(12 * 10000);
    const std::string last = "LASTNAME.KAV";
    PutRecord(block, 10000, last);
    std::string rec(12, ' ');
    GetRecord(block, 10000, rec);
    EXPECT_EQ(rec, last);
    // Record 10000 starts at 9999 x 12 = 119988. An offset cut to 16 bits would land at 54452
    // instead.
    EXPECT_EQ(block[12 * 9999], 'L');
}

// Joins the records without separators, so they must all have the same length for the numbering to
// hold.
std::vector<std::uint8_t> Block(const std::vector<std::string>& records) {
    std::vector<std::uint8_t> block;
    for (const std::string& r : records) block.insert(block.end(), r.begin(), r.end());
    return block;
}

TEST(SortRecords, CountZeroOrOneChangesNothing) {
    std::vector<std::uint8_t> block = Block({"ZZ", "AA", "MM"});
    const auto before = block;
    SortRecords(block, 2, 1, 2, 0);
    EXPECT_EQ(block, before);
    SortRecords(block, 2, 1, 2, 1);
    EXPECT_EQ(block, before);
}

TEST(SortRecords, BytesOf128AndAboveSortFirst) {
    // As signed bytes 0x80 is -128 and 0xFF is -1, so both come before the blank (32), A (65) and
    // C (67).
    std::vector<std::uint8_t> block = Block({"ABC", "AB\x80", "AB ", "AB\xFF", "ABA"});
    SortRecords(block, 3, 1, 3, 5);
    EXPECT_EQ(block, Block({"AB\x80", "AB\xFF", "AB ", "ABA", "ABC"}));
}

TEST(SortRecords, OnlyTheKeyColumnsDecide) {
    // Key columns 2 to 3: the first and last bytes carry the original order.
    std::vector<std::uint8_t> block = Block({"1zb9", "2ab8", "3ma7", "4aa6"});
    // The keys are zb, ab, ma and aa; sorting on whole records would leave the block as it is,
    // since the first bytes already ascend.
    SortRecords(block, 4, 2, 3, 4);
    EXPECT_EQ(block, Block({"4aa6", "2ab8", "3ma7", "1zb9"}));
}

// Whole records in order of their signed-byte keys, as a reference.
std::vector<std::string> ReferenceOrder(const std::vector<std::uint8_t>& block, int recLen, int keyFirst,
                                        int keyLast) {
    using Keyed = std::pair<std::vector<std::int8_t>, std::string>;
    std::vector<Keyed> records;
    // The block must be an exact multiple of recLen, or the last step would read past its end.
    // Callers therefore cut off any tail first.
    for (std::size_t off = 0; off < block.size(); off += recLen) {
        Keyed r{{}, std::string(block.begin() + off, block.begin() + off + recLen)};
        // Columns from 1, both ends included, become indexes keyFirst - 1 to keyLast - 1. The
        // signed cast makes the vector comparison rank 128 to 255 below 0.
        for (int c = keyFirst - 1; c < keyLast; ++c) r.first.push_back(static_cast<std::int8_t>(r.second[c]));
        records.push_back(std::move(r));
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
    std::vector<std::string> ordered;
    for (Keyed& r : records) ordered.push_back(std::move(r.second));
    return ordered;
}

// Sorts whole records by all their bytes, so two blocks holding the same records in different
// orders compare equal, duplicates included.
std::vector<std::string> Multiset(const std::vector<std::uint8_t>& block, int recLen) {
    std::vector<std::string> records;
    for (std::size_t off = 0; off < block.size(); off += recLen)
        records.emplace_back(block.begin() + off, block.begin() + off + recLen);
    std::sort(records.begin(), records.end());
    return records;
}

TEST(SortRecords, MatchesASignedByteReferenceOnRandomBlocks) {
    std::mt19937 random(20240607);
    struct Shape {
        int recLen;
        int keyFirst;
        int keyLast;
        int alphabet;  // distinct byte values drawn: small ones make many equal keys
    };
    // Covers full-record keys, a key inside the record, one-byte records and, with an alphabet of
    // 1, records that are all identical.
    const std::vector<Shape> shapes = {{12, 1, 12, 256}, {12, 1, 12, 3}, {5, 2, 3, 4}, {1, 1, 1, 256}, {12, 1, 12, 1}};
    for (const Shape& shape : shapes) {
        for (int trial = 0; trial < 25; ++trial) {
            // The first five trials take the counts 0 to 4, where edge cases sit; the others draw
            // 0 to 2000.
            const std::size_t count = trial < 5 ? trial : random() % 2001;
            std::vector<std::uint8_t> block(count * shape.recLen + 7, 0x5A);  // a tail beyond the records
            std::uniform_int_distribution<int> pick(0, shape.alphabet - 1);
            // An alphabet of 3 gives the bytes 126, 127 and 128, and 128 must sort first as -128.
            const int offset = shape.alphabet < 256 ? 126 : 0;  // straddle 127/128 with small alphabets
            for (std::size_t b = 0; b < count * shape.recLen; ++b)
                block[b] = static_cast<std::uint8_t>((pick(random) + offset) & 0xFF);
            const std::vector<std::uint8_t> records(block.begin(), block.end() - 7);
            const std::vector<std::string> expected = ReferenceOrder(records, shape.recLen, shape.keyFirst,
                                                                     shape.keyLast);
            SortRecords(block, shape.recLen, shape.keyFirst, shape.keyLast, count);

            // The same multiset of whole records ...
            const std::vector<std::uint8_t> sortedRecords(block.begin(), block.end() - 7);
            ASSERT_EQ(Multiset(sortedRecords, shape.recLen), Multiset(records, shape.recLen))
                << "records lost or changed, count " << count;
            // ... with the keys in the reference order.
            for (std::size_t n = 0; n < count; ++n) {
                const std::string rec(block.begin() + n * shape.recLen, block.begin() + (n + 1) * shape.recLen);
                const std::string& ref = expected[n];
                // Only key bytes are compared: records with equal keys may come out in any order,
                // while the reference keeps their original one.
                for (int c = shape.keyFirst - 1; c < shape.keyLast; ++c)
                    ASSERT_EQ(rec[c], ref[c]) << "record " << n + 1 << " of " << count << " out of order";
            }
            EXPECT_TRUE(std::all_of(block.end() - 7, block.end(), [](std::uint8_t b) { return b == 0x5A; }));
        }
    }
}

TEST(SortRecords, SortsTenThousandNamesBeyondSixtyFourKilobytes) {
    std::mt19937 random(7);
    const std::size_t count = 10000;
    std::vector<std::uint8_t> block(count * 12);
    for (auto& b : block) b = static_cast<std::uint8_t>('A' + random() % 26);
    // The key spans the whole record, so ties are identical bytes and full records can be compared
    // directly.
    const std::vector<std::string> expected = ReferenceOrder(block, 12, 1, 12);
    SortRecords(block, 12, 1, 12, count);
    for (std::size_t n = 0; n < count; ++n)
        ASSERT_EQ(std::string(block.begin() + n * 12, block.begin() + (n + 1) * 12), expected[n]) << n;
}

TEST(SortRecords, AlreadySortedAndReversedBlocks) {
    for (bool reversed : {false, true}) {
        std::vector<std::uint8_t> block;
        for (int n = 0; n < 3000; ++n) {
            const int v = reversed ? 2999 - n : n;
            // High byte first, so 300 becomes 1, 44. Numeric order still differs from signed-byte
            // order: 128 becomes 0, 128 and sorts before 0, 0. That is why the expected order
            // comes from the reference and not from counting up.
            block.push_back(static_cast<std::uint8_t>(v / 256));
            block.push_back(static_cast<std::uint8_t>(v % 256));
        }
        const std::vector<std::string> expected = ReferenceOrder(block, 2, 1, 2);  // the keys are distinct
        SortRecords(block, 2, 1, 2, 3000);
        for (std::size_t n = 0; n < 3000; ++n)
            ASSERT_EQ(std::string(block.begin() + 2 * n, block.begin() + 2 * n + 2), expected[n]) << n;
    }
}

}  // namespace
}  // namespace korvel
