// The line input editor: one text field edited in place at the cursor, drawn
// straight into video memory, with cursor, word and deletion keys, their
// control-key equivalents and a Ctrl+Q prefix.  Insert or overwrite is the
// BIOS keyboard flag's Insert bit, shown by the cursor shape.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc.h"

namespace korvel {

// Options in force for every edit until EditOptions changes them; the
// program keeps one record for the whole run.
struct EditorOptions {
    char fill = '_';               // shown after the text
    bool exitOnOtherKeys = false;  // an extended key without an editing meaning ends the edit
    bool beepOnInvalid = false;    // bell for a refused key
    bool beepWhenFull = false;     // bell for a character typed at the end of the field
    bool fast = false;             // no retrace wait; set for good by an edit on a monochrome adapter
};

// Classes of the allowed-character mask.
namespace edit_class {
constexpr int kLetters = 1;
constexpr int kDigits = 2;
constexpr int kOtherPrintable = 4;  // 33-127 except letters and digits
constexpr int kHighCodes = 16;      // 128-255
constexpr int kSpace = 32;
}  // namespace edit_class

// Exit codes besides the negative scan code of an extended key.
namespace edit_exit {
constexpr int kEmptyField = 0;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
}  // namespace edit_exit

// fill: its first character becomes the fill character (empty keeps it);
// each other argument switches its option on when nonzero.
void EditOptions(EditorOptions& options, std::string_view fill, int exitOnOtherKeys, int beepOnInvalid,
                 int beepWhenFull, int fast);

// Edits text (its size is the field width) at the BIOS cursor; len is the
// text's length in and out.  allowed is the class mask; with mustFill
// nonzero no key ends the edit before the field is full.  attr colours the
// field.  exitCode: 13 Enter, 27 Esc, 0 for a width of 0, -scan for an
// extended key when exit on other keys is on.
void EditField(Pc& pc, EditorOptions& options, std::string& text, int& len, int allowed, int mustFill, int attr,
               int& exitCode);

}  // namespace korvel
