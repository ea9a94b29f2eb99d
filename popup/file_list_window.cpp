/*
 * Collects the directory entries that match a pattern as sorted 12-byte records, shows them in a
 * pop-up window and runs its key loop until Esc or Enter ends it. The directory is read once,
 * before the window opens, so the list stays the same while the user moves in it. A key becomes a
 * FileListMove through the key tables, MoveFileList applies that to the FileListView, and DrawList
 * repaints the lines from the view. Names and lines both count from 1, so line i shows name first
 * + i - 1.
 */
#include "popup/file_list_window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/bios_keys.h"
#include "popup/popup_window.h"
#include "screen/direct_video.h"
#include "screen/dos_file_system.h"
#include "screen/keyboard.h"
#include "screen/string_records.h"

namespace korvel {

namespace {

constexpr int kNameLength = 12;           // NAME.EXT padded with blanks
constexpr int kBaseNameLength = 8;        // the part before the dot in the display form
constexpr int kWindowWidth = kNameLength + 2;  // a blank on either side of the name
// The block first holds 1000 names (and two spare bytes); it doubles
// whenever it is full, so every matching name is listed.
constexpr std::size_t kFirstBlockBytes = 12002;
constexpr char kSubdirectoryMark = '\\';
constexpr int kNoMouse = 0;

// The prefix of the two-key moves to the ends of the list.
constexpr std::uint8_t kPrefixKey = ascii::Ctrl('P');

// A key that moves the list: an ordinary character (ascii not 0; the
// control-key twins of the cursor keys) or an extended key (ascii 0 and
// its scan code).
struct MoveKey {
    std::uint8_t ascii;
    std::uint8_t scan;
    FileListMove move;
};

constexpr std::array<MoveKey, 10> kMoveKeys = {{
    {0, scan::kUp, FileListMove::Up},
    {ascii::Ctrl('E'), 0, FileListMove::Up},
    {0, scan::kDown, FileListMove::Down},
    {ascii::Ctrl('X'), 0, FileListMove::Down},
    {0, scan::kPgUp, FileListMove::PageUp},
    {ascii::Ctrl('R'), 0, FileListMove::PageUp},
    {0, scan::kPgDn, FileListMove::PageDown},
    {ascii::Ctrl('C'), 0, FileListMove::PageDown},
    {0, scan::kHome, FileListMove::Home},
    {0, scan::kEnd, FileListMove::End},
}};

// The keys that may follow Ctrl+P.
constexpr std::array<MoveKey, 2> kPrefixedKeys = {{
    {ascii::Ctrl('Q'), 0, FileListMove::Home},
    {ascii::Ctrl('D'), 0, FileListMove::End},
}};

template <std::size_t N>
std::optional<FileListMove> MoveFor(const std::array<MoveKey, N>& table, int ascii, int scan) {
    for (const MoveKey& key : table) {
        // The scan code counts only when ascii is 0; an ordinary character is matched by its ascii
        // code alone, whatever scan code comes with it.
        const bool matches = ascii != 0 ? key.ascii == ascii : key.ascii == 0 && key.scan == scan;
        if (matches) return key.move;
    }
    return std::nullopt;
}

// The names found, as 12-byte records in one block.
struct NameList {
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(kFirstBlockBytes);
    int count = 0;

    void add(const std::string& record) {
        const std::size_t needed = static_cast<std::size_t>(count + 1) * kNameLength;
        // One doubling is enough, as a call adds a single record: name 1001 needs 12012 bytes, and
        // the block grows from 12002 to 24004.
        if (needed > block.size()) block.resize(block.size() * 2);
        ++count;
        PutRecord(block, static_cast<std::size_t>(count), record);
    }
    // n counts from 1, as add numbers the records.
    std::string record(int n) const {
        std::string rec(kNameLength, ' ');
        GetRecord(block, static_cast<std::size_t>(n), rec);
        return rec;
    }
};

// Every entry the search finds, a subdirectory marked with a backslash in
// the first blank after its name; sorted on all twelve characters.
NameList GatherNames(Pc& pc, const std::string& pattern, int searchAttr) {
    NameList names;
    int err = 0;
    // The added zero byte ends the path, as DOS expects of a file name.
    FindFirst(pc, pattern + '\0', searchAttr, err);
    while (err == 0) {
        std::string record(kNameLength, ' ');
        int len = 0;
        FoundName(pc, record, len);
        int attr = 0;
        FoundAttr(pc, attr);
        if (attr & dos_attr::kDirectory) {
            // A name that fills all twelve characters has no blank left and stays unmarked.
            if (const auto blank = record.find(' '); blank != std::string::npos) record[blank] = kSubdirectoryMark;
        }
        names.add(record);
        FindNext(pc, err);
    }
    // Sorting comes after marking, so the backslash takes part in the order. The count is passed
    // because the block usually has unused room behind the last name.
    SortRecords(names.block, kNameLength, 1, kNameLength, static_cast<std::size_t>(names.count));
    return names;
}

std::string PaddedTo(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// Where the window's lines go and in which colours.
struct ListLook {
    int top;
    int left;
    int entryAttr;
    int highlightAttr;
    int page;
    int fast;
};

void DrawList(Pc& pc, const NameList& names, const FileListView& view, const ListLook& look) {
    for (int i = 1; i <= view.lines; ++i) {
        const int e = view.first + i - 1;
        // Lines past the last name are written as blanks, which wipes out names an earlier view
        // left there.
        const std::string field = e >= 1 && e <= names.count ? FileListLine(names.record(e))
                                                             : std::string(kNameLength, ' ');
        // A cursor of 0 matches no line, so nothing is highlighted.
        const int attr = i == view.cursor ? look.highlightAttr : look.entryAttr;
        PrintAt(pc, " " + field + " ", look.top + i - 1, look.left, attr, look.page, look.fast);
    }
}

// The chosen name: the record without its trailing blanks.
std::string StoredName(const NameList& names, int e) {
    // The backslash of a subdirectory stays in the result, so the caller can tell it from a file.
    return TrimText(names.record(e), trim_mode::kTrailing);
}

}  // namespace

std::string FileListLine(std::string_view record) {
    const std::string name = TrimText(record);
    const auto dot = name.find('.');
    if (dot == std::string::npos) return PaddedTo(name, kNameLength);
    // README.TXT becomes "README", two blanks and ".TXT". A name that begins with its dot gets
    // eight blanks in front.
    const std::string shown = PaddedTo(std::string_view(name).substr(0, dot), kBaseNameLength) + name.substr(dot);
    return PaddedTo(shown, kNameLength);
}

bool MoveFileList(FileListView& v, FileListMove move) {
    const bool empty = v.count == 0;
    auto highlightLastName = [&v] {
        // Pulls the highlight back when it would stand below the last name: with 3 names, first 1
        // and cursor 10, the cursor becomes 3.
        if (v.first + v.cursor - 1 >= v.count) v.cursor = v.count - v.first + 1;
    };
    switch (move) {
        case FileListMove::Up:
            // The highlight moves within the window first; the list scrolls once the highlight is
            // on the top line.
            if (v.cursor > 1) {
                --v.cursor;
            } else if (v.first > 1) {
                --v.first;
            } else {
                return false;
            }
            return true;
        case FileListMove::Down:
            // The second test keeps the highlight off the blank lines below a list shorter than
            // the window.
            if (v.cursor < v.lines && v.first + v.cursor - 1 < v.count) {
                ++v.cursor;
            } else if (v.first + v.lines - 1 < v.count) {
                ++v.first;
            } else {
                return false;
            }
            return true;
        case FileListMove::PageUp:
            // The highlight keeps its line while the names move under it. With 10 lines, first
            // goes from 15 to 5, and from 8 to 1.
            v.first = v.first > v.lines ? v.first - v.lines : 1;
            return true;
        case FileListMove::PageDown:
            // A full page is turned only while names remain beyond the next page; otherwise the
            // last names fill the window. With 25 names and 10 lines, first goes from 1 to 11 and
            // then to 16, not 21.
            if (v.first + 2 * v.lines - 1 < v.count) {
                v.first += v.lines;
            } else {
                v.first = std::max(v.count - v.lines + 1, 1);
                // In an empty list this sets first to 0.
                if (v.first > v.count) v.first = v.count;
            }
            highlightLastName();
            return true;
        case FileListMove::Home:
            v.first = 1;
            v.cursor = empty ? 0 : 1;
            return true;
        case FileListMove::End:
            v.first = std::max(v.count - v.lines + 1, 1);
            // The bottom line is right for a list that fills the window; for a shorter one the
            // call below moves the highlight up to the last name.
            v.cursor = empty ? 0 : v.lines;
            highlightLastName();
            return true;
    }
    return false;
}

std::string FileListMenu(Pc& pc, const FileListRequest& request) {
    const NameList names = GatherNames(pc, request.pattern, request.searchAttr);
    FileListView view{names.count, request.bottom - request.top + 1, 1, names.count == 0 ? 0 : 1};

    int foreground = 0;
    int background = 0;
    SplitAttr(foreground, background, request.windowAttr);
    PopupWindow(pc, {.top = request.top,
                     .left = request.left,
                     .bottom = request.bottom,
                     .right = request.left + kWindowWidth - 1,
                     .style = request.style,
                     .foreground = foreground,
                     .background = background,
                     .explode = request.explode,
                     .shadow = request.shadow,
                     .titleColour = request.titleColour,
                     .title = request.title,
                     .page = request.page,
                     .fast = request.fast});
    const ListLook look{request.top, request.left, request.entryAttr, request.highlightAttr, request.page,
                        request.fast};
    DrawList(pc, names, view, look);

    for (;;) {
        int ascii = 0;
        int scanCode = 0;
        int leftButton = 0;
        int rightButton = 0;
        WaitKey(pc, kNoMouse, ascii, scanCode, leftButton, rightButton);
        if (ascii == ascii::kEsc) return {};
        if (ascii == ascii::kEnter) {
            const int e = view.first + view.cursor - 1;
            // With nothing to choose, Enter closes the list just as Esc does.
            if (names.count == 0) return {};
            if (e >= 1 && e <= names.count) return StoredName(names, e);
            continue;
        }
        std::optional<FileListMove> move;
        if (ascii == kPrefixKey) {
            // The second key is looked up in the prefixed table alone, so any other key after
            // Ctrl+P is dropped; even Esc then cancels just the prefix and leaves the window open.
            WaitKey(pc, kNoMouse, ascii, scanCode, leftButton, rightButton);
            move = MoveFor(kPrefixedKeys, ascii, scanCode);
        } else {
            move = MoveFor(kMoveKeys, ascii, scanCode);
        }
        // A key without a move, or a move that changes nothing at the end of the list, causes no
        // redraw.
        if (move && MoveFileList(view, *move)) DrawList(pc, names, view, look);
    }
}

}  // namespace korvel
