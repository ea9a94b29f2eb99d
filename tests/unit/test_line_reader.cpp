// The block reader under every way a file can be cut into reads: each text
// gives the same lines whatever the block size and however few bytes a read
// brings; a line past the cap keeps its first kLineCap bytes; a failed read
// is reported and the next call goes on where it stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/line_reader.h"

namespace korvel {
namespace {

// A source handing out text, at most chunk bytes a read.
ByteSource TextSource(const std::string& text, std::size_t chunk) {
    auto at = std::make_shared<std::size_t>(0);
    return [text, chunk, at](char* into, std::size_t room) -> long {
        const std::size_t n = std::min({room, chunk, text.size() - *at});
        std::memcpy(into, text.data() + *at, n);
        *at += n;
        return static_cast<long>(n);
    };
}

std::vector<std::string> AllLines(LineReader& reader, const ByteSource& source) {
    std::vector<std::string> lines;
    std::string_view line;
    while (NextLine(reader, source, line) == ReadStatus::Line) lines.emplace_back(line);
    return lines;
}

TEST(LineReader, GivesTheSameLinesHoweverTheFileIsCutIntoReads) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"lf\nalone\n", {"lf", "alone"}},
        {"cr\ralone\r", {"cr", "alone"}},
        {"mixed\r\n\n\r\rend", {"mixed", "", "", "", "end"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"text\x1A" "after the mark\r\n", {"text"}},
        {"one\r\n\x1A" "two", {"one"}},
        {"\x1A", {}},
        {"\r\n", {""}},
    };
    const std::size_t blocks[] = {1, 2, 3, 5, kReadBlockBytes};
    const std::size_t chunks[] = {1, 2, 7, kReadBlockBytes};
    for (const Case& c : cases)
        for (const std::size_t block : blocks)
            for (const std::size_t chunk : chunks) {
                LineReader reader;
                reader.blockBytes = block;
                EXPECT_EQ(AllLines(reader, TextSource(c.text, chunk)), c.lines)
                    << testing::PrintToString(c.text) << " block " << block << " chunk " << chunk;
                EXPECT_EQ(reader.linesRead, static_cast<long>(c.lines.size()));
            }
}

// A source of one line of n bytes of fill and then a short line, made as
// it is read, so no test holds the whole file.
ByteSource LongLineSource(std::size_t n, char fill, const std::string& after) {
    auto at = std::make_shared<std::size_t>(0);
    return [n, fill, after, at](char* into, std::size_t room) -> long {
        std::size_t given = 0;
        for (; given < room && *at < n + after.size(); ++given, ++*at)
            into[given] = *at < n ? fill : after[*at - n];
        return static_cast<long>(given);
    };
}

TEST(LineReader, ALineBeyondTheCapKeepsItsFirstPartAndTheNextLineFollows) {
    const std::size_t lengths[] = {kLineCap - 1, kLineCap, kLineCap + 1, 100u << 20};
    for (const std::size_t n : lengths) {
        LineReader reader;
        const ByteSource source = LongLineSource(n, 'x', "\r\nnext\r\n");
        std::string_view line;
        ASSERT_EQ(NextLine(reader, source, line), ReadStatus::Line) << n;
        EXPECT_EQ(line.size(), std::min(n, kLineCap)) << n;
        EXPECT_EQ(line.find_first_not_of('x'), std::string_view::npos) << n;
        ASSERT_EQ(NextLine(reader, source, line), ReadStatus::Line) << n;
        EXPECT_EQ(line, "next") << n;
        EXPECT_EQ(NextLine(reader, source, line), ReadStatus::End) << n;
    }
}

// A capped line is handed over before the rest of it is read: an endless
// line is judged on its first part.
TEST(LineReader, ACappedLineComesBeforeItsRestIsRead) {
    long reads = 0;
    const ByteSource endless = [&reads](char* into, std::size_t room) -> long {
        ++reads;
        std::memset(into, 0, room);
        return static_cast<long>(room);
    };
    LineReader reader;
    std::string_view line;
    ASSERT_EQ(NextLine(reader, endless, line), ReadStatus::Line);
    EXPECT_EQ(line.size(), kLineCap);
    EXPECT_LE(reads, 2);
}

// A line that reaches the cap exactly where a block ends is handed over
// at once: no block past the cap is read for it.  Blocks that divide the
// cap and blocks that do not, over a line without end.
TEST(LineReader, ALineCappedAtABlockEndReadsNoFurtherBlock) {
    const std::size_t blocks[] = {kLineCap, kLineCap / 2, kLineCap / 4, 4096, kLineCap / 3, kLineCap - 1};
    for (const std::size_t block : blocks) {
        long reads = 0;
        const ByteSource endless = [&reads](char* into, std::size_t room) -> long {
            ++reads;
            std::memset(into, 'x', room);
            return static_cast<long>(room);
        };
        LineReader reader;
        reader.blockBytes = block;
        std::string_view line;
        ASSERT_EQ(NextLine(reader, endless, line), ReadStatus::Line) << block;
        EXPECT_EQ(line.size(), kLineCap) << block;
        EXPECT_EQ(reads, static_cast<long>((kLineCap + block - 1) / block)) << block;
    }
}

TEST(LineReader, AFailedReadIsNoEndAndTheRetryGoesOnWhereItStopped) {
    const std::string text = "first line\r\nsecond line\r\n";
    for (std::size_t failAt = 1; failAt < text.size(); ++failAt) {
        std::size_t at = 0;
        bool failed = false;
        const ByteSource source = [&](char* into, std::size_t room) -> long {
            if (at == failAt && !failed) {
                failed = true;
                errno = EIO;
                return -1;
            }
            const std::size_t n = std::min({room, std::size_t{1}, text.size() - at});
            std::memcpy(into, text.data() + at, n);
            at += n;
            return static_cast<long>(n);
        };
        LineReader reader;
        reader.blockBytes = 1;
        std::vector<std::string> lines;
        std::string_view line;
        int failures = 0;
        for (;;) {
            const ReadStatus status = NextLine(reader, source, line);
            if (status == ReadStatus::End) break;
            if (status == ReadStatus::Failed) {
                ++failures;
                continue;
            }
            lines.emplace_back(line);
        }
        EXPECT_EQ(failures, 1) << failAt;
        EXPECT_EQ(lines, (std::vector<std::string>{"first line", "second line"})) << failAt;
    }
}

TEST(LineReader, FollowsTheBytesForUtf8AcrossBlocks) {
    struct Case {
        std::string text;
        bool utf8;
    };
    const Case cases[] = {
        {"^Caf\xC3\xA9 Men\xC3\xBC^\r\n", true},
        {"^plain ASCII^\r\n", false},
        {"^Caf\x82^\r\n", false},
        {"^\xC3\xA9^\r\n^\x82^\r\n", false},
        {"^\xE2\x82\xAC^\r\n\x1A\x82", true},  // what follows Ctrl+Z is not the text
    };
    for (const Case& c : cases)
        for (const std::size_t block : {1u, 2u, 3u, 64u}) {
            LineReader reader;
            reader.blockBytes = block;
            AllLines(reader, TextSource(c.text, block));
            EXPECT_EQ(reader.encoding.IsUtf8(), c.utf8) << testing::PrintToString(c.text) << " block " << block;
        }
}

}  // namespace
}  // namespace korvel
