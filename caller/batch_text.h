// The text of a batch file and what the companion shows of it.  A batch
// file is code page 437 bytes with CR LF line ends; Ctrl+Z ends its text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The lines of a batch file: CR LF, a lone LF or a lone CR ends a line, the
// first Ctrl+Z (26) ends the text, and a last line without an end counts.
std::vector<std::string> BatchFileLines(std::string_view bytes);

// Whether the text is valid UTF-8 holding at least one multi-byte
// sequence: a batch file made from a UTF-8 menu file, whose texts are shown
// as they stand.  Pure ASCII is not counted, as it reads the same either way.
bool IsUtf8Text(std::string_view text);

// Code page 437 text as UTF-8 for a terminal: codes 127 to 255 become the
// glyphs the PC draws for them; codes below 127 are left as they are, so
// tab, bell and the other controls still act.
std::string Utf8FromCp437(std::string_view text);

// A directory as DOS shows it, "C:\HOME\ANN", from its drive and its DOS form
// without drive and leading backslash ("home\ann"); letters are raised to
// capitals as DOS shows names.
std::string DosDirectoryText(char drive, std::string_view dosDirectory);

}  // namespace korvel
