/*
 * Turns a clear password into its stored field by trying shifts until one gives characters a menu
 * line can hold. EncodePasswordField walks kShiftOrder, PasswordFieldWithShift builds or rejects
 * one candidate, and the two code tests tell a storable character from a portable one.
 * PromptsTaking stands apart from the encoding and looks at the clear password only.
 */
#include "shell/password_field.h"

#include <algorithm>
#include <array>

#include "menu/menu_file.h"
#include "platform/bios_keys.h"
#include "shell/password_check.h"

namespace korvel {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDel = 0x7F;
constexpr int kCodes = 256;

// The shifts in the order they are tried: 0 comes last, as it stores the
// password as it stands.
constexpr std::array<int, kHighestShift + 1> kShiftOrder = [] {
    std::array<int, kHighestShift + 1> order{};
    // Fills places 0 to 98 with the shifts 1 to 99, which leaves the last place for 0.
    for (int i = 0; i < kHighestShift; ++i) order[i] = i + 1;
    order[kHighestShift] = 0;
    return order;
}();

bool Holds(std::string_view text, int code) {
    return text.find(static_cast<char>(code)) != std::string_view::npos;
}


}  // namespace

bool StorableInField(unsigned char code) {
    return code >= kFirstPrintable && code != kDel && code != static_cast<unsigned char>(kCaret) &&
           code != static_cast<unsigned char>(kTilde);
}

bool PortableInField(unsigned char code) {
    return StorableInField(code) && code < kDel;
}

bool PortableField(std::string_view field) {
    return std::all_of(field.begin(), field.end(),
                       [](char c) { return PortableInField(static_cast<unsigned char>(c)); });
}

std::optional<std::string> PasswordFieldWithShift(std::string_view clear, int shift) {
    std::string field(1, static_cast<char>('0' + shift / 10));
    for (const char c : clear) {
        // The cast to unsigned char keeps codes above 127 from turning negative where char is
        // signed. With shift 99, code 200 gives 299 and wraps to 43.
        const auto stored = static_cast<unsigned char>((static_cast<unsigned char>(c) + shift) % kCodes);
        if (!StorableInField(stored)) return std::nullopt;
        field += static_cast<char>(stored);
    }
    // Shift 42 puts 4 in front and 2 behind; an empty password gives the two digits alone.
    return field + static_cast<char>('0' + shift % 10);
}

std::optional<std::string> EncodePasswordField(std::string_view clear) {
    std::optional<std::string> storable;
    for (const int shift : kShiftOrder) {
        std::optional<std::string> field = PasswordFieldWithShift(clear, shift);
        if (!field) continue;
        if (PortableField(*field)) return field;
        // Only the first storable field is kept, while the search goes on for a portable one.
        if (!storable) storable = std::move(field);
    }
    return storable;
}

PromptFit PromptsTaking(std::string_view clear) {
    const bool typable = !Holds(clear, ascii::kEnter) && !Holds(clear, 0);
    const bool fitsSelection =
        clear.size() <= static_cast<std::size_t>(kLongestSelectionPassword) && !Holds(clear, ascii::kEsc);
    const bool fitsMaster = std::none_of(
        clear.begin(), clear.end(), [](char c) { return static_cast<unsigned char>(c) > kHighestMasterPasswordCode; });
    return {typable && fitsSelection, typable && fitsMaster};
}

}  // namespace korvel
