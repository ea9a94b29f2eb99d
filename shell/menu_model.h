// The loaded menu: what one menu file says.  Entry 0 is the header (title,
// settings, master password); entries 1 to 26 are the selections A to Z.
#pragma once

#include <array>
#include <string>

namespace korvel {

constexpr int kMaxSelections = 26;
// Entry 0, the 26 selections and four entries that are never filled.
constexpr int kMenuEntries = 31;
constexpr int kCaretFields = 22;
// Caret field 1 of an entry is its text: the title, or a selection's text.
constexpr int kTextField = 1;
constexpr int kTildeFields = 20;
constexpr int kSettings = 20;
constexpr int kFirstCommandField = 2;
constexpr int kLastCommandField = 20;
// S10 names the frame style.
constexpr int kFrameStyleSetting = 10;

// Selection n (1 to 26) is lettered A to Z: the character of code 64 + n.
constexpr int kLetterBase = 'A' - 1;
constexpr char SelectionLetter(int n) {
    return static_cast<char>(kLetterBase + n);
}
// The selection number of a capital letter's code; outside 1 to 26 for any
// other character.
constexpr int SelectionOfLetter(int code) {
    return code - kLetterBase;
}

struct MenuEntry {
    std::string passwordField;                                   // scrambled, or empty for none
    std::array<std::string, kCaretFields + 1> displayFields;     // 1..22 used
    std::array<std::string, kTildeFields + 1> explanationLines;  // 1..20 used
};

struct LoadedMenu {
    std::array<MenuEntry, kMenuEntries> entries;
    int selectionCount = -1;  // -1 until the header line has been read
    std::array<int, kSettings + 1> settings{};  // S1..S20 at 1..20

    int S(int n) const { return settings[n]; }
    const std::string& title() const { return entries[0].displayFields[kTextField]; }
    const std::string& text(int selection) const { return entries[selection].displayFields[kTextField]; }
};

}  // namespace korvel
