/*
 * Checks ParseDelimited, which cuts a text at a one-character delimiter into a vector whose fields
 * start at index 1. One table pins the split and the trimming, a second the inputs that are
 * refused, and a last test a count past 255.
 */
#include "popup/field_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel {
namespace {

struct SplitCase {
    std::string text;
    std::string delimiter;
    int trimMode;
    std::vector<std::string> fields;  // 1 to count
};

TEST(ParseDelimited, SplitsIntoElementsOneToCount) {
    const std::vector<SplitCase> cases = {
        {"C:\\LOTUS", "\\", 0, {"C:", "LOTUS"}},
        {"C:\\LOTUS\\", "\\", 0, {"C:", "LOTUS", ""}},
        {"\\\\", "\\", 0, {"", "", ""}},
        {"D:\\GAMES\\DOOM", "\\", 3, {"D:", "GAMES", "DOOM"}},
        {"no delimiter", "\\", 0, {"no delimiter"}},
        {"  A \\ B  ", "\\", 3, {"A", "B"}},
        {"  A \\ B  ", "\\", 1, {"A ", "B  "}},
        {"  A \\ B  ", "\\", 2, {"  A", " B"}},
        {"  A \\ B  ", "\\", 0, {"  A ", " B  "}},
        {"a,,b,", ",", 0, {"a", "", "b", ""}},
    };
    for (const SplitCase& c : cases) {
        // The stale element shows that old content is replaced: two fields must leave a size of 3,
        // with index 0 empty.
        std::vector<std::string> fields = {"old"};
        int count = -1;
        ParseDelimited(c.text, c.delimiter, fields, count, c.trimMode);
        ASSERT_EQ(count, static_cast<int>(c.fields.size())) << c.text;
        ASSERT_EQ(fields.size(), c.fields.size() + 1) << c.text;
        EXPECT_EQ(fields[0], "") << c.text;
        EXPECT_EQ(std::vector<std::string>(fields.begin() + 1, fields.end()), c.fields) << c.text;
    }
}

TEST(ParseDelimited, RefusedInputGivesCountZeroAndLeavesTheArray) {
    // Refused are an empty text and a delimiter that is not exactly one character; the third case
    // passes two backslashes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "\\"}, {"C:\\LOTUS", ""}, {"C:\\LOTUS", "\\\\"}, {"C:\\LOTUS", "\\:"}};
    for (const auto& [text, delimiter] : cases) {
        std::vector<std::string> fields = {"x", "kept"};
        int count = 5;
        ParseDelimited(text, delimiter, fields, count, 3);
        EXPECT_EQ(count, 0) << text << " / " << delimiter;
        EXPECT_EQ(fields, (std::vector<std::string>{"x", "kept"}));
    }
}

TEST(ParseDelimited, MoreThan255FieldsAreAllFound) {
    std::string text;
    for (int i = 1; i <= 300; ++i) text += (i > 1 ? "," : "") + std::to_string(i);
    std::vector<std::string> fields;
    int count = 0;
    ParseDelimited(text, ",", fields, count, 0);
    ASSERT_EQ(count, 300);
    for (int i = 1; i <= 300; ++i) EXPECT_EQ(fields[i], std::to_string(i));
}

}  // namespace
}  // namespace korvel
