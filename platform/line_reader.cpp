#include "platform/line_reader.h"

#include <algorithm>
#include <cstring>

namespace korvel {

namespace {

// Takes count bytes from the block.
void Take(LineReader& reader, std::size_t count) {
    reader.encoding.Feed(std::string_view(reader.block.get() + reader.next, count));
    reader.next += count;
}

// Where the line starting at from ends: the first LF, CR or Ctrl+Z, or end.
const char* LineEnd(const char* from, const char* end) {
    for (const char stop : {'\n', '\r', kEndOfTextMark})
        if (const void* found = std::memchr(from, stop, static_cast<std::size_t>(end - from)))
            end = static_cast<const char*>(found);
    return end;
}

// Keeps what still fits under the cap; returns how much that was.
std::size_t Keep(LineReader& reader, const char* from, std::size_t count) {
    const std::size_t kept = std::min(kLineCap - reader.line.size(), count);
    reader.line.append(from, kept);
    return kept;
}

// Takes the line end at the reader's position: LF, or CR with a LF after it
// (which may lie in the next block).  A Ctrl+Z stays where it is.
void TakeLineEnd(LineReader& reader) {
    const char end = reader.block[reader.next];
    if (end == kEndOfTextMark) {
        reader.textEnded = true;
        return;
    }
    Take(reader, 1);
    if (end == '\r') reader.skipLinefeed = true;
}

// Passes over what is left of a line that reached the cap, up to and
// with its line end.
void PassOverRest(LineReader& reader) {
    const char* from = reader.block.get() + reader.next;
    const char* blockEnd = reader.block.get() + reader.filled;
    const char* end = LineEnd(from, blockEnd);
    Take(reader, static_cast<std::size_t>(end - from));
    if (end == blockEnd) return;
    reader.skipRest = false;
    TakeLineEnd(reader);
}

// Makes at least one byte available unless the source has ended; a pending
// LF after a CR is taken first.
ReadStatus Fill(LineReader& reader, const ByteSource& source) {
    for (;;) {
        if (reader.next < reader.filled) {
            if (reader.skipRest) {
                PassOverRest(reader);
                continue;
            }
            if (!reader.skipLinefeed) return ReadStatus::Line;
            reader.skipLinefeed = false;
            if (reader.block[reader.next] == '\n') Take(reader, 1);
            continue;
        }
        if (reader.sourceEnded) return ReadStatus::End;
        if (reader.blockSize != reader.blockBytes) {
            reader.block.reset(new char[reader.blockBytes]);
            reader.blockSize = reader.blockBytes;
        }
        const long got = source(reader.block.get(), reader.blockSize);
        if (got < 0) return ReadStatus::Failed;
        reader.next = 0;
        reader.filled = static_cast<std::size_t>(got);
        if (got == 0) reader.sourceEnded = true;
    }
}

}  // namespace

ReadStatus PeekText(LineReader& reader, const ByteSource& source) {
    if (reader.midLine) return ReadStatus::Line;
    if (reader.textEnded) return ReadStatus::End;
    const ReadStatus status = Fill(reader, source);
    if (status != ReadStatus::Line) return status;
    if (reader.block[reader.next] == kEndOfTextMark) reader.textEnded = true;
    return reader.textEnded ? ReadStatus::End : ReadStatus::Line;
}

ReadStatus NextLine(LineReader& reader, const ByteSource& source, std::string_view& line) {
    if (!reader.midLine) {
        const ReadStatus status = PeekText(reader, source);
        if (status != ReadStatus::Line) return status;
        reader.line.clear();
    }
    for (bool first = !reader.midLine;; first = false) {
        reader.midLine = true;
        const ReadStatus status = Fill(reader, source);
        if (status == ReadStatus::Failed) return status;
        if (status == ReadStatus::End) break;
        const char* from = reader.block.get() + reader.next;
        const char* blockEnd = reader.block.get() + reader.filled;
        const char* end = LineEnd(from, blockEnd);
        const std::size_t length = static_cast<std::size_t>(end - from);
        if (end < blockEnd && first) {
            // The whole line lies in the block: no copy.
            line = std::string_view(from, std::min(length, kLineCap));
            Take(reader, length);
            TakeLineEnd(reader);
            reader.midLine = false;
            ++reader.linesRead;
            return ReadStatus::Line;
        }
        const std::size_t kept = Keep(reader, from, length);
        Take(reader, kept);
        if (reader.line.size() == kLineCap && (kept < length || end == blockEnd)) {
            // The rest of the line is passed over only when reading goes
            // on, so a line that is decided on its first part needs no more.
            reader.skipRest = true;
            break;
        }
        if (end < blockEnd) {
            TakeLineEnd(reader);
            break;
        }
    }
    reader.midLine = false;
    ++reader.linesRead;
    line = reader.line;
    return ReadStatus::Line;
}

std::string ReadFailureReason(int error) {
    return std::string("cannot be read: ") + std::strerror(error);
}

}  // namespace korvel
