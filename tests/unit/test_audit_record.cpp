/*
 * Pins down the text of audit records as exact strings: how AuditLine quotes its fields and puts
 * the session id first, and how AuditText makes arbitrary bytes printable and limits their length.
 * AuditLine reads the session id from the process environment, so its tests hold a SessionVariable
 * that sets or clears the variable before the call. The AuditText tests need no such setup.
 */
#include "platform/audit_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace korvel {
namespace {

// A null value unsets the variable, which differs from setting it to an empty string; the session
// test has a row for both. The destructor removes the variable and does not restore an earlier
// value.
struct SessionVariable {
    explicit SessionVariable(const char* value) {
        if (value)
            setenv(kSessionVariable, value, 1);
        else
            unsetenv(kSessionVariable);
    }
    ~SessionVariable() { unsetenv(kSessionVariable); }
};

TEST(AuditLine, QuotesOnlyTheValuesThatWouldNotSplitAlone) {
    // Without this, an id inherited from the environment of the test run could appear after
    // "launch" and break the comparison.
    SessionVariable none(nullptr);
    EXPECT_EQ(AuditLine("launch", {{"user", "ann"},
                                   {"text", "two words"},
                                   {"empty", ""},
                                   {"quote", "say \"hi\""},
                                   {"slash", "a\\b"},
                                   {"equals", "a=b"}}),
              "launch user=ann text=\"two words\" empty=\"\" quote=\"say \\\"hi\\\"\" slash=\"a\\\\b\" equals=\"a=b\"");
}

// An id that is not well formed is dropped whole, never shortened or quoted. "12 user=root" would
// otherwise add a second user field, capital hex digits do not count, and the last row has 65
// digits.
TEST(AuditLine, TheSessionIdLeadsTheFieldsWhenItIsWellFormed) {
    const struct {
        const char* variable;
        std::string line;
    } cases[] = {
        {"0123abcdef", "start session=0123abcdef user=ann"},
        {nullptr, "start user=ann"},
        {"", "start user=ann"},
        {"12 user=root", "start user=ann"},
        {"ABCDEF", "start user=ann"},
        {"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0", "start user=ann"},
    };
    for (const auto& c : cases) {
        SessionVariable session(c.variable);
        EXPECT_EQ(AuditLine("start", {{"user", "ann"}}), c.line) << (c.variable ? c.variable : "(unset)");
    }
}

// The two bytes C2 9B are valid UTF-8 but encode a control character, so each byte gets its own
// glyph. A lone C3 has no second byte and is likewise shown as a glyph, while C3 A9 is a printable
// character and stays.
TEST(AuditText, ControlsAndBrokenBytesBecomeGlyphsAndUtf8Stands) {
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"plain /home/ann", "plain /home/ann"},
        {"jos\xC3\xA9", "jos\xC3\xA9"},
        {"\x1B[31mred", "\xE2\x86\x90[31mred"},
        {"a\nb\rc", "a\xE2\x97\x99" "b\xE2\x99\xAA" "c"},
        {"del\x7F", "del\xE2\x8C\x82"},
        {"c1\xC2\x9B", "c1\xE2\x94\xAC\xC2\xA2"},
        {"bad\xC3", "bad\xE2\x94\x9C"},
        {"%s%n", "%s%n"},
    };
    for (const auto& c : cases) EXPECT_EQ(AuditText(c.bytes), c.shown) << c.bytes;
}

TEST(AuditText, ALongTextIsCutAtTheLimitInCharacters) {
    const std::string exact(kAuditTextLimit, 'x');
    EXPECT_EQ(AuditText(exact), exact);
    std::string accented;
    // The <= makes one character more than the limit, each of two bytes. The expected text keeps
    // kAuditTextLimit whole characters and adds the dots on top, so a count in bytes would fail
    // here.
    for (std::size_t i = 0; i <= kAuditTextLimit; ++i) accented += "\xC3\xA9";
    std::string cut;
    for (std::size_t i = 0; i < kAuditTextLimit; ++i) cut += "\xC3\xA9";
    EXPECT_EQ(AuditText(accented), cut + "...");
}

}  // namespace
}  // namespace korvel
