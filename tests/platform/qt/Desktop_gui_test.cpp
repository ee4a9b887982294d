// Fitting a window into the screen's available area.
#include "platform/qt/Desktop.h"

#include <gtest/gtest.h>

#include <QMargins>
#include <QRect>
#include <QSize>

namespace {

TEST(FitInsideTest, AWindowIsShrunkToTheAreaAndMovedTheLeastWayInside) {
    // Left, top, right, bottom: the frame lies around the client rectangle, and both together must
    // fit the area.
    const QMargins frame(4, 30, 4, 4);
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        const char* name;
        QRect client;
        QMargins frame;
        QSize minimum;
        QRect area;
        QRect fitted;
    };
    // Right and below: x = 1024 - 4 - 300 = 720 and y = 768 - 4 - 200 = 564. Larger than the area:
    // 1024 - 8 = 1016 by 768 - 34 = 734. Where the minimum of 700 exceeds the 632 available, the
    // width stays 700 and the left edge is kept inside, while the height still shrinks to 480 - 34
    // = 446.
    const Case cases[] = {
        {"inside already", {100, 100, 640, 411}, frame, {}, screen, {100, 100, 640, 411}},
        {"left of the area", {-16, 40, 640, 411}, frame, {}, screen, {4, 40, 640, 411}},
        {"frame above the area", {200, 10, 640, 411}, frame, {}, screen, {200, 30, 640, 411}},
        {"right and below", {900, 700, 300, 200}, frame, {}, screen, {720, 564, 300, 200}},
        {"larger than the area", {0, 0, 1200, 900}, frame, {}, screen, {4, 30, 1016, 734}},
        {"wider than the area even at its minimum",
         {50, 50, 700, 500},
         frame,
         {700, 300},
         {0, 0, 640, 480},
         {4, 30, 700, 446}},
        {"beside a panel", {0, 0, 640, 411}, frame, {}, {60, 32, 964, 736}, {64, 62, 640, 411}},
        {"without a frame", {-16, 40, 640, 411}, {}, {}, screen, {0, 40, 640, 411}},
        {"exactly the area", {4, 30, 1016, 734}, frame, {}, screen, {4, 30, 1016, 734}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitInside(c.client, c.frame, c.minimum, c.area), c.fitted) << c.name;
    }
}

}  // namespace
