// The text of a batch file and what the companion shows of it.  A batch
// file is code page 437 bytes with CR LF line ends; Ctrl+Z ends its text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_reader.h"

namespace korvel {

// What reading a batch file's lines came to: End when its text was read
// to the end or the reading was stopped, Failed when a read failed (errno
// tells why); utf8 when the text read is UTF-8 with a multi-byte sequence.
struct BatchTextRead {
    ReadStatus status = ReadStatus::End;
    bool utf8 = false;
};

// Reads a batch file's lines from source through the menu file's line
// reader (platform/line_reader.h), so that memory stays bounded whatever
// the file holds: CR LF, a lone LF or a lone CR ends a line, the first
// Ctrl+Z (26) ends the text, a last line without an end counts, and a line
// keeps at most its first kLineCap bytes.  Each line goes to each, which
// returns false to stop.
BatchTextRead ReadBatchLines(const ByteSource& source, const std::function<bool(std::string_view)>& each);

// The lines of a batch file's bytes, read as ReadBatchLines reads them.
std::vector<std::string> BatchFileLines(std::string_view bytes);

// A directory as DOS shows it, "C:\HOME\ANN", from its drive and its DOS form
// without drive and leading backslash ("home\ann"); letters are raised to
// capitals as DOS shows names.
std::string DosDirectoryText(char drive, std::string_view dosDirectory);

}  // namespace korvel
