/*
 * Lets the user edit one fixed-width field in place on the text screen. EditField takes the
 * field's origin from the BIOS cursor, builds a FieldEdit and loops: it waits for a key, absorbs
 * Ctrl+Q prefixes, and passes the key to FieldEdit::key, which types it or looks up its editing
 * meaning. A returned exit code ends the loop unless mustFill holds it back. The string's size is
 * the field width and does not change; the used length is tracked apart. Insert mode, cursor
 * position and cursor shape live in the shared BIOS data.
 */
#include "screen/line_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/bios_keys.h"
#include "platform/host.h"
#include "screen/direct_video.h"
#include "screen/keyboard.h"

namespace korvel {

namespace {

constexpr int kPrefixKey = ascii::Ctrl('Q');
constexpr int kFirstTyped = ascii::kSpace;

// Cursor shapes, start line << 8 | end line: a full block in insert mode,
// the lower half in overwrite mode; the monochrome cell has 14 lines.
constexpr std::uint16_t kColourInsertShape = 0x0007;
constexpr std::uint16_t kColourOverwriteShape = 0x0407;
constexpr std::uint16_t kMonoInsertShape = 0x000D;
constexpr std::uint16_t kMonoOverwriteShape = 0x0A0D;

// Control characters and extended keys are reduced to these actions, so that Ctrl+S and the Left
// key, for instance, run the same code in extendedKey.
enum class Action {
    AsExtended,    // what the extended key with this scan code does
    Backspace,
    ToggleInsert,  // flips the BIOS Insert bit, then as Ins
    Enter,
    Escape,
    Refuse,
};

struct KeyMeaning {
    Action action;
    std::uint8_t scanCode = 0;  // for AsExtended
};

constexpr KeyMeaning As(std::uint8_t scanCode) {
    return {Action::AsExtended, scanCode};
}

struct ControlKey {
    std::uint8_t code;
    KeyMeaning alone;
    KeyMeaning afterPrefix;  // after Ctrl+Q
};

// Control characters and their editing meanings; any other code below 32
// is refused.
constexpr std::array<ControlKey, 16> kControlKeys = {{
    {ascii::Ctrl('A'), As(scan::kCtrlLeft), As(scan::kCtrlLeft)},
    {ascii::Ctrl('C'), As(scan::kPgDn), As(scan::kPgDn)},
    {ascii::Ctrl('D'), As(scan::kRight), As(scan::kEnd)},
    {ascii::Ctrl('E'), As(scan::kUp), As(scan::kUp)},
    {ascii::Ctrl('F'), As(scan::kCtrlRight), As(scan::kCtrlRight)},
    {ascii::Ctrl('G'), As(scan::kDel), As(scan::kDel)},
    {ascii::kBackspace, {Action::Backspace}, {Action::Backspace}},
    {ascii::kTab, {Action::Refuse}, {Action::Refuse}},
    {ascii::kEnter, {Action::Enter}, {Action::Enter}},
    {ascii::Ctrl('R'), As(scan::kPgUp), As(scan::kPgUp)},
    {ascii::Ctrl('S'), As(scan::kLeft), As(scan::kHome)},
    {ascii::Ctrl('V'), {Action::ToggleInsert}, {Action::ToggleInsert}},
    {ascii::Ctrl('X'), As(scan::kDown), As(scan::kDown)},
    {ascii::Ctrl('Y'), {Action::Refuse}, As(scan::kCtrlEnd)},
    {ascii::kEsc, {Action::Escape}, {Action::Escape}},
    {ascii::kDel, {Action::Backspace}, {Action::Backspace}},
}};

// What a key means: its character, else its scan code (an extended key).
KeyMeaning MeaningOf(int charCode, int scanCode, bool prefixed) {
    // Character code 0 marks an extended key, which has no separate prefixed meaning.
    if (charCode == 0) return As(static_cast<std::uint8_t>(scanCode));
    for (const ControlKey& key : kControlKeys)
        if (key.code == charCode) return prefixed ? key.afterPrefix : key.alone;
    return {Action::Refuse};
}

// Returns a single class, which type() tests against the allowed mask. Control codes and code 127
// do not get here, because key() sends them to the table.
int CharacterClass(unsigned char c) {
    if (c == ' ') return edit_class::kSpace;
    if (c >= 128) return edit_class::kHighCodes;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return edit_class::kLetters;
    if (c >= '0' && c <= '9') return edit_class::kDigits;
    return edit_class::kOtherPrintable;
}

// One edit in progress.
struct FieldEdit {
    // Throughout the edit 0 <= cursor <= length <= width, and text holds exactly width characters.
    // The methods index text without further checks and rely on this.
    Pc& pc;
    EditorOptions& options;
    std::string& text;
    int width;
    int length;
    int cursor = 0;
    int allowed;
    int attr;
    int page;
    int originRow;     // from 0
    int originColumn;  // from 0
    std::uint16_t insertShape;
    std::uint16_t overwriteShape;

    bool inserting() const { return (pc.bios.keyboardFlags & kInsertFlag) != 0; }

    // The fill character appears only on the screen, never in text. PrintAt counts from 1, hence
    // the added ones.
    void draw() const {
        std::string cells = text.substr(0, length);
        cells.append(width - length, options.fill);
        PrintAt(pc, cells, originRow + 1, originColumn + 1, attr, page, options.fast ? 1 : 0);
    }

    // The BIOS cursor at the field position; one past the last screen
    // column is shown on the last column.
    void placeCursor() const {
        // With origin column 70 and width 10 on 80 columns, a cursor after the last character
        // would be at 80 and is shown at 79. The field's own cursor stays at 10.
        int column = originColumn + cursor;
        if (column == pc.bios.columns) --column;
        pc.bios.cursorPos[page] = static_cast<std::uint16_t>((originRow << 8) | column);
    }

    void showInsertMode() const { pc.bios.cursorShape = inserting() ? insertShape : overwriteShape; }

    void refuse() const {
        if (options.beepOnInvalid) pc.host.bell();
    }

    // Closes the gap and blanks the freed last place: "ABCDE" with the cursor at 1 becomes "ACDE"
    // and a blank, length 4. At the end of the text there is nothing to delete.
    void deleteAtCursor() {
        if (cursor >= length) return;
        std::copy(text.begin() + cursor + 1, text.begin() + length, text.begin() + cursor);
        text[length - 1] = ' ';
        --length;
        draw();
    }

    // Word starts: a non-blank whose left neighbour is a blank.
    bool wordStartsAt(int p) const { return text[p] != ' ' && text[p - 1] == ' '; }

    // Never stops at position 1: a word there is passed over to position 0.
    void wordLeft() {
        // In "TO BE" from position 5 the first call stops at 3, where B follows a blank, and the
        // next goes to 0.
        for (int p = cursor - 1; p >= 2; --p) {
            if (wordStartsAt(p)) {
                cursor = p;
                return;
            }
        }
        cursor = 0;
    }

    // Starting one past the cursor leaves the current word behind, and it keeps p at 1 or more, as
    // wordStartsAt needs for its left neighbour. Without a further word the cursor goes to the end
    // of the text.
    void wordRight() {
        for (int p = cursor + 1; p < length; ++p) {
            if (wordStartsAt(p)) {
                cursor = p;
                return;
            }
        }
        cursor = length;
    }

    void clearToEnd() {
        // Blanks the characters before shortening, so the caller's string keeps no remains of the
        // cut text.
        std::fill(text.begin() + cursor, text.begin() + length, ' ');
        length = cursor;
        draw();
    }

    // An extended key; returns the exit code when it ends the edit.
    std::optional<int> extendedKey(std::uint8_t scanCode) {
        switch (scanCode) {
            case scan::kDel: deleteAtCursor(); break;
            // Only shows the shape for the current Insert bit; it does not change the bit itself.
            case scan::kIns: showInsertMode(); break;
            case scan::kLeft: cursor = std::max(cursor - 1, 0); break;
            case scan::kRight: cursor = std::min(cursor + 1, length); break;
            case scan::kHome: cursor = 0; break;
            case scan::kEnd: cursor = length; break;
            case scan::kCtrlLeft: wordLeft(); break;
            case scan::kCtrlRight: wordRight(); break;
            case scan::kCtrlEnd: clearToEnd(); break;
            default:
                // The negated scan code tells the caller which key ended the edit and stays apart
                // from a positive code: F1, scan code 59, gives -59.
                if (options.exitOnOtherKeys) return -static_cast<int>(scanCode);
                refuse();
        }
        return std::nullopt;
    }

    void backspace() {
        if (cursor == 0) {
            refuse();
            return;
        }
        // After the step left the cursor is below length, so deleteAtCursor has a character to
        // remove.
        --cursor;
        deleteAtCursor();
    }

    // The checks run in order: a cursor at the field's end may sound the full bell, a zero mask
    // ignores the key silently, and a class outside the mask is refused.
    void type(unsigned char c) {
        if (cursor >= width) {
            if (options.beepWhenFull) pc.host.bell();
            return;
        }
        if (allowed == 0) return;
        if ((CharacterClass(c) & allowed) == 0) {
            refuse();
            return;
        }
        if (inserting()) {
            // A full field takes no insertion even with the cursor in its middle, and no bell
            // sounds. The check also guarantees room for the shift by one below.
            if (length == width) return;
            // Source and target overlap towards the right, so the copy must run from the back.
            // Inserting B at 1 in "ACD" gives "ABCD", length 4.
            std::copy_backward(text.begin() + cursor, text.begin() + length, text.begin() + length + 1);
            ++length;
        } else if (cursor == length) {
            ++length;
        }
        text[cursor++] = static_cast<char>(c);
        draw();
    }

    // Handles one key; returns the exit code when it ends the edit.
    std::optional<int> key(int charCode, int scanCode, bool prefixed) {
        // Code 127 is left to the table, where it acts as Backspace. Other codes from 32 up are
        // typed even after Ctrl+Q, since the prefix matters only for control characters.
        if (charCode >= kFirstTyped && charCode != ascii::kDel) {
            type(static_cast<unsigned char>(charCode));
            return std::nullopt;
        }
        const KeyMeaning meaning = MeaningOf(charCode, scanCode, prefixed);
        switch (meaning.action) {
            case Action::AsExtended: return extendedKey(meaning.scanCode);
            case Action::Backspace: backspace(); break;
            case Action::ToggleInsert:
                pc.bios.keyboardFlags ^= kInsertFlag;
                showInsertMode();
                break;
            case Action::Enter: return edit_exit::kEnter;
            case Action::Escape: return edit_exit::kEsc;
            case Action::Refuse: refuse(); break;
        }
        return std::nullopt;
    }
};

void ReadEditKey(Pc& pc, int& charCode, int& scanCode) {
    int left = 0;
    int right = 0;
    WaitKey(pc, 0, charCode, scanCode, left, right);
}

}  // namespace

// An empty fill keeps the present fill character, while the four switches are replaced each time.
void EditOptions(EditorOptions& options, std::string_view fill, int exitOnOtherKeys, int beepOnInvalid,
                 int beepWhenFull, int fast) {
    if (!fill.empty()) options.fill = fill.front();
    options.exitOnOtherKeys = exitOnOtherKeys != 0;
    options.beepOnInvalid = beepOnInvalid != 0;
    options.beepWhenFull = beepWhenFull != 0;
    options.fast = fast != 0;
}

// The caller places the cursor at the field's first cell and sizes text to the field width
// beforehand. On return len is the used length; a zero-width field returns at once with len
// unchanged.
void EditField(Pc& pc, EditorOptions& options, std::string& text, int& len, int allowed, int mustFill, int attr,
               int& exitCode) {
    const int width = static_cast<int>(text.size());
    if (width == 0) {
        exitCode = edit_exit::kEmptyField;
        return;
    }
    // This changes the caller's options, so the setting outlasts the call.
    if (pc.monochrome()) options.fast = true;
    const bool mono = pc.bios.videoMode == kMonoTextMode;
    const int page = pc.bios.activePage;
    const std::uint16_t origin = pc.bios.cursorPos[page];
    const std::uint16_t entryShape = pc.bios.cursorShape;
    FieldEdit edit{pc,
                   options,
                   text,
                   width,
                   std::clamp(len, 0, width),
                   0,
                   allowed & 0xFF,
                   attr & 0xFF,
                   page,
                   origin >> 8,
                   origin & 0xFF,
                   mono ? kMonoInsertShape : kColourInsertShape,
                   mono ? kMonoOverwriteShape : kColourOverwriteShape};
    edit.draw();
    edit.placeCursor();
    edit.showInsertMode();

    for (;;) {
        int charCode = 0;
        int scanCode = 0;
        bool prefixed = false;
        ReadEditKey(pc, charCode, scanCode);
        // Repeated Ctrl+Q presses count as one prefix, and it applies to the next key only,
        // because prefixed is reset on each pass.
        while (charCode == kPrefixKey) {
            prefixed = true;
            ReadEditKey(pc, charCode, scanCode);
        }
        const std::optional<int> ending = edit.key(charCode, scanCode, prefixed);
        // With mustFill set, an unfilled field holds back every exit, Esc included: at width 8 and
        // length 5 the key is refused and editing goes on.
        if (ending && !(mustFill != 0 && edit.length < width)) {
            exitCode = *ending;
            break;
        }
        if (ending) edit.refuse();
        edit.placeCursor();
    }
    // Only the shape is put back. The cursor stays at its last place in the field, and a changed
    // Insert bit remains set or cleared for later edits.
    pc.bios.cursorShape = entryShape;
    len = edit.length;
}

}  // namespace korvel
