// Making password fields: every shift's field decodes back through the
// menu's own decoding and survives the menu line, the choice of the shift
// prefers a printable ASCII field, some texts no shift stores, and which
// prompt can take a password.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu_file.h"
#include "shell/password_field.h"

namespace korvel {
namespace {

// Codes a stored field must not hold, written out here rather than taken
// from the code: control codes, caret, tilde and DEL.
bool Forbidden(int code) {
    return code < 32 || code == '^' || code == '~' || code == 127;
}

bool ShiftStores(const std::string& clear, int shift) {
    for (const char c : clear)
        if (Forbidden((static_cast<unsigned char>(c) + shift) % 256)) return false;
    return true;
}

bool Printable(const std::string& field) {
    for (const char c : field)
        if (static_cast<unsigned char>(c) >= 127 || Forbidden(static_cast<unsigned char>(c))) return false;
    return true;
}

// Clear texts in code page 437 codes: letters, the characters next to the
// caret and tilde, accented letters, box drawing that wraps past 255.
const std::vector<std::string> kTexts = {
    "", "a", "abc", "secret", "korvel", "Pass word", "A1!z", "]}", "^~", "\t", "\x80\x81\x82\x9C", "\xC8\xFA\xFF",
    "\xE0" "bc", "12345678",
};

// The field as the menu reads it from a selection line, with what follows
// the first caret.
std::string FieldThroughMenuLine(const std::string& field) {
    LoadedMenu menu;
    EXPECT_EQ(AddMenuLine(menu, "^Title^1^7^3^0^7^1^15^11^14^3^"), LineResult::Accepted);
    EXPECT_EQ(AddMenuLine(menu, field + "^Payroll^ECHO OFF^./payroll^"), LineResult::Accepted);
    EXPECT_EQ(menu.selectionCount, 1);
    EXPECT_EQ(menu.entries[1].displayFields[1], "(A) Payroll");
    return menu.entries[1].passwordField;
}

TEST(PasswordField, EveryShiftRoundTripsThroughTheMenu) {
    for (const std::string& clear : kTexts) {
        int stored = 0;
        for (int shift = 0; shift <= kHighestShift; ++shift) {
            SCOPED_TRACE("text of " + std::to_string(clear.size()) + " starting " +
                         std::to_string(clear.empty() ? -1 : static_cast<unsigned char>(clear[0])) + ", shift " +
                         std::to_string(shift));
            const std::optional<std::string> field = PasswordFieldWithShift(clear, shift);
            ASSERT_EQ(field.has_value(), ShiftStores(clear, shift));
            if (!field) continue;
            ++stored;
            ASSERT_EQ(field->size(), clear.size() + 2);
            EXPECT_EQ(field->front(), '0' + shift / 10);
            EXPECT_EQ(field->back(), '0' + shift % 10);
            for (const char c : field->substr(1, clear.size())) EXPECT_FALSE(Forbidden(static_cast<unsigned char>(c)));
            EXPECT_EQ(DecodePassword(*field), clear);
            EXPECT_EQ(FieldThroughMenuLine(*field), *field);
        }
        EXPECT_GT(stored, 0) << "every text of the table has a shift";
    }
}

TEST(PasswordField, ShiftsWrapAsTheDecodingDoes) {
    EXPECT_EQ(PasswordFieldWithShift("\xFF", 33), "3" "\x20" "3");
    EXPECT_EQ(PasswordFieldWithShift("\xE0", 99), "9" "\x43" "9");
    EXPECT_EQ(PasswordFieldWithShift("\xE0", 10), "1" "\xEA" "0");
    EXPECT_EQ(PasswordFieldWithShift("\xFF", 1), std::nullopt);  // 0
    EXPECT_EQ(PasswordFieldWithShift("]", 1), std::nullopt);     // a caret
    EXPECT_EQ(PasswordFieldWithShift("}", 1), std::nullopt);     // a tilde
    EXPECT_EQ(PasswordFieldWithShift("}", 2), std::nullopt);     // DEL
}

// 1 to 99, then 0, which would leave the password as it stands.
std::vector<int> ShiftsInOrder() {
    std::vector<int> shifts;
    for (int shift = 1; shift <= kHighestShift; ++shift) shifts.push_back(shift);
    shifts.push_back(0);
    return shifts;
}

TEST(PasswordField, PrefersAPrintableFieldThenTheFirstShift) {
    for (const std::string& clear : kTexts) {
        const std::optional<std::string> field = EncodePasswordField(clear);
        ASSERT_TRUE(field.has_value());
        EXPECT_EQ(DecodePassword(*field), clear);
        bool printableExists = false;
        int firstStoring = -1;
        for (const int shift : ShiftsInOrder()) {
            const std::optional<std::string> candidate = PasswordFieldWithShift(clear, shift);
            if (!candidate) continue;
            if (firstStoring < 0) firstStoring = shift;
            if (!printableExists && Printable(*candidate)) {
                printableExists = true;
                EXPECT_EQ(*field, *candidate) << "the first printable shift";
            }
        }
        EXPECT_EQ(Printable(*field), printableExists);
        if (!printableExists) {
            EXPECT_EQ(*field, PasswordFieldWithShift(clear, firstStoring));
        }
    }
}

TEST(PasswordField, ChosenFields) {
    struct Case {
        std::string clear;
        std::string field;
    };
    const Case cases[] = {
        {"abc", "0bcd1"},
        {"", "01"},
        {"xyz}]", "0xyz}]0"},              // only shift 0 is printable: taken before a non-ASCII field
        {"\x82", std::string("0\x83") + "1"},  // an e acute: no printable field, the first shift
        {"\xFF\xFE", std::string("3") + "\x21\x20" + "4"},  // shift 33 would make 254 a control code
    };
    for (const Case& c : cases) EXPECT_EQ(EncodePasswordField(c.clear), c.field) << c.clear;
}

// Each text has a character that lands on a forbidden code under every
// shift: a tab covers 0-22, the others the rest in runs of 32.
TEST(PasswordField, TextsNoShiftStores) {
    const std::string cases[] = {
        "\t\xE9\xE0\xC0\xA0",
        "\x01\xE2\xC2\xA2",
        std::string("\x01\xE2\xC2\xA2") + "abc",
    };
    for (const std::string& clear : cases) {
        for (int shift = 0; shift <= kHighestShift; ++shift) EXPECT_FALSE(ShiftStores(clear, shift)) << shift;
        EXPECT_EQ(EncodePasswordField(clear), std::nullopt);
    }
}

TEST(PasswordField, PromptsThatTakeAPassword) {
    struct Case {
        std::string clear;
        bool selection;
        bool master;
    };
    const Case cases[] = {
        {"", true, true},
        {"12345678", true, true},
        {"123456789", false, true},          // a selection's prompt checks at the eighth
        {"a\x1B", false, true},              // Esc cancels a selection's prompt
        {"\x08\x09", true, true},            // Backspace and Tab are typed characters
        {"\xC3", true, true},                // 195, the master prompt's highest
        {"\xC4", true, false},
        {"ab\r", false, false},              // Enter ends both
        {std::string("a\0", 2), false, false},
    };
    for (const Case& c : cases) {
        const PromptFit fit = PromptsTaking(c.clear);
        EXPECT_EQ(fit.selectionPrompt, c.selection) << c.clear;
        EXPECT_EQ(fit.masterPrompt, c.master) << c.clear;
    }
}


}  // namespace
}  // namespace korvel
