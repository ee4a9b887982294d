// The one zoom: its steps, its limits and the text that names it.
#include "platform/Zoom.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Zoom, StepsByAQuarterFromOneToThreeTimesAndStopsAtEitherEnd) {
    Zoom zoom;
    EXPECT_EQ(zoom.Percent(), 100);
    EXPECT_FALSE(zoom.CanZoomOut());
    EXPECT_EQ(zoom.Out(), zoom) << "below 100 % there is nothing";
    std::vector<int> up;
    for (int i = 0; i < 10; ++i) {
        zoom = zoom.In();
        up.push_back(zoom.Percent());
    }
    // The eighth step reaches 300 and the last two stay there: In() at the limit gives the same
    // zoom back.
    EXPECT_EQ(up, (std::vector<int>{125, 150, 175, 200, 225, 250, 275, 300, 300, 300}));
    EXPECT_FALSE(zoom.CanZoomIn());
    EXPECT_TRUE(zoom.CanZoomOut());
    EXPECT_EQ(zoom.Factor(), 3.0L);
    EXPECT_EQ(zoom.Out().Percent(), 275);
    // 2.75 and 3 are exact in binary, so comparing for equality holds.
    EXPECT_EQ(zoom.Out().Factor(), 2.75L);
}

// The halfway point between 100 and 125 is 112.5, so 112 goes down and 113 goes up. Values outside
// the limits, negative ones included, end at the nearer limit: 450 gives 300 and -25 gives 100.
TEST(Zoom, APercentageIsTakenToTheNearestStepWithinTheLimits) {
    const struct {
        int asked;
        int percent;
        const char* text;
    } cases[] = {
        {100, 100, "100 %"}, {112, 100, "100 %"}, {113, 125, "125 %"}, {137, 125, "125 %"},
        {138, 150, "150 %"}, {200, 200, "200 %"}, {299, 300, "300 %"}, {450, 300, "300 %"},
        {50, 100, "100 %"},  {-25, 100, "100 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(Zoom::OfPercent(c.asked).Percent(), c.percent);
        EXPECT_EQ(Zoom::OfPercent(c.asked).Text(), c.text);
    }
}
