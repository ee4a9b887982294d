// The plot of the Display window: the drawing of a run's result, its axes and legend, and the
// integration test's plot, onto the picture of the plot. Everything here works on a picture
// alone and reads no window, so a test can draw and look at the pixels directly.
#pragma once

#include <cstdint>

#include "display/ui/PlotCanvas.h"
#include "integrate/Integrate.h"
#include "protocols/ResultSet.h"

// What a plot of a run depends on besides its table: the data set of the plot (its Tag) and
// the two flags of the model state at the time of drawing.
struct PlotSettings {
    int32_t tag = 0;
    bool logscale = false;
    bool effectOn = false;
};

// Everything of a run's plot but the curves: axes, ticks, legend, titles, the data set and
// protocol lines and the two reference levels.
void DrawPlotAxes(TPlotCanvas& canvas, uint8_t protocol, const PlotSettings& settings);
// The four curves of a 120-minute table (rows 0, 3, .., 1200), interleaved segment by segment.
void DrawPlotCurves(TPlotCanvas& canvas, const TResultTable& table, const PlotSettings& settings);
// The integration test's plot of the first two series (plasma red, deep green); without a
// series only the axes and labels.
void DrawTestPlot(TPlotCanvas& canvas, const TResultSeries* series);
