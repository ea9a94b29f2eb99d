// Quick Setup (F4 in the menu): asks for a program's drive and directory,
// a description and the command that starts it, lets the user pick a menu
// file of the current directory, makes the program's directory if it is
// missing and appends one selection line to the menu file.  The menu in
// memory is not reloaded; the new selection shows the next time the menu
// file is loaded.
#pragma once

#include <string>

#include "menu/shell_state.h"

namespace korvel {

// Runs Quick Setup over the menu screen, kept in shell.menuImage while it
// runs; Quick Setup always ends by putting that screen back and the
// cursor, hidden, where it was.  Failures of the
// drive change, the directories and the menu file go to the error handler.
void QuickSetup(Shell& shell);

// The target path made into drive, colon, backslash and directory: ":"
// put in its second and "\" in its third character, trailing blanks
// removed.  "C:\LOTUS" stays, "C" becomes "C:\", "D-GAMES" becomes "D:\AMES".
std::string NormaliseTargetPath(const std::string& path);

// One part of a selection line as it may be written: carets and tildes
// (the menu file's delimiters) and the control characters (line ends, the
// end-of-text mark) each become code 255, so that no part can add a field
// or a line.
std::string SafeLinePart(std::string text);

// Whether a folder's name can be written in a selection line at all: a
// line end or a Ctrl+Z would end the line or the text, and a caret would
// end the field, and no quoting carries them.  Quick Setup refuses to add
// a selection that would change back to a folder whose name holds one.
bool FolderFitsLine(const std::string& directory);

// A path as a CD line of the calling script's companion writes it, so that
// CD reads back exactly this path and runs nothing of it: as it stands
// when CD would take it so, otherwise as one quoted shell word (CD takes
// quotes, and neither operators nor "$" act inside single quotes).  A
// path without a single quote goes in single quotes, one with single
// quotes but no "$", backquote or double quote in double quotes, any other
// in single quotes with each single quote written as "'" between them.
std::string ChangeDirectoryPath(const std::string& path);

// What the user gave: the normalised target path, the description, the
// run program and the menu file chosen.
struct SetupAnswers {
    std::string targetPath;
    std::string description;
    std::string program;
    std::string menuFile;
};

// The encoding of the menu file the line goes into.
enum class LineEncoding { Cp437, Utf8 };

// A typed text (code page 437 codes) as the menu file holds it: in a UTF-8
// file each character becomes its UTF-8 form.
std::string TypedInEncoding(const std::string& text, LineEncoding encoding);

// The selection line appended to the menu file (without its line end): it
// changes to the program's drive and directory, runs the program, changes
// back to the start drive and directory and starts the menu again with the
// chosen menu file.  The two CD paths are written as ChangeDirectoryPath
// gives them.  Every part goes through SafeLinePart but the start
// directory, which keeps every character that fits a line (it must name
// the same folder); what would not fit (see FolderFitsLine, which the
// caller checks first) still becomes code 255, so the line never splits.
// In a UTF-8 file the typed parts (description, target path, program) are
// written as UTF-8; the parts that name the file system (start directory,
// menu file name) keep their bytes, since the commands must name the same
// folder and file, and only the code 255 that stands for a delimiter is
// written as UTF-8.
std::string SelectionLine(const SetupAnswers& answers, const std::string& startDrive,
                          const std::string& startDirectory, LineEncoding encoding = LineEncoding::Cp437);

}  // namespace korvel
