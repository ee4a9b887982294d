// The plot of the Display window: the drawing of a run's result, its axes and legend, and the
// integration test's plot, drawn once through a canvas in the picture's coordinates. It reads
// no window, so a test can draw on any canvas and look at what was drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/Canvas.h"
#include "display/ConcentrationAxis.h"
#include "integrate/Integrate.h"
#include "protocols/ResultSet.h"

// The data area of a run's plot in the picture, which every layer over it and the cursor share:
// the time axis runs from minute 0 at x 40 to minute 120 at x 440 (10 / 3 pixels a minute, a
// pixel column for every three rows of a table), the concentration axis from its foot at y 220
// up to the axes' top at y 60 (on the picture's own axis 0 to 16 mg/l, 10 pixels a mg/l).
inline constexpr int kPlotLeft = 40;
inline constexpr int kPlotRight = 440;
inline constexpr int kPlotBottom = 220;
inline constexpr int kPlotTop = 60;

// The two reference levels, in mg/l: ED95 and 2 * Cp50ss.
inline constexpr double kEd95Level = 5.6;
inline constexpr double kCp50ssLevel = 1.3;

// What a plot of a run depends on besides its table: the data set of the plot (its Tag) and
// the two flags of the model state at the time of drawing.
struct PlotSettings {
    int32_t tag = 0;
    bool logscale = false;
    bool effectOn = false;
    // The protocol line of a run whose line says what it held or where its doses came from (a
    // target block, doses given to another set); empty for the protocol's own line.
    std::string protocolLine = std::string();
};

// The picture's own concentration axis, 0 to 16 mg/l.
const ConcentrationAxis& PrintedAxis();

// Everything of a run's plot but the curves: axes, ticks, legend, titles, the data set and
// protocol lines and the two reference levels, the concentrations on the given axis (a
// reference level the axis does not reach is left out).
void DrawPlotAxes(plot::Canvas& canvas, uint8_t protocol, const PlotSettings& settings,
                  const ConcentrationAxis& axis = PrintedAxis());
// What DrawPlotAxes draws of the train-of-four response for a set that has it (its scale on
// the right, in the given scale, and its legend entry) and of the effect site for a model that
// has it (its legend entry), in the same calls: for a layer over a plot that lacks them.
void DrawResponseScaleAndLegend(plot::Canvas& canvas, bool logScale);
void DrawEffectLegend(plot::Canvas& canvas);
// The four curves of a 120-minute table (rows 0, 3, .., 1200), interleaved segment by segment,
// the concentrations on the given axis; on any but the picture's own, cut at the data area's
// top.
void DrawPlotCurves(plot::Canvas& canvas, const TResultTable& table, const PlotSettings& settings,
                    const ConcentrationAxis& axis = PrintedAxis());

// The part of a line at or below the data area's top (y 60), by where it was meant to lie;
// nothing when all of it lies above.
std::optional<std::pair<plot::Point, plot::Point>> BelowPlotTop(plot::Point from, plot::Point to);
// The pieces of a polyline at or below the data area's top.
std::vector<std::vector<plot::Point>> PiecesBelowPlotTop(const std::vector<plot::Point>& points);
// The integration test's plot of the first two series (plasma red, deep green); without a
// series only the axes and labels.
void DrawTestPlot(plot::Canvas& canvas, const TResultSeries* series);

// The train-of-four response as the curve's ordinate: the percentage itself on the linear
// scale, its decimal logarithm on the logarithmic one (responses at or below 1 % on the 1 %
// row).
long double ScaledResponse(long double percent, bool logScale);

// The plot's data set line for a data set id ("Data set : default ( Hull )" ...); null for an
// id that is no data set.
const char* DataSetLine(int32_t tag);
