// String, record-block and sort routines.  The string routines change the
// caller's text in place and return its new length through newLen; the
// caller keeps that many characters from the left (the text's size is not
// changed).  A record block is a byte block of equal-length records, record
// n (from 1) at offset (n - 1) x length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvel {

// TrimInPlace modes: the bits of a byte.
namespace trim_mode {
constexpr int kLeading = 1;
constexpr int kTrailing = 2;
constexpr int kBoth = kLeading | kTrailing;
}  // namespace trim_mode

// Removes the characters of codes 0 to 32 from the ends mode asks for
// (trailing first); leading trimming moves what remains to the front.
void TrimInPlace(std::string& s, int mode, int& newLen);

// Removes every character that occurs in set, moving the rest to the front.
void StripChars(std::string& s, std::string_view set, int& newLen);

// Start (from 1) and length of field n (low byte, from 1) of s, the fields
// being separated by the first character of delim.  A missing field gives
// length 0 and start = size + 1; an empty delim gives length -1 and leaves
// start alone.
void FindField(std::string_view s, std::string_view delim, int n, int& start, int& length);

// Copies record index (from 1; the record length is rec's size) into rec.
void GetRecord(std::span<const std::uint8_t> block, std::size_t index, std::string& rec);
// Copies rec into record index (from 1; the record length is rec's size).
void PutRecord(std::span<std::uint8_t> block, std::size_t index, std::string_view rec);

// Sorts count records of recLen bytes at the start of block in place, in
// ascending order of the bytes in columns keyFirst to keyLast (from 1),
// compared as signed bytes: codes 128-255 come before 0-127.  Equal keys end
// up in no particular order.
void SortRecords(std::span<std::uint8_t> block, int recLen, int keyFirst, int keyLast, std::size_t count);

}  // namespace korvel
