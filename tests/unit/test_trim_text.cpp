#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popup/popup_window.h"

namespace korvel {
namespace {

struct TrimTextCase {
    std::string text;
    std::string trimmed;
};

TEST(TrimText, DropsCodesUpTo32AtBothEndsOnly) {
    const std::vector<TrimTextCase> cases = {
        {"  MAIN.KAV  ", "MAIN.KAV"},
        {"\t\r\nA B\x01\x1F ", "A B"},            // control characters at the ends go, the inner blank stays
        {std::string("\0X\0", 3), "X"},           // code 0 counts as well
        {"\xB0 X \xDB", "\xB0 X \xDB"},           // codes 128-255 stop the trimming
        {"!AB!", "!AB!"},                         // code 33 is kept
        {"      ", ""},
        {"", ""},
        {"\x20\x21\x20", "\x21"},
    };
    for (const TrimTextCase& c : cases) EXPECT_EQ(TrimText(c.text), c.trimmed) << '"' << c.text << '"';
}

}  // namespace
}  // namespace korvel
