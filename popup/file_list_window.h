// The file-list window.  It lists the directory entries
// that match a pattern, sorted, in a 14-column pop-up window and lets the
// user move a highlight bar through them and choose one.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc.h"

namespace korvel {

// What the window lists and how: the entries matching pattern (drive,
// path and wildcard name) found with searchAttr (0 ordinary files, +16
// subdirectories too, listed as NAME\), in a window whose interior is rows
// top..bottom, columns left..left + 13.  windowAttr gives the window's
// colours; entryAttr and highlightAttr colour the lines.  style,
// titleColour, title, explode, shadow, page and fast go to PopupWindow.
struct FileListRequest {
    std::string pattern;
    int searchAttr = 0;
    int top = 1;
    int left = 1;
    int bottom = 1;
    int style = 0;
    int windowAttr = 7;
    int entryAttr = 7;
    int highlightAttr = 112;
    int titleColour = -1;
    std::string title;
    int explode = 0;
    int shadow = 0;
    int page = 0;
    int fast = 0;
};

// Lists the entries in the window and runs its key loop.  Returns the
// chosen name without trailing blanks, or the empty text after Esc or when
// nothing matched.  The window stays on the screen.
std::string FileListMenu(Pc& pc, const FileListRequest& request);

// Where the list stands: count names, lines visible lines, the name number
// shown on the top line (from 1; 0 only in an empty list after PgDn) and
// the line that carries the highlight (1 to lines; 0 in an empty list).
struct FileListView {
    int count = 0;
    int lines = 0;
    int first = 1;
    int cursor = 0;
};

enum class FileListMove { Up, Down, PageUp, PageDown, Home, End };

// Applies a movement key to the view; true when the window must be redrawn
// (Up and Down only when something changed).
bool MoveFileList(FileListView& view, FileListMove move);

// The 12-character display form of a stored name: the part before the
// first dot cut or padded to 8, the dot and the rest, so that the dots line
// up; a name without a dot cut or padded to 12.
std::string FileListLine(std::string_view record);

}  // namespace korvel
