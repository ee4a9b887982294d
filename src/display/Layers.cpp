#include "display/Layers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "model/DataSets.h"
#include "model/TrainOfFour.h"
#include "protocols/ResultSet.h"
#include "protocols/RunName.h"

using namespace plot;

namespace {

constexpr Colour kGrey = Rgb(96, 96, 96);

// The row of a run's table drawn at column 41 + j, as the plot on view draws its own curves.
constexpr int kRowsPerColumn = 3;

// The plot's font: 7 pixels a character, a line of 14.
constexpr double kCharWidth = 7;
constexpr double kTextHeight = 14;
constexpr std::size_t kCaptionWidest = (kWidth - 40) / 7;  // characters to the picture's edge

double TextWidth(const std::string& text) {
    return kCharWidth * static_cast<double>(text.size());
}

double ResponseOf(const TRun& run, int row) {
    const std::array<double, 3>& r = run.rows[row];
    return TrainOfFour(ResponseConcentration(run.effectOn, r[1], r[2]), run.tag);
}

// A held run's label at the end of one of its curves.
struct EndLabel {
    int y;  // the top of its text: level with the curve's end
    Colour colour;
    char label;
};

// The labels at the curves' ends, right of the data area: past the response scale's texts
// when it is drawn, else just right of the curves. Each lies level with its curve's end, in
// the first column of letters where it covers none laid before it.
void DrawEndLabels(Canvas& canvas, std::vector<EndLabel> labels, bool responseScale) {
    // "100%" at x 450 is the response scale's widest text.
    const int left = responseScale ? 450 + 4 * static_cast<int>(kCharWidth) + 4 : kPlotRight + 3;
    constexpr int kColumn = static_cast<int>(kCharWidth) + 2;
    std::stable_sort(labels.begin(), labels.end(),
                     [](const EndLabel& a, const EndLabel& b) { return a.y < b.y; });
    std::vector<int> freeFrom;  // for each column, the first row below its last label
    for (const EndLabel& label : labels) {
        std::size_t column = 0;
        while (column < freeFrom.size() && freeFrom[column] > label.y) {
            ++column;
        }
        if (column == freeFrom.size()) {
            freeFrom.push_back(0);
        }
        freeFrom[column] = label.y + static_cast<int>(kTextHeight);
        canvas.SetFontColour(label.colour);
        canvas.TextOut(left + kColumn * static_cast<int>(column), label.y,
                       std::string(1, label.label));
    }
}

}  // namespace

LinePattern PatternOf(char label) {
    switch (label) {
        case 'A':
            return LinePattern::Dash;
        case 'B':
            return LinePattern::Dot;
        default:
            return LinePattern::DashDot;
    }
}

double MinuteX(double minute) {
    return kPlotLeft + minute * 10.0 / 3.0;
}

double ViewHeight(bool strip, std::size_t heldRuns) {
    return kHeight + (strip ? kStripHeight : 0) +
           (heldRuns > 0 ? 5 + kLegendLineHeight * static_cast<double>(heldRuns) : 0);
}

double StripTop() {
    return kHeight;
}

double HeldLegendTop(bool strip) {
    return kHeight + (strip ? kStripHeight : 0) + 5;
}

void DrawHeldRuns(Canvas& canvas, const std::vector<HeldRun>& held, const PlotSettings& onView,
                  const ConcentrationAxis& axis) {
    // The response is drawn on the scale of the plot on view; a Custom plot's is the linear one.
    const bool logScale = onView.logscale && HasLogScale(onView.tag);
    const double s = logScale ? 75.0 : 1.5;
    const auto drawn = [](const HeldRun& h) {
        return h.run.rows.size() >= static_cast<std::size_t>(kTableRows);
    };
    // The response's scale and the legend entries a held run's curves need where the plot on
    // view has none of its own, under the curves as the plot's own are.
    const auto anyDrawn = [&](auto has) {
        return std::any_of(held.begin(), held.end(),
                           [&](const HeldRun& h) { return drawn(h) && has(h.run); });
    };
    const bool heldResponse = anyDrawn([](const TRun& run) { return HasTrainOfFour(run.tag); });
    if (!HasTrainOfFour(onView.tag) && heldResponse) {
        DrawResponseScaleAndLegend(canvas, logScale);
    }
    const bool responseScale = HasTrainOfFour(onView.tag) || heldResponse;
    if (!onView.effectOn && anyDrawn([](const TRun& run) { return run.effectOn; })) {
        DrawEffectLegend(canvas);
    }
    // The picture's own axis lets the canvas cut what lies outside it.
    const bool cut = !(axis == PrintedAxis());
    const auto concentration = [&](double c) { return static_cast<double>(axis.Height(c)); };
    std::vector<EndLabel> labels;
    for (const HeldRun& h : held) {
        const TRun& run = h.run;
        if (!drawn(h)) {
            continue;
        }
        const LinePattern pattern = PatternOf(h.label);
        const auto curve = [&](auto height) {
            std::vector<Point> points;
            for (int j = 0; j <= 400; ++j) {
                const double y = kPlotBottom - height(j * kRowsPerColumn);
                const int x = kPlotLeft + 1 + j;
                points.push_back(Point{x, RoundPixel(y), static_cast<double>(x), y});
            }
            return points;
        };
        std::vector<std::pair<std::vector<Point>, Colour>> curves;
        curves.push_back({curve([&](int r) { return concentration(run.rows[r][0]); }), kBlue});
        curves.push_back({curve([&](int r) { return concentration(run.rows[r][1]); }), kGreen});
        if (run.effectOn) {
            curves.push_back(
                {curve([&](int r) { return concentration(run.rows[r][2]); }), kMaroon});
        }
        if (HasTrainOfFour(run.tag)) {
            curves.push_back({curve([&](int r) {
                                  return static_cast<double>(
                                      ScaledResponse(ResponseOf(run, r), logScale) * s);
                              }),
                              kMagenta});
        }
        for (const auto& [points, colour] : curves) {
            if (!cut) {
                canvas.DrawPolyline(points, colour, 1, pattern);
                continue;
            }
            for (const std::vector<Point>& piece : PiecesBelowPlotTop(points)) {
                canvas.DrawPolyline(piece, colour, 1, pattern);
            }
        }
        for (const auto& [points, colour] : curves) {
            const Point& end = points.back();
            if (end.fineY > (cut ? kPlotTop : 50) && end.fineY < 225) {
                labels.push_back({static_cast<int>(std::lround(end.fineY)) - 6, colour, h.label});
            }
        }
    }
    DrawEndLabels(canvas, std::move(labels), responseScale);
}

std::string HeldRunTitle(const HeldRun& h) {
    std::string title = std::string(1, h.label) + "  ";
    if (!h.name.empty()) {
        return title + h.name;
    }
    if (h.run.dosing.dosesOf) {
        return title + RunName(h.run);  // "Marathe given Default ( Hull )'s doses" says both sets
    }
    if (const char* set = DataSetName(h.run.tag)) {
        title += set;
    }
    if (const std::string name = RunName(h.run); !name.empty()) {
        title += "  " + name;
    }
    return title;
}

void DrawTargetLine(Canvas& canvas, const TRun& run, const ConcentrationAxis& axis) {
    const double target = run.dosing.blockTarget;
    if (run.protocol != kTargetBlock || !(target > 0) || !axis.Shows(target)) {
        return;
    }
    const long double fineY = kPlotBottom - axis.Height(target);
    const int y = RoundPixel(fineY);
    const Colour colour = run.effectOn ? kMaroon : kGreen;
    canvas.DrawPolyline(
        {Point{kPlotLeft, y, static_cast<double>(kPlotLeft), static_cast<double>(fineY)},
         Point{kPlotRight, y, static_cast<double>(kPlotRight), static_cast<double>(fineY)}},
        colour, 1, LinePattern::Dash);
    const std::string label = "target " + FixedText(target, 0, 3) + " mg/l";
    canvas.SetFontColour(colour);
    // Right-aligned in the data area, above the line (below it near the axes' top).
    double labelY = y - kTextHeight - 1;
    if (labelY < kPlotTop) {
        labelY = y + 2;
    }
    canvas.TextOut(static_cast<int>(kPlotRight - 4 - TextWidth(label)), static_cast<int>(labelY),
                   label);
}

void DrawHeldLegend(Canvas& canvas, const std::vector<HeldRun>& held, double top) {
    int y = static_cast<int>(top);
    for (const HeldRun& h : held) {
        const int middle = y + 7;
        canvas.DrawPolyline({Point{40, middle}, Point{80, middle}}, kBlack, 1, PatternOf(h.label));
        canvas.SetFontColour(kBlack);
        canvas.TextOut(90, y, HeldRunTitle(h));
        y += static_cast<int>(kLegendLineHeight);
    }
}

std::string DosingCaption(const TRun& run) {
    if (run.dosing.dosesOf) {
        TRun source;
        source.protocol = run.dosing.dosesOf->protocol;
        source.effectOn = run.dosing.dosesOf->effectOn;
        source.dosing = run.dosing;
        source.dosing.dosesOf.reset();
        const char* from = DataSetName(run.dosing.dosesOf->tag);
        return std::string("Doses of ") + (from != nullptr ? from : "another set") + ": " +
               DosingCaption(source);
    }
    if (run.protocol == kTargetBlock && run.dosing.blockResponse > 0) {
        return RunProtocolLine(run) + " Held at " + FixedText(run.dosing.blockTarget, 0, 3) +
               " mg/l at " + (run.effectOn ? "the effect site" : "the deep compartment") + ".";
    }
    if (run.protocol == kTargetBlock) {
        return RunProtocolLine(run);
    }
    if (run.protocol == kConstantConcentration) {
        return "Constant concentration: target " + ShortNumber(run.dosing.targetMgPerL, 3) +
               " mg/l";
    }
    if (run.protocol == kCustomProtocol) {
        std::string caption = "Custom:";
        for (std::size_t i = 0; i < run.dosing.changes.size(); ++i) {
            const DoseChange& c = run.dosing.changes[i];
            caption += (i == 0 ? " " : "; ") + ShortNumber(c.minute, 1) + " min " +
                       ShortNumber(c.BolusMgPerKg(), 3) + " mg/kg, " +
                       ShortNumber(c.RateMgPerKgPerHour(), 3) + " mg/kg/h";
        }
        return caption;
    }
    const char* line = ProtocolLine(run.protocol);
    return line != nullptr ? line : "";
}

std::string StripCaption(const TRun* current) {
    std::string caption = "Doses (mg/kg), rate (mg/kg/h)";
    if (current != nullptr) {
        caption += ": " + DosingCaption(*current);
    }
    return caption;
}

std::string ElidedCaption(const std::string& caption) {
    if (caption.size() <= kCaptionWidest) {
        return caption;
    }
    // Whole words only, without the separator they ended on.
    std::size_t end = caption.rfind(' ', kCaptionWidest - 3);
    if (end == std::string::npos || end == 0) {
        end = kCaptionWidest - 3;
    }
    while (end > 0 && (caption[end - 1] == ',' || caption[end - 1] == ';' ||
                       caption[end - 1] == ':' || caption[end - 1] == ' ')) {
        --end;
    }
    return caption.substr(0, end) + "...";
}

bool OverStripCaption(const TRun* current, double x, double y) {
    const double top = StripTop() + 4;
    const double width =
        kCharWidth * static_cast<double>(ElidedCaption(StripCaption(current)).size());
    return x >= 40 && x < 40 + width && y >= top && y < top + kTextHeight;
}

namespace {

// Whether a run's rates were computed by a target block (its own, or given to another set).
bool ComputedBlock(const TRun& run) {
    return run.protocol == kTargetBlock ||
           (run.dosing.dosesOf && run.dosing.dosesOf->protocol == kTargetBlock);
}

}  // namespace

void DrawDosingStrip(Canvas& canvas, const TRun* current, const std::vector<HeldRun>& held,
                     double top) {
    const int t = static_cast<int>(top);
    const int base = t + 78;  // the zero rate; the boluses point up at it from below
    const int scaleHeight = 52;
    // The rate scale: up to 1 mg/kg/h, or the highest rate shown.
    double highest = 1.0;
    const auto each = [&](auto&& f) {
        if (current != nullptr) {
            f(*current, LinePattern::Solid, kBlack);
        }
        for (const HeldRun& h : held) {
            f(h.run, PatternOf(h.label), kGrey);
        }
    };
    // A target block's first minute gives far more than it holds the block with: the scale is
    // set by the rates after it, and its step runs to the top of the scale.
    each([&](const TRun& run, LinePattern, Colour) {
        for (const DoseChange& c : run.dosing.changes) {
            if (!(c.minute == 0 && ComputedBlock(run))) {
                highest = std::max(highest, c.RateMgPerKgPerHour());
            }
        }
    });
    const auto rateY = [&](double rate) {
        return base - std::min(rate / highest, 1.0) * scaleHeight;
    };

    canvas.SetFontColour(kBlack);
    canvas.TextOut(40, t + 4, ElidedCaption(StripCaption(current)));
    // The time axis and the rate scale.
    canvas.DrawLine(40, base, 440, base, kBlack, 1);
    for (int m = 0; m <= 120; m += 10) {
        const int x = 40 + RoundPixel(m * 10 / 3.0L);
        canvas.DrawLine(x, base, x, base + 3, kBlack, 1);
    }
    canvas.DrawLine(440, base, 440, base - scaleHeight, kBlack, 1);
    canvas.TextOut(446, base - scaleHeight - 6, ShortNumber(highest, 2) + " mg/kg/h");
    canvas.TextOut(446, base - 6, "0");

    // The boluses' sizes, set once all marks are drawn so that none covers another.
    struct BolusLabel {
        int x;
        std::string text;
        Colour colour;
    };
    std::vector<BolusLabel> bolusLabels;
    each([&](const TRun& run, LinePattern pattern, Colour colour) {
        // The rate as steps from change to change, to minute 120.
        std::vector<Point> steps;
        double rate = 0;
        const auto add = [&](double minute, double r) {
            const double x = MinuteX(minute);
            const double y = rateY(r);
            steps.push_back(Point{RoundPixel(x), RoundPixel(y), x, y});
        };
        add(0, 0);
        for (const DoseChange& c : run.dosing.changes) {
            add(c.minute, rate);
            rate = c.RateMgPerKgPerHour();
            add(c.minute, rate);
        }
        add(120, rate);
        canvas.DrawPolyline(steps, colour, pattern == LinePattern::Solid ? 2 : 1, pattern);
        // Each bolus as a mark.
        for (const DoseChange& c : run.dosing.changes) {
            if (c.bolusMg <= 0) {
                continue;
            }
            const double x = MinuteX(c.minute);
            const int px = RoundPixel(x);
            const auto at = [&](int dx, int dy) {
                return Point{px + dx, base + dy, x + dx, static_cast<double>(base + dy)};
            };
            canvas.DrawPolyline({at(0, 24), at(0, 2)}, colour, 2, pattern);
            canvas.DrawPolyline({at(-3, 6), at(0, 2), at(3, 6)}, colour, 1, LinePattern::Solid);
            bolusLabels.push_back({px + 4, ShortNumber(c.BolusMgPerKg(), 3), colour});
        }
    });

    // A first step above the scale, with its value at the scale's top just right of it.
    if (current != nullptr && ComputedBlock(*current) && !current->dosing.changes.empty() &&
        current->dosing.changes.front().RateMgPerKgPerHour() > highest) {
        const DoseChange& first = current->dosing.changes.front();
        canvas.SetFontColour(kBlack);
        canvas.TextOut(static_cast<int>(MinuteX(first.minute + 1) + 3), base - scaleHeight + 2,
                       ShortNumber(first.RateMgPerKgPerHour(), 1) + " mg/kg/h");
    }

    // The current run's rate at each change of it, above the new level (below it near the
    // top of the scale), where the label fits before the next change.
    if (current != nullptr) {
        const std::vector<DoseChange>& changes = current->dosing.changes;
        double rate = 0;
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const double before = rate;
            rate = changes[i].RateMgPerKgPerHour();
            if (rate == before) {
                continue;
            }
            std::size_t next = i + 1;
            while (next < changes.size() && changes[next].minute <= changes[i].minute) {
                ++next;
            }
            const double end = next < changes.size() ? MinuteX(changes[next].minute) : 440.0;
            const std::string text = ShortNumber(rate, 3);
            const double x = MinuteX(changes[i].minute) + 3;
            if (x + TextWidth(text) + 2 > end) {
                continue;
            }
            const double level = rateY(rate);
            double y = level - kTextHeight - 1;
            if (y < t + 20) {
                y = level + 3;
            }
            canvas.SetFontColour(kBlack);
            canvas.TextOut(RoundPixel(x), RoundPixel(y), text);
        }
    }

    // The boluses' sizes under the axis, from the left: an equal size at the same minute once
    // (in black when the current run gives it), the others in whichever of two rows lets them
    // lie nearest their marks, within a few characters of them, clear of the scale's "0" and
    // inside the picture; a size with no such place is left out.
    std::stable_sort(bolusLabels.begin(), bolusLabels.end(),
                     [](const BolusLabel& a, const BolusLabel& b) { return a.x < b.x; });
    constexpr int kFurthest = 60;  // how far right of its mark a size may be moved
    const std::array<int, 2> rows = {base + 4, base + 4 + static_cast<int>(kTextHeight)};
    std::array<int, 2> free = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    const auto clear = [&](std::size_t row, int x, int width) {
        // The scale's "0" at (446, base - 6) reaches into the first row.
        const bool overZero = row == 0 && x < 446 + kCharWidth && x + width > 446;
        return !overZero && x + width <= kWidth;
    };
    for (std::size_t i = 0; i < bolusLabels.size(); ++i) {
        const BolusLabel& label = bolusLabels[i];
        const bool repeated = std::any_of(
            bolusLabels.begin(), bolusLabels.begin() + static_cast<std::ptrdiff_t>(i),
            [&](const BolusLabel& b) { return b.x == label.x && b.text == label.text; });
        if (repeated) {
            continue;
        }
        const int width = static_cast<int>(TextWidth(label.text));
        std::optional<std::size_t> best;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const int x = std::max(label.x, free[row]);
            if (x - label.x <= kFurthest && clear(row, x, width) &&
                (!best || x < std::max(label.x, free[*best]))) {
                best = row;
            }
        }
        if (!best) {
            continue;
        }
        const int x = std::max(label.x, free[*best]);
        canvas.SetFontColour(label.colour);
        canvas.TextOut(x, rows[*best], label.text);
        free[*best] = x + width + 2;
    }
}

void DrawCursor(Canvas& canvas, int minute, bool strip) {
    const double x = MinuteX(minute);
    const int px = RoundPixel(x);
    canvas.DrawPolyline({Point{px, kPlotTop, x, kPlotTop}, Point{px, 222, x, 222.0}}, kGrey, 1,
                        LinePattern::Solid);
    if (strip) {
        const double top = StripTop() + 22;
        const double bottom = StripTop() + 104;
        canvas.DrawPolyline(
            {Point{px, RoundPixel(top), x, top}, Point{px, RoundPixel(bottom), x, bottom}}, kGrey,
            1, LinePattern::Solid);
    }
}

ReadOutValues ReadOutValuesAt(const TRun& run, int minute) {
    minute = std::clamp(minute, 0, 120);
    if (run.rows.size() < static_cast<std::size_t>(kTableRows)) {
        return {};
    }
    const auto& row = run.rows[10 * minute];
    // Concentrations to 3 decimals, as the endpoints give them ("0.590", not "0.59").
    ReadOutValues values{FixedText(row[0], 0, 3), FixedText(row[1], 0, 3), "", "",
                         ShortNumber(RateAt(run.dosing, minute), 3)};
    if (run.effectOn) {
        values.effect = FixedText(row[2], 0, 3);
    }
    if (HasTrainOfFour(run.tag)) {
        values.response = ShortNumber(ResponseOf(run, 10 * minute), 1);
    }
    return values;
}

std::string ReadOutLine(const TRun& run, int minute) {
    const ReadOutValues values = ReadOutValuesAt(run, minute);
    if (values.plasma.empty()) {
        return "";
    }
    std::string line = "plasma " + values.plasma + ", deep " + values.deep;
    if (!values.effect.empty()) {
        line += ", effect " + values.effect;
    }
    line += " mg/l";
    if (!values.response.empty()) {
        line += "; response " + values.response + " % of control";
    }
    line += "; rate " + values.rate + " mg/kg/h";
    return line;
}
