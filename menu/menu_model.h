// The loaded menu: what one menu file says.  Entry 0 is the header (title,
// settings, master password); entries 1 to 26 are the selections A to Z.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

// The settings of the header line by what they set.  Each keeps its number
// S1 to S10 of the menu file (S1 is header field 2); S11 to S20 are read
// and never used.
enum class Setting : int {
    ScreenBackground = 1,     // S1: the background of the whole menu screen
    ClockColour = 2,          // S2: the date and the clock; the selection password prompt's background
    KeyBarBackground = 3,     // S3: the function-key labels and a lit CAPS or NUM indicator
    KeyBarForeground = 4,     // S4: the same texts' foreground
    HighlightBackground = 5,  // S5: the highlighted selection
    HighlightForeground = 6,  // S6: the highlighted selection's text
    SelectionColour = 7,      // S7: the other selections
    FrameColour = 8,          // S8: the frame, the blank cells of rows 23 to 25, an unlit indicator
    TitleColour = 9,          // S9: the title
    FrameStyle = 10,          // S10: the menu frame style, an index into its table
};
constexpr int SettingNumber(Setting setting) {
    return static_cast<int>(setting);
}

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

// The fields of one entry's lines, kept in one buffer one after another:
// field k (1 to N) is text[start[k], start[k + 1]).  A field never set is
// empty.
template <int N>
class FieldLine {
public:
    std::string_view operator[](int k) const {
        return std::string_view(text_).substr(start_[k], start_[k + 1] - start_[k]);
    }
    // Sets fields 1 to count (at most N) from values, keeping the fields
    // after them; prefix goes in front of field 1.  Each value is copied
    // once, straight into its place.
    void setLeading(const std::string_view* values, int count, std::string_view prefix = {}) {
        std::size_t size = prefix.size();
        for (int k = 0; k < count; ++k) size += values[k].size();
        const std::size_t kept = start_[count + 1];
        text_.replace(0, kept, size, '\0');
        prefix.copy(text_.data(), prefix.size());
        std::uint32_t at = static_cast<std::uint32_t>(prefix.size());
        for (int k = 1; k <= count; ++k) {
            start_[k] = k == 1 ? 0 : at;
            values[k - 1].copy(text_.data() + at, values[k - 1].size());
            at += static_cast<std::uint32_t>(values[k - 1].size());
        }
        const auto shift = static_cast<std::int64_t>(size) - static_cast<std::int64_t>(kept);
        for (int k = count + 1; k <= N + 1; ++k) start_[k] = static_cast<std::uint32_t>(start_[k] + shift);
    }
    void set(int k, std::string_view value) {
        const std::size_t old = start_[k + 1] - start_[k];
        text_.replace(start_[k], old, value);
        const auto shift = static_cast<std::int64_t>(value.size()) - static_cast<std::int64_t>(old);
        for (int j = k + 1; j <= N + 1; ++j) start_[j] = static_cast<std::uint32_t>(start_[j] + shift);
    }
    // Empties every field; the buffer keeps its storage for the next menu.
    void clear() {
        text_.clear();
        start_.fill(0);
    }

private:
    std::string text_;
    std::array<std::uint32_t, N + 2> start_{};
};

struct MenuEntry {
    std::string passwordField;               // scrambled, or empty for none
    FieldLine<kCaretFields> displayFields;   // 1..22: the text, then the commands
    FieldLine<kTildeFields> explanationLines;  // 1..20

    void clear() {
        passwordField.clear();
        displayFields.clear();
        explanationLines.clear();
    }
};

struct LoadedMenu {
    // The settings first: an idle second reads them (the clock's colours),
    // and not the entries' 8 KiB.
    int selectionCount = -1;  // -1 until the header line has been read
    std::array<int, kSettings + 1> settings{};  // S1..S20 at 1..20
    bool utf8 = false;  // the file's texts were UTF-8 and are now code page 437
    std::array<MenuEntry, kMenuEntries> entries;

    int setting(Setting s) const { return settings[static_cast<std::size_t>(SettingNumber(s))]; }
    int& setting(Setting s) { return settings[static_cast<std::size_t>(SettingNumber(s))]; }
    std::string_view title() const { return entries[0].displayFields[kTextField]; }
    std::string_view text(int selection) const { return entries[selection].displayFields[kTextField]; }
    // Makes the menu empty again in place, keeping its storage.
    void clear() {
        for (MenuEntry& entry : entries) entry.clear();
        selectionCount = -1;
        settings.fill(0);
        utf8 = false;
    }
};

}  // namespace korvel
