// Reading a text file's lines in blocks, the way every menu file is read.
// A line ends at CR LF, a lone CR or a lone LF; the text ends at the end
// of the file or at a Ctrl+Z.  One line keeps at most kLineCap bytes, a
// length no screen or TEMP.BAT can use, and the rest of it is passed over
// (only when the next line is asked for), so memory stays the same whatever
// the file holds and a line can be judged on its first part.  The reader follows
// the bytes it passes for UTF-8 as it goes.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_encoding.h"

namespace korvel {

inline constexpr std::size_t kLineCap = 64 * 1024;
inline constexpr char kEndOfTextMark = 0x1A;  // Ctrl+Z ends a DOS text file
inline constexpr std::size_t kReadBlockBytes = 64 * 1024;

// Where the bytes come from: fills at most room bytes at into and returns
// how many, 0 at the end of the file, or -1 when the read failed (the
// source keeps why).
using ByteSource = std::function<long(char* into, std::size_t room)>;

struct LineReader {
    std::size_t blockBytes = kReadBlockBytes;
    // Allocated on the first read and not cleared (a read fills what is
    // used), so that a small file's reading touches no more of it than the
    // file's own bytes.
    std::unique_ptr<char[]> block;
    std::size_t blockSize = 0;
    std::size_t next = 0;     // the first byte not yet taken
    std::size_t filled = 0;   // the end of what the last read brought
    bool sourceEnded = false;
    bool textEnded = false;      // a Ctrl+Z was reached
    bool skipLinefeed = false;   // the last line ended in CR: a LF next belongs to it
    bool midLine = false;        // a read failed inside a line; its start is in line
    bool skipRest = false;       // the last line reached the cap: its rest is still to pass over
    std::string line;            // a line that did not lie in one block
    long linesRead = 0;
    Utf8Scan encoding;           // over every byte passed, up to where reading stopped
};

enum class ReadStatus { Line, End, Failed };

// Whether a line follows: Line, End at the end of the text, or Failed
// when the read failed (a failure is no end: the file may be longer).
ReadStatus PeekText(LineReader& reader, const ByteSource& source);

// The next line without its line end, as a view valid until the next
// call.  After Failed, a later call goes on from where the read stopped.
ReadStatus NextLine(LineReader& reader, const ByteSource& source, std::string_view& line);

// Why a read failed, in the words of a diagnostic.
std::string ReadFailureReason(int error);

}  // namespace korvel
