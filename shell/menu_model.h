// The loaded menu: what one menu file says.  Entry 0 is the header (title,
// settings, master password); entries 1 to 26 are the selections A to Z.
#pragma once

#include <array>
#include <string>

namespace korvel {

constexpr int kMaxSelections = 26;
constexpr int kCaretFields = 22;
constexpr int kTildeFields = 20;
constexpr int kSettings = 20;
constexpr int kFirstCommandField = 2;
constexpr int kLastCommandField = 20;

struct MenuEntry {
    std::string passwordField;                           // scrambled, or empty for none
    std::array<std::string, kCaretFields + 1> displayFields;     // 1..22 used
    std::array<std::string, kTildeFields + 1> explanationLines;  // 1..20 used
};

struct LoadedMenu {
    std::array<MenuEntry, 31> entries;
    int selectionCount = -1;
    std::array<int, kSettings + 1> settings{};  // S1..S20 at 1..20

    int S(int n) const { return settings[n]; }
    const std::string& title() const { return entries[0].displayFields[1]; }
    const std::string& text(int selection) const { return entries[selection].displayFields[1]; }
};

}  // namespace korvel
