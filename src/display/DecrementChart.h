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

// Draws the chart of the table on a chart of width x height; nothing when the chart is too
// small for its plot area. One-pixel lines lie on pixel centres, so that they stay sharp at
// any whole pixel ratio.
void DrawDecrementChart(plot::Canvas& canvas, const DecrementTable& table, int width, int height,
                        const ChartFont& font);
