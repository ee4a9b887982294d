// What the fitted view draws beyond the picture: held runs over the plot, the strip of doses
// and rates under it, a legend line per held run and the cursor. Everything is in the
// picture's coordinates and shares its time axis (minute m at x = 40 + m * 10 / 3); the strip
// and the legend lie below the picture's 400 rows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "display/Canvas.h"
#include "display/Plot.h"
#include "model/FixedText.h"
#include "protocols/Run.h"

// A run kept on the plot beside the current one, labelled A, B or C.
struct HeldRun {
    char label = 'A';
    TRun run;
    std::string name = {};  // the teacher's name, in place of its set and protocol; or empty
};

// A dashed, B dotted, C dash-dot.
plot::LinePattern PatternOf(char label);

// The x of a minute on the picture's time axis.
double MinuteX(double minute);

inline constexpr double kStripHeight = 110;
inline constexpr double kLegendLineHeight = 15;

// The height of the whole view: the picture, the strip when shown, a legend line per held run.
double ViewHeight(bool strip, std::size_t heldRuns);
// Where the strip and the held runs' legend begin.
double StripTop();
double HeldLegendTop(bool strip);

// The held runs' curves over the plot on view, in the plot's colours, thinner, each in its
// pattern; the concentrations on the given axis (on any but the picture's own cut at the data
// area's top), the train-of-four curve on the plot's scale. Each curve's end is labelled
// right of the data area, clear of the response scale and of the other labels. The
// response's scale and legend entry, and the effect site's legend entry, where a held run has
// them and the plot on view does not.
void DrawHeldRuns(plot::Canvas& canvas, const std::vector<HeldRun>& held,
                  const PlotSettings& onView, const ConcentrationAxis& axis = PrintedAxis());
// A held run as its legend line and read-out row name it: its label, then its name, or its
// data set and what it gave ("A  Default ( Hull )  Constant 2 mg/l").
std::string HeldRunTitle(const HeldRun& held);
// A target block's target: a dashed line across the data area at the site concentration it
// holds, in the site's colour (green for the deep compartment, maroon for the effect site),
// labelled "target 1.139 mg/l"; nothing for another run, or a target the axis does not show.
void DrawTargetLine(plot::Canvas& canvas, const TRun& run, const ConcentrationAxis& axis);
// One line per held run: its pattern and its title.
void DrawHeldLegend(plot::Canvas& canvas, const std::vector<HeldRun>& held, double top);
// Boluses as marks with their size in mg/kg and the infusion rate in mg/kg/h as steps, for
// the current run (solid) and the held runs (in grey, in their patterns), under a caption
// that names the current run's schedule or target, elided at the picture's edge. Each rate
// change of the current run is labelled with its rate where it fits before the next change.
// The sizes lie under the axis in two rows: an equal size at the same minute once, the
// others where no two overlap.
void DrawDosingStrip(plot::Canvas& canvas, const TRun* current, const std::vector<HeldRun>& held,
                     double top);
// A vertical line at the minute through the data area and the strip.
void DrawCursor(plot::Canvas& canvas, int minute, bool strip);

// The caption of a run's dosing: its protocol line, a custom protocol's changes, or the target
// of constant concentration.
std::string DosingCaption(const TRun& run);
// The strip's whole caption for the run on view (or none), and as drawn: whole words to the
// picture's edge, then "...".
std::string StripCaption(const TRun* current);
std::string ElidedCaption(const std::string& caption);
// Whether a point of the view lies on the strip's caption as drawn.
bool OverStripCaption(const TRun* current, double x, double y);

// The values of a run at a whole minute, for the read-out, as they are shown: plasma, deep and
// effect in mg/l to 3 decimals, the response in per cent of control and the rate in mg/kg/h;
// the effect empty when not modelled, the response when the set has none, all of them when
// the run has no minutes.
struct ReadOutValues {
    std::string plasma;
    std::string deep;
    std::string effect;
    std::string response;
    std::string rate;
};
ReadOutValues ReadOutValuesAt(const TRun& run, int minute);
// The same values as a line: plasma, deep, effect (when modelled), the response in per cent of
// control (when the set has it) and the rate.
std::string ReadOutLine(const TRun& run, int minute);
