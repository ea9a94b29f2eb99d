#include "screen/string_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace korvel {

namespace {

constexpr unsigned char kLastTrimmedCode = 32;  // the blank and the control characters

bool Trimmed(char c) {
    return static_cast<unsigned char>(c) <= kLastTrimmedCode;
}

// Where record index (from 1) of recLen bytes starts in a block, and how
// many of its bytes the block holds: 0 for record 0 or one past the end.
std::size_t RecordBytes(std::size_t blockSize, std::size_t index, std::size_t recLen, std::size_t& offset) {
    if (index == 0) return 0;
    offset = (index - 1) * recLen;
    return offset >= blockSize ? 0 : std::min(recLen, blockSize - offset);
}

}  // namespace

void TrimInPlace(std::string& s, int mode, int& newLen) {
    const auto bits = static_cast<std::uint8_t>(mode);
    std::size_t end = s.size();
    if (bits & trim_mode::kTrailing) {
        while (end > 0 && Trimmed(s[end - 1])) --end;
    }
    if (bits & trim_mode::kLeading) {
        std::size_t begin = 0;
        while (begin < end && Trimmed(s[begin])) ++begin;
        std::copy(s.begin() + begin, s.begin() + end, s.begin());
        end -= begin;
    }
    newLen = static_cast<int>(end);
}

void StripChars(std::string& s, std::string_view set, int& newLen) {
    std::size_t kept = 0;
    if (!set.empty()) {
        for (char c : s) {
            if (set.find(c) == std::string_view::npos) s[kept++] = c;
        }
    } else {
        kept = s.size();
    }
    newLen = static_cast<int>(kept);
}

void FindField(std::string_view s, std::string_view delim, int n, int& start, int& length) {
    if (delim.empty()) {
        length = -1;
        return;
    }
    const char d = delim.front();
    const int wanted = n & 0xFF;
    std::size_t begin = 0;  // first character of field `field`
    int field = 1;
    while (field < wanted && begin <= s.size()) {
        const std::size_t next = s.find(d, begin);
        begin = next == std::string_view::npos ? s.size() + 1 : next + 1;
        ++field;
    }
    if (wanted == 0 || s.empty() || begin > s.size()) {
        start = static_cast<int>(s.size()) + 1;
        length = 0;
        return;
    }
    const std::size_t end = std::min(s.find(d, begin), s.size());
    start = static_cast<int>(begin) + 1;
    length = static_cast<int>(end - begin);
}

void GetRecord(std::span<const std::uint8_t> block, std::size_t index, std::string& rec) {
    std::size_t offset = 0;
    if (const std::size_t bytes = RecordBytes(block.size(), index, rec.size(), offset))
        std::memcpy(rec.data(), block.data() + offset, bytes);
}

void PutRecord(std::span<std::uint8_t> block, std::size_t index, std::string_view rec) {
    std::size_t offset = 0;
    if (const std::size_t bytes = RecordBytes(block.size(), index, rec.size(), offset))
        std::memcpy(block.data() + offset, rec.data(), bytes);
}

namespace {

// One pending range of the sort: offset of its first record and its count.
struct PendingRange {
    std::ptrdiff_t lo;
    std::ptrdiff_t count;
};

// The smaller part of every split is sorted first, so at most
// log2(count) + 1 ranges are pending; 64 bits of count bound that.
constexpr std::size_t kSortStackDepth = 65;

struct SortBlock {
    std::uint8_t* base;
    std::ptrdiff_t recLen;
    std::ptrdiff_t keyOffset;
    std::ptrdiff_t keyLen;

    const std::uint8_t* key(std::ptrdiff_t x) const { return base + x + keyOffset; }
    void swap(std::ptrdiff_t a, std::ptrdiff_t b) const {
        std::swap_ranges(base + a, base + a + recLen, base + b);
    }
};

// Byte by byte as signed 8-bit numbers; the first differing byte decides.
int CompareKeys(const std::uint8_t* a, const std::uint8_t* b, std::ptrdiff_t len) {
    for (std::ptrdiff_t k = 0; k < len; ++k) {
        const auto x = static_cast<std::int8_t>(a[k]);
        const auto y = static_cast<std::int8_t>(b[k]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Puts the median of the keys at lo, mid and hi into mid, the smallest at lo.
void MedianOfThree(const SortBlock& b, std::ptrdiff_t lo, std::ptrdiff_t mid, std::ptrdiff_t hi) {
    if (CompareKeys(b.key(mid), b.key(hi), b.keyLen) > 0) b.swap(mid, hi);
    if (CompareKeys(b.key(lo), b.key(hi), b.keyLen) > 0) b.swap(lo, hi);
    if (CompareKeys(b.key(lo), b.key(mid), b.keyLen) > 0) b.swap(lo, mid);
}

// Splits lo..hi around the key in the middle; i and j end where the right
// part starts and the left part ends.
void Partition(const SortBlock& b, std::ptrdiff_t lo, std::ptrdiff_t hi, std::ptrdiff_t count,
               std::vector<std::uint8_t>& pivot, std::ptrdiff_t& i, std::ptrdiff_t& j) {
    const std::ptrdiff_t mid = lo + (count / 2) * b.recLen;
    MedianOfThree(b, lo, mid, hi);
    std::copy(b.key(mid), b.key(mid) + b.keyLen, pivot.begin());
    i = lo;
    j = hi;
    do {
        while (CompareKeys(b.key(i), pivot.data(), b.keyLen) < 0) i += b.recLen;
        while (CompareKeys(b.key(j), pivot.data(), b.keyLen) > 0) j -= b.recLen;
        if (i > j) break;
        if (i < j) b.swap(i, j);
        i += b.recLen;
        j -= b.recLen;
    } while (i < j);
}

}  // namespace

void SortRecords(std::span<std::uint8_t> block, int recLen, int keyFirst, int keyLast, std::size_t count) {
    if (recLen <= 0 || keyFirst < 1 || keyLast < keyFirst || keyLast > recLen) return;
    count = std::min(count, block.size() / static_cast<std::size_t>(recLen));
    const SortBlock b{block.data(), recLen, keyFirst - 1, keyLast - keyFirst + 1};
    std::vector<std::uint8_t> pivot(static_cast<std::size_t>(b.keyLen));

    std::array<PendingRange, kSortStackDepth> stack{};
    std::size_t depth = 0;
    stack[depth++] = {0, static_cast<std::ptrdiff_t>(count)};
    while (depth > 0) {
        PendingRange& top = stack[depth - 1];
        if (top.count < 2) {
            --depth;
            continue;
        }
        const std::ptrdiff_t lo = top.lo;
        const std::ptrdiff_t hi = lo + (top.count - 1) * b.recLen;
        std::ptrdiff_t i = 0;
        std::ptrdiff_t j = 0;
        Partition(b, lo, hi, top.count, pivot, i, j);
        const PendingRange left{lo, j < lo ? 0 : (j - lo) / b.recLen + 1};
        const PendingRange right{i, i > hi ? 0 : (hi - i) / b.recLen + 1};
        // The larger part waits; the smaller one goes on top to be sorted first.
        const bool leftFirst = left.count <= right.count;
        top = leftFirst ? right : left;
        stack[depth++] = leftFirst ? left : right;
    }
}

}  // namespace korvel
