/*
 * Draws the times a concentration takes to fall after an infusion stops, as curves over the
 * infusion's duration, with grid, axes and legend. The layout is worked out before anything is
 * drawn: the minutes axis decides how wide its numbers are and so the left margin, the margins
 * decide how the legend wraps, and the legend's last row decides where the plot area begins. The
 * grid, the frame and the labels come next, then the curves inside a clip, and the legend last.
 * The same series table feeds the axis range, the legend and the curves, so they cover the same
 * set of curves.
 */
#include "display/DecrementChart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace plot;

namespace {

// One curve's look and, as a pointer to member, the column of the table it reads, so that the
// loops can treat the curves alike.
struct Series {
    const char* label;
    Colour colour;
    LinePattern pattern;
    std::optional<double> DecrementRow::*minutes;
};
// The effect curve must stay last: SeriesCount leaves it out by shortening the count.
const Series kSeries[] = {
    {"context-sensitive half-time", kBlue, LinePattern::Solid, &DecrementRow::plasmaHalf},
    {"plasma -80 %", kBlue, LinePattern::Dash, &DecrementRow::plasmaFifth},
    {"effect -50 %", kMaroon, LinePattern::Solid, &DecrementRow::effectHalf},
};

int SeriesCount(const DecrementTable& table) {
    return table.effectModelled ? 3 : 2;
}

// A tick step for the minutes axis that gives at most eight intervals, and the top of the
// axis: a whole number of steps at or above every time.
struct MinutesAxis {
    // These values stand when no row holds a time above zero, so the axis still has a range to
    // divide by.
    int step = 10;
    int top = 60;
};
// With a longest time of 37, steps 1, 2 and 5 reach 8, 16 and 40, so the step is 5 and the top 5 *
// 8 = 40. Levels not reached are passed over. Past 960 minutes the step stays 120 and the axis
// gets more intervals instead.
MinutesAxis AxisFor(const DecrementTable& table) {
    double longest = 0;
    for (const DecrementRow& row : table.rows) {
        for (int s = 0; s < SeriesCount(table); ++s) {
            if (const std::optional<double>& t = row.*kSeries[s].minutes) {
                longest = std::max(longest, *t);
            }
        }
    }
    MinutesAxis axis;
    if (longest <= 0) {
        return axis;
    }
    for (const int step : {1, 2, 5, 10, 20, 30, 60, 120}) {
        axis.step = step;
        if (longest <= 8.0 * step) {
            break;
        }
    }
    axis.top = axis.step * std::max(1, static_cast<int>(std::ceil(longest / axis.step)));
    return axis;
}

}  // namespace

// The smaller of the two ratios counts, so the enlarged chart fits both ways: twice the width but
// 1.5 times the height gives 1.5. A chart below the standard size still gets 1.
long double DecrementChartGrowth(int width, int height) {
    const long double across = width / static_cast<long double>(kDecrementChartWidth);
    const long double down = height / static_cast<long double>(kDecrementChartHeight);
    return std::max(1.0L, std::min(across, down));
}

// Rounded to whole pixels: a growth of 1.4 gives 1, and 1.5 gives 2.
int DecrementChartLineWidth(long double growth) {
    return std::max(1, static_cast<int>(std::lround(growth)));
}

void DrawDecrementChart(Canvas& canvas, const DecrementTable& table, int width, int height,
                        const ChartFont& font, int thin) {
    thin = std::max(1, thin);
    const Stroke thinLine{kBlack, thin, LinePattern::Solid, LineEnd::Square};
    // The offset that puts a line of the thin width on whole pixels.
    const double half = thin % 2 == 1 ? 0.5 : 0.0;
    const int line = font.lineHeight;
    const MinutesAxis axis = AxisFor(table);
    const int tick = std::max(4 * thin, line / 3);
    // Room for the upright axis title, the widest number, the tick and the gaps between them. The
    // top of the axis stands for the widest number, as it has the most digits.
    const int left = line + tick + font.advance(std::to_string(axis.top)) + line / 2 + 4;
    // The numbers along the bottom are centred on their ticks, so half of the last one reaches
    // past the plot area.
    const int right = width - font.advance("240") / 2 - line;
    // The legend above the plot area: a sample of each curve and its name, as many to a row as
    // fit.
    struct Entry {
        const Series* series;
        std::string label;
        double x;  // the sample's left end
        double y;
    };
    std::vector<Entry> legend;
    double atX = left;
    double atY = line * 0.75;
    for (int s = 0; s < SeriesCount(table); ++s) {
        const std::string label = std::string(kSeries[s].label) + " (min)";
        const double across = 2 * line + 4 + font.advance(label);
        // The first entry of a row never wraps, even when it is too wide, since a new row would
        // give it no more room.
        if (atX > left && atX + across > right) {
            atX = left;
            atY = atY + line;
        }
        legend.push_back({&kSeries[s], label, atX, atY});
        atX += across + 2 * line;
    }
    const int top = static_cast<int>(atY + line * 1.25);
    // With the gaps used below, the row of numbers ends at height - line - 4, just where the axis
    // title starts.
    const int bottom = height - 2 * line - tick - 6;
    // Too little room for a plot leaves the canvas untouched, as nothing has been drawn yet.
    if (right - left < 40 || bottom - top < 40) {
        return;
    }
    const auto x = [&](double duration) {
        return left + (right - left) * duration / kDecrementLongestMinutes;
    };
    // Rows count downwards, so more minutes mean a smaller y: with bottom 300, top 100 and an axis
    // to 40, 10 minutes lie at 250.
    const auto y = [&](double minutes) { return bottom - (bottom - top) * minutes / axis.top; };

    // Grid and ticks of the minutes axis, and the frame of the plot area.
    canvas.SetFontColour(kBlack);
    // The top is a whole number of steps, so the last grid line meets the upper edge of the frame.
    for (int m = 0; m <= axis.top; m += axis.step) {
        const double gridY = std::round(y(m)) + half;
        canvas.StrokeLines({FinePoint(left + half, gridY), FinePoint(right + half, gridY)},
                           {kChartGrid, thin, LinePattern::Solid, LineEnd::Square});
        canvas.StrokeLines({FinePoint(left - tick + half, gridY), FinePoint(left + half, gridY)},
                           thinLine);
        canvas.TextIn({0, gridY - line, static_cast<double>(left - tick - 3),
                       static_cast<double>(2 * line), TextAlign::End, TextAlign::Centre},
                      std::to_string(m));
    }
    for (int d = 0; d <= kDecrementLongestMinutes; d += 30) {
        const double tickX = std::round(x(d)) + half;
        canvas.StrokeLines(
            {FinePoint(tickX, bottom + half), FinePoint(tickX, bottom + tick + half)}, thinLine);
        canvas.TextIn({tickX - 2 * line, static_cast<double>(bottom + tick + 2),
                       static_cast<double>(4 * line), static_cast<double>(line), TextAlign::Centre,
                       TextAlign::Start},
                      std::to_string(d));
    }
    // Drawn after the grid, so that the frame covers the grid lines along its edges.
    canvas.StrokeBox({left + half, top + half, static_cast<double>(right - left),
                      static_cast<double>(bottom - top)},
                     thinLine);

    // Axis labels: D along the bottom, the minutes after the stop up the left side.
    canvas.TextIn({static_cast<double>(left), static_cast<double>(height - line - 4),
                   static_cast<double>(right - left), static_cast<double>(line), TextAlign::Centre,
                   TextAlign::Centre},
                  "Duration of the infusion D (min)");
    canvas.TextIn(
        {-(bottom - top) / 2.0, 0, static_cast<double>(bottom - top), static_cast<double>(line),
         TextAlign::Centre, TextAlign::Centre, true, 2, (top + bottom) / 2.0},
        "Minutes after the infusion stops");

    // The curves, broken where a level is not reached.
    const Box area{static_cast<double>(left), static_cast<double>(top - 4),
                   static_cast<double>(right - left + 5), static_cast<double>(bottom - top + 8)};
    // The clip reaches a few pixels past the top, the foot and the right edge, which leaves room
    // for the thickness of a curve running along them.
    canvas.ClipTo(&area);
    constexpr double kBreak = std::numeric_limits<double>::quiet_NaN();
    for (int s = 0; s < SeriesCount(table); ++s) {
        const Series& series = kSeries[s];
        std::vector<Point> points;
        for (const DecrementRow& row : table.rows) {
            const std::optional<double>& minutes = row.*series.minutes;
            // A missing time becomes a NaN point rather than being skipped, since skipping it
            // would join its neighbours across the gap.
            points.push_back(minutes ? FinePoint(x(row.durationMinutes), y(*minutes))
                                     : FinePoint(kBreak, kBreak));
        }
        canvas.StrokeLines(points, {series.colour, 2 * thin, series.pattern, LineEnd::Round});
    }
    // The legend lies above the plot area, so the clip must be lifted before it is drawn.
    canvas.ClipTo(nullptr);

    for (const Entry& entry : legend) {
        const Stroke sample{entry.series->colour, 2 * thin, entry.series->pattern, LineEnd::Flat};
        canvas.StrokeLines({FinePoint(entry.x, entry.y), FinePoint(entry.x + 2 * line, entry.y)},
                           sample);
        canvas.TextIn({entry.x + 2 * line + 4, entry.y - line, static_cast<double>(20 * line),
                       static_cast<double>(2 * line), TextAlign::Start, TextAlign::Centre},
                      entry.label);
    }
}
