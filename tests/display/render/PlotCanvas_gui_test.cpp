// The canvas's lines where they leave the picture: the pixels inside are those of the walk over
// the whole segment, wherever its ends lie.
#include "display/render/PlotCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

struct Segment {
    std::int64_t x1, y1, x2, y2;
    int width;
    const char* what;
};
void PrintTo(const Segment& s, std::ostream* out) {
    *out << s.what << ": (" << s.x1 << ", " << s.y1 << ") - (" << s.x2 << ", " << s.y2
         << "), width " << s.width;
}

// The line as a plain Bresenham walk over every point of the whole segment, on a canvas large
// enough to hold all of it, of which the picture is the part at 0 .. width - 1, 0 .. height - 1:
// a width-1 pen sets the pixel of every point but the end, a wider one a width x width square
// (its centre on the pixel's top-left corner for even widths) at every point, the end too.
QImage ReferenceLine(int pictureWidth, int pictureHeight, const Segment& s, QRgb colour) {
    QImage picture(pictureWidth, pictureHeight, QImage::Format_RGB32);
    picture.fill(plot::kWhite);
    const int lo = -(s.width / 2);
    const auto stamp = [&](std::int64_t x, std::int64_t y) {
        for (std::int64_t py = y + lo; py < y + lo + s.width; ++py) {
            for (std::int64_t px = x + lo; px < x + lo + s.width; ++px) {
                if (px >= 0 && px < pictureWidth && py >= 0 && py < pictureHeight) {
                    picture.setPixel(static_cast<int>(px), static_cast<int>(py), colour);
                }
            }
        }
    };
    const std::int64_t dx = std::abs(s.x2 - s.x1);
    const std::int64_t dy = -std::abs(s.y2 - s.y1);
    const int sx = s.x1 < s.x2 ? 1 : -1;
    const int sy = s.y1 < s.y2 ? 1 : -1;
    std::int64_t err = dx + dy;
    std::int64_t x = s.x1;
    std::int64_t y = s.y1;
    for (;;) {
        if (x == s.x2 && y == s.y2) {
            if (s.width > 1) {
                stamp(x, y);
            }
            return picture;
        }
        stamp(x, y);
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

QImage CanvasLine(int pictureWidth, int pictureHeight, const Segment& s, QRgb colour) {
    TPlotCanvas canvas;
    canvas.NewPicture(pictureWidth, pictureHeight);
    canvas.DrawLine(static_cast<int>(s.x1), static_cast<int>(s.y1), static_cast<int>(s.x2),
                    static_cast<int>(s.y2), colour, s.width);
    return canvas.Image().convertToFormat(QImage::Format_RGB32);
}

// Where the two pictures differ, for the failure message.
std::string Differences(const QImage& drawn, const QImage& expected) {
    std::string where;
    int count = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (drawn.pixel(x, y) != expected.pixel(x, y)) {
                if (++count <= 8) {
                    where += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
    }
    return std::to_string(count) + " pixels differ:" + where;
}

class CutLineTest : public ::testing::TestWithParam<Segment> {};

TEST_P(CutLineTest, SetsThePixelsOfTheWholeSegmentsWalk) {
    const Segment s = GetParam();
    const QImage expected = ReferenceLine(plot::kWidth, plot::kHeight, s, plot::kRed);
    const QImage drawn = CanvasLine(plot::kWidth, plot::kHeight, s, plot::kRed);
    EXPECT_TRUE(drawn == expected) << Differences(drawn, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, CutLineTest,
    ::testing::Values(
        // A plasma line of stacked boluses rising far above the picture, either way round.
        Segment{240, 136, 241, -103, 1, "steep, end above"},
        Segment{241, -103, 240, 136, 1, "steep, start above"},
        Segment{240, 136, 241, -103, 2, "steep, end above, two wide"},
        Segment{100, 390, 130, -5000, 1, "steep, end far above"},
        Segment{300, -100000, 310, 200, 1, "steep, start far above, end left out inside"},
        Segment{-3000, 50, 300, 120, 1, "shallow, start far left"},
        Segment{-3000, 50, 300, 120, 3, "shallow, start far left, three wide"},
        Segment{590, 395, 100000, 350000, 2, "leaves at the bottom right corner"},
        Segment{-700, -300, 1300, 900, 1, "both ends outside"},
        Segment{-700, -300, 1300, 900, 2, "both ends outside, two wide"},
        Segment{1300, 900, -700, -300, 4, "both ends outside, four wide, backwards"},
        Segment{-650, 1234, 1000, -1017, 1, "both ends outside, rising"},
        Segment{-10, 30, 30, -10, 3, "across the top left corner"},
        Segment{-100000, 200, 100000, 201, 2, "nearly level, both ends far"},
        Segment{1000000, -1000000, -999000, 1001000, 1, "diagonal, both ends far"},
        Segment{-2, -50, -2, 500, 3, "beside the picture, pen reaching to -1"},
        Segment{-2, -50, -2, 500, 5, "beside the picture, pen reaching column 0"},
        Segment{602, 450, 500, -77, 5, "from below right, wide"},
        // Wholly inside: the walk as before.
        Segment{10, 20, 590, 380, 1, "inside"}, Segment{35, 380, 36, 2, 2, "inside, steep"}));

// Ends far beyond any picture (up to the ends of int) are cut at once, not walked. A line's
// walk depends only on its direction, so the long segment sets inside the picture the pixels of
// a short one along the same line between points of the line near the picture.
TEST(CutLineTest, FarEndsGiveThePixelsOfTheSameLineNearThePicture) {
    struct Far {
        Segment whole;
        Segment near;
    };
    constexpr std::int64_t k = 1 << 30;
    const Far cases[] = {
        // direction (7, -3): 2^30 / 7 = 153391689 steps of it back from (250, 300)
        {{250 - 153391689LL * 7, 300 + 153391689LL * 3, 250 + 153391689LL * 7,
          300 - 153391689LL * 3, 1, "shallow, across"},
         {250 - 200 * 7, 300 + 200 * 3, 250 + 200 * 7, 300 - 200 * 3, 1, ""}},
        {{250 - 153391689LL * 7, 300 + 153391689LL * 3, 250 + 153391689LL * 7,
          300 - 153391689LL * 3, 3, "shallow, across, three wide"},
         {250 - 200 * 7, 300 + 200 * 3, 250 + 200 * 7, 300 - 200 * 3, 3, ""}},
        // direction (-2, 5), the start on the line's last point above INT_MIN
        {{100 + 2 * 429496737LL, 40 - 5 * 429496737LL, 100, 40, 2, "steep, from the end of int"},
         {100 + 2 * 300, 40 - 5 * 300, 100, 40, 2, ""}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1, "diagonal over the whole of int"},
         {-1000, -1000, 1000, 1000, 1, ""}},
        {{-k, 299, k, 300, 2, "nearly level from -2^30 to 2^30"},
         // the walk steps down half way, at x = 0
         {-1000, 299, 1000, 300, 2, ""}},
    };
    for (const Far& c : cases) {
        SCOPED_TRACE(c.whole.what);
        const auto start = std::chrono::steady_clock::now();
        const QImage drawn = CanvasLine(plot::kWidth, plot::kHeight, c.whole, plot::kBlue);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        const QImage expected = ReferenceLine(plot::kWidth, plot::kHeight, c.near, plot::kBlue);
        EXPECT_TRUE(drawn == expected) << Differences(drawn, expected);
    }
}

}  // namespace
