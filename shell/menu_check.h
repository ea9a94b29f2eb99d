// Checking menu files without a terminal: each file is read as the menu
// reads it (the same block reader, line cap and line parser) and every
// problem is told in the form compilers use, "FILE:LINE: error: reason" or
// "FILE:LINE: warning: reason".  Errors are what end the menu; warnings are
// what it silently changes or drops, and what of a selection's lines will
// fail when it runs (a MENU line naming a menu file that is not there, a
// DOS batch command that korvel-batch does not carry out).  Checked for a
// contained menu, a line that korvel-batch --contained refuses is an error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_file.h"
#include "platform/line_reader.h"

namespace korvel {

struct Finding {
    Severity severity;
    long line;         // 0 for the whole file
    std::string text;  // the whole diagnostic line
};

// How a selection's lines will be run: by /bin/sh, or contained.
enum class LineRunner { Shell, Contained };

// The problems of the menu file whose bytes come from source, named file,
// in the order of their lines; folder is the host folder where a MENU
// line's menu file is looked for ("": nowhere).  Reading stops where the menu stops: at
// the first error, or at a 27th selection.
std::vector<Finding> CheckMenuSource(std::string_view file, const ByteSource& source, const std::string& folder = "",
                                     LineRunner runner = LineRunner::Shell);

// The problems of the menu file at path, named as given.
std::vector<Finding> CheckMenuFile(const std::string& path, LineRunner runner = LineRunner::Shell);

// Writes every file's problems on stderr; 0 when none is an error, 1 when
// any file has an error.
int CheckMenuFiles(const std::vector<std::string>& paths, LineRunner runner = LineRunner::Shell);

}  // namespace korvel
