// Where a window opening over the Display window goes: clear of the Display window where the
// screen has room beside or below it, else clear of the plot's title and curves, else as low
// as it goes; always inside the screen when it fits there.
#include "display/ClearOfPlot.h"

#include <gtest/gtest.h>

namespace {

TEST(ClearOfPlot, BesideOrBelowTheDisplayWindowElseClearOfThePlotElseLowest) {
    const QRect area(0, 20, 1000, 780);  // under a panel 20 high
    const QSize frame(300, 200);
    const QRect fullScreen = area;
    const struct {
        const char* what;
        QRect display;
        QRect kept;
        QPoint corner;
    } cases[] = {
        {"room right of the window", {0, 20, 600, 780}, {0, 60, 600, 300}, {600, 20}},
        {"room left of it only", {350, 100, 650, 500}, {350, 140, 650, 300}, {50, 100}},
        {"room below it only, across from its middle",
         {100, 20, 900, 500},
         {100, 60, 900, 300},
         {400, 600}},
        {"no room outside it: below the plot", fullScreen, {0, 60, 1000, 300}, {350, 600}},
        {"below the plot, across from its middle", fullScreen, {600, 60, 400, 300}, {650, 600}},
        {"the plot too low: left of it", fullScreen, {350, 60, 400, 700}, {50, 60}},
        {"nor room left: right of it", fullScreen, {100, 60, 600, 700}, {700, 60}},
        {"no room anywhere: as low as it goes", fullScreen, {50, 60, 900, 700}, {350, 600}},
    };
    for (const auto& c : cases) {
        const QPoint corner = PlaceClearOfPlot(area, c.display, c.kept, frame);
        EXPECT_EQ(corner, c.corner) << c.what << ": " << corner.x() << ", " << corner.y();
        EXPECT_TRUE(area.contains(QRect(corner, frame))) << c.what;
    }
}

TEST(ClearOfPlot, AWindowLargerThanTheScreenStartsAtItsTopLeft) {
    const QRect area(0, 20, 1000, 780);
    EXPECT_EQ(PlaceClearOfPlot(area, area, {0, 60, 1000, 300}, {1200, 900}), QPoint(0, 20));
    EXPECT_EQ(PlaceClearOfPlot(area, area, {0, 60, 1000, 300}, {1200, 300}), QPoint(0, 500));
}

}  // namespace
