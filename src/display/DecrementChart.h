// The chart of the Decrement times window: each decrement time against the duration D of the
// infusion, with the axes, their labels and a legend, laid out for a chart of a given size in
// its own coordinates and font and drawn through a canvas. It reads no window, so a test can
// draw it on a recording and look at what was drawn.
#pragma once

#include <functional>
#include <string_view>

#include "display/Canvas.h"
#include "protocols/DecrementTimes.h"

// What the chart's layout needs of its font: the height of a line and the width of a text.
struct ChartFont {
    int lineHeight = 0;
    std::function<int(std::string_view)> advance;
};

// The colours of the chart: its curves in the colours of the plot's legend (plasma blue,
// effect maroon), the grid light grey, the axes and texts black.
inline constexpr plot::Colour kChartGrid = plot::Rgb(208, 208, 208);

// The size the chart is laid out for, about that of the chart in the window as it first opens:
// up to it, its text is the window's and its lines one and two pixels wide.
inline constexpr int kDecrementChartWidth = 720;
inline constexpr int kDecrementChartHeight = 500;
// How much the chart's text and lines grow on a chart of width x height: 1 up to the size it is
// laid out for, then the smaller of the two ratios, so that a chart filling a large window is
// read from as far as the window is.
long double DecrementChartGrowth(int width, int height);
// The width of the chart's thin lines (frame, grid, ticks) at a growth: a whole number of
// pixels, at least one; the curves and the legend's samples are twice as wide.
int DecrementChartLineWidth(long double growth);

// Draws the chart of the table on a chart of width x height, its thin lines `thin` pixels wide;
// nothing when the chart is too small for its plot area. Lines of an odd width lie on pixel
// centres, those of an even width between pixels, so that they stay sharp at any whole pixel
// ratio.
void DrawDecrementChart(plot::Canvas& canvas, const DecrementTable& table, int width, int height,
                        const ChartFont& font, int thin = 1);
