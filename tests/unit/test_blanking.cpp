// The blanking timer's count of minutes since its reset, round the clock.
#include "menu/blanking.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(MinutesSinceReset, CountsRoundTheClock) {
    struct Case {
        int start, now, minutes;
    };
    const Case cases[] = {
        {600, 600, 0},  {600, 603, 3},   {1439, 0, 1},    {1439, 2, 3},
        {1437, 1439, 2}, {0, 1439, 1439}, {600, 590, 1430}, {600, 599, 1439},
    };
    for (const Case& c : cases) EXPECT_EQ(MinutesSinceReset(c.start, c.now), c.minutes) << c.start << " " << c.now;
}

}  // namespace
}  // namespace korvel
