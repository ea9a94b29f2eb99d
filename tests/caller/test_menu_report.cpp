// The companion's report read back by menu: what BatchReport writes comes
// back word for word, whatever a folder name or an argument holds, and a
// report in another form is refused.
#include "caller/menu_report.h"

#include <gtest/gtest.h>

#include "caller/batch_report.h"

namespace korvel {
namespace {

TEST(MenuReport, ReadsBackWhatTheCompanionWrote) {
    struct Case {
        std::string directory;
        std::optional<std::string> menuLine;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"/home/ann", std::nullopt, {}},
        {"/home/ann/it's here", std::string("B.KAV"), {"B.KAV"}},
        {"/tmp/two\nlines $(x) `y` \\ ;", std::string("  A.KAV\t'q' \"r\"  "), {"A.KAV", "'q'", "\"r\""}},
        {"", std::string(""), {}},
    };
    for (const Case& c : cases) {
        const std::optional<BatchOutcome> outcome = ReadBatchReport(BatchReport(c.directory, c.menuLine));
        ASSERT_TRUE(outcome) << c.directory;
        EXPECT_EQ(outcome->directory, c.directory);
        EXPECT_EQ(outcome->again, c.menuLine.has_value()) << c.directory;
        EXPECT_EQ(outcome->menuArguments, c.arguments) << c.directory;
    }
}

TEST(MenuReport, RefusesAnotherForm) {
    for (const char* report : {"", "korvel_dir='/x'\n", "korvel_again=1\n", "korvel_dir='/x\nkorvel_again=0\n",
                               "korvel_dir='/x'\nkorvel_again=2\n", "korvel_dir='/x'\nkorvel_again=0\nrm -rf /\n"}) {
        EXPECT_FALSE(ReadBatchReport(report)) << report;
    }
}

}  // namespace
}  // namespace korvel
