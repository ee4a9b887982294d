/*
 * Draws a run's plot, and a separate plot of a test series, on a canvas in fixed picture
 * coordinates. A run's plot takes two calls that share no state: DrawPlotAxes lays out everything
 * around the curves, and DrawPlotCurves reads the result table and draws the curves. Both need the
 * same settings and the same axis, or curves and scales disagree. The small response and effect
 * helpers serve DrawPlotAxes as well as the two layer functions, so a layer added later lands on
 * the same pixels. The cutting functions work on the points' fine coordinates, not on the rounded
 * ones.
 */
#include "display/Plot.h"

#include <algorithm>
#include <iterator>

#include "model/DataSets.h"
#include "model/TrainOfFour.h"
#include "protocols/RunName.h"

using namespace plot;

namespace {

// The parts of a run's plot that belong to the train-of-four response and to the effect site,
// each drawn where DrawPlotAxes draws it for a set or model that has them.

// The response's axis on the right with its ticks, and on the logarithmic scale the 10 % level.
void ResponseAxis(Canvas& canvas, bool logScale) {
    canvas.DrawLine(440, 220, 440, 60, kBlack, 2);
    // The rows in both branches must agree with the factors in DrawPlotCurves, 75 pixels a decade
    // or 1.5 pixels a percent; change them together.
    if (logScale) {
        for (int i = 1; i <= 10; ++i) {
            // 1 % lies on row 220 and 10 % on row 145. The next loop carries on from 20 % to 100
            // %, row 70, and starts at 2 because this one has already drawn the 10 % tick.
            const int y = 220 - RoundPixel(Log10(i) * 75);
            canvas.DrawLine(440, y, 445, y, kBlack, 1);
        }
        for (int i = 2; i <= 10; ++i) {
            const int y = 220 - RoundPixel(Log10(10 * i) * 75);
            canvas.DrawLine(440, y, 445, y, kBlack, 1);
        }
        for (int i = 0; i <= 6; ++i) {  // the 10 % level, dashed
            // Dashes of 40 pixels with gaps of 20; the last one runs from x 400 to 440 and so ends
            // on the response's axis.
            canvas.DrawLine(40 + 60 * i, 145, 80 + 60 * i, 145, kMagenta, 1);
        }
    } else {
        for (int i = 0; i <= 10; ++i) {
            // A tick per 10 %, from 100 % on row 70 down to 0 % on row 220.
            const int y = 70 + 15 * i;
            canvas.DrawLine(440, y, 445, y, kBlack, 1);
        }
    }
}

// The legend's line samples.
void ResponseSample(Canvas& canvas) {
    canvas.DrawLine(250, 360, 290, 360, kMagenta, 2);
}
void EffectSample(Canvas& canvas) {
    canvas.DrawLine(50, 360, 90, 360, kMaroon, 2);
}

// The legend's texts, each in its curve's colour.
void ResponseName(Canvas& canvas) {
    canvas.SetFontColour(kMagenta);
    canvas.TextOut(300, 350, "Train of 4");
}
void EffectName(Canvas& canvas) {
    canvas.SetFontColour(kMaroon);
    canvas.TextOut(100, 350, "Effect");
}

// The response scale's texts, in the font colour set.
void ResponseScaleTexts(Canvas& canvas, bool logScale) {
    canvas.TextOut(450, 40, "Train of 4");
    canvas.TextOut(450, 60, "100%");
    // Each scale text is placed 10 pixels above the row it names, 135 for row 145. The 10 % and 50
    // % texts share that place because Log10(10) * 75 and 50 * 1.5 both give 75 pixels.
    if (logScale) {
        canvas.TextOut(450, 210, "1%");
        canvas.TextOut(450, 135, "10%");
    } else {
        canvas.TextOut(450, 135, "50%");
        canvas.TextOut(450, 210, "0%");
    }
}

}  // namespace

void DrawResponseScaleAndLegend(Canvas& canvas, bool logScale) {
    ResponseAxis(canvas, logScale);
    ResponseSample(canvas);
    ResponseName(canvas);
    // ResponseName leaves the font magenta, and the scale's texts take whatever colour is set, so
    // black has to be set between the two.
    canvas.SetFontColour(kBlack);
    ResponseScaleTexts(canvas, logScale);
}

void DrawEffectLegend(Canvas& canvas) {
    EffectSample(canvas);
    EffectName(canvas);
}

long double ScaledResponse(long double percent, bool logScale) {
    if (!logScale) {
        return percent;
    }
    // Below 1 % the logarithm would be negative, and at 0 it has no finite value, so such
    // responses stay at the foot of the scale. 50 % gives about 1.699, which at 75 pixels a decade
    // is 127 pixels up, row 93.
    return percent > 1.0L ? Log10(percent) : 0.0L;
}

const char* DataSetLine(int32_t tag) {
    switch (tag) {
        case kDefaultHull:
        case kDefaultHullRequest:
            return "Data set : default ( Hull )";
        case kAlternateHull:
            return "Data set : alternate ( Hull )";
        case kMarathe:
            return "Data set : Marathe";
        case kCustom:
            return "Data set : Custom";
        default:
            return nullptr;
    }
}

const ConcentrationAxis& PrintedAxis() {
    // Built on the first call and kept until the program ends, so the reference can serve as a
    // default argument and be held by callers.
    static const ConcentrationAxis axis = ConcentrationAxis::AsPrinted();
    return axis;
}

namespace {

// Where a line crosses the data area's top.
Point AtPlotTop(const Point& from, const Point& to) {
    // The share of the way from one end to the other at which the line meets row 60. From (50,
    // 100) to (56, 40) it is -40 / -60, two thirds, so x is 54. The two heights must differ;
    // callers ensure that by passing one end above the top and one that is not.
    const double t = (kPlotTop - from.fineY) / (to.fineY - from.fineY);
    const double x = from.fineX + t * (to.fineX - from.fineX);
    return Point{RoundPixel(x), kPlotTop, x, static_cast<double>(kPlotTop)};
}

bool AbovePlotTop(const Point& point) {
    // A point exactly on row 60 counts as inside, so a point made by AtPlotTop is not cut again.
    return point.fineY < kPlotTop;
}

}  // namespace

std::optional<std::pair<Point, Point>> BelowPlotTop(Point from, Point to) {
    if (AbovePlotTop(from) && AbovePlotTop(to)) {
        return std::nullopt;
    }
    // At most one end is above by now, so a single cut is enough, and the other end keeps its
    // exact place.
    if (AbovePlotTop(from)) {
        from = AtPlotTop(from, to);
    } else if (AbovePlotTop(to)) {
        to = AtPlotTop(from, to);
    }
    return std::pair{from, to};
}

// Walks the points once, with the open piece in hand. Heights 100, 40, 30, 90 give two pieces: the
// first ends where the line crosses row 60 after 100, the second starts where it crosses again
// before 90. Points above the top are dropped, and an input wholly above it gives no pieces.
std::vector<std::vector<Point>> PiecesBelowPlotTop(const std::vector<Point>& points) {
    std::vector<std::vector<Point>> pieces;
    std::vector<Point> piece;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& point = points[i];
        if (!AbovePlotTop(point)) {
            // An empty piece after the first point means that the previous point was above the
            // top, so the line enters the area here and the piece starts at the crossing.
            if (piece.empty() && i > 0) {
                piece.push_back(AtPlotTop(points[i - 1], point));
            }
            piece.push_back(point);
        } else if (!piece.empty()) {
            piece.push_back(AtPlotTop(points[i - 1], point));
            pieces.push_back(std::move(piece));
            // A vector that was moved from has no guaranteed contents; the tests for an empty
            // piece rely on this clear.
            piece.clear();
        }
    }
    // A polyline that ends inside the area still has its last piece open.
    if (!piece.empty()) {
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

void DrawPlotAxes(Canvas& canvas, uint8_t protocol, const PlotSettings& settings,
                  const ConcentrationAxis& axis) {
    const bool trainOfFour = HasTrainOfFour(settings.tag);

    // Concentration and time axes, with the concentration's ticks and a tick per 10 minutes.
    canvas.DrawLine(kPlotLeft, kPlotBottom, kPlotLeft, kPlotTop, kBlack, 2);
    canvas.DrawLine(kPlotLeft, kPlotBottom, kPlotRight, kPlotBottom, kBlack, 2);
    for (const ConcentrationAxis::Tick& tick : axis.Ticks()) {
        canvas.DrawLine(35, tick.y, 40, tick.y, kBlack, 1);
    }
    for (int j = 0; j <= 12; ++j) {
        // The whole distance is rounded for each tick, instead of adding up a rounded step: the
        // tick at 10 minutes falls on x 73 and the one at 120 on exactly 440, where steps of 33
        // would end at 436.
        const int x = 40 + RoundPixel(j * 100 / 3.0L);
        canvas.DrawLine(x, 220, x, 225, kBlack, 1);
    }

    // The train-of-four axis on the right.
    if (trainOfFour) {
        ResponseAxis(canvas, settings.logscale);
    }

    // Legend box and line samples.
    canvas.DrawLine(40, 300, 440, 300, kBlack, 2);
    canvas.DrawLine(40, 300, 40, 380, kBlack, 2);
    canvas.DrawLine(40, 380, 440, 380, kBlack, 2);
    canvas.DrawLine(440, 300, 440, 380, kBlack, 2);
    canvas.DrawLine(50, 320, 90, 320, kBlue, 2);
    canvas.DrawLine(50, 340, 90, 340, kGreen, 2);
    if (trainOfFour) {
        ResponseSample(canvas);
    }
    canvas.DrawLine(250, 320, 290, 320, kRed, 2);
    canvas.DrawLine(250, 340, 290, 340, kOlive, 2);
    if (settings.effectOn) {
        EffectSample(canvas);
    }

    // Title, data set and protocol.
    canvas.SetFontColour(kBlack);
    canvas.TextOut(40, 10, "Plot of Atracurium concentration ( mg / l ) versus time ( min )");
    if (const char* line = DataSetLine(settings.tag)) {
        canvas.TextOut(40, 265, line);
    }
    // A line given in the settings wins over the protocol's own; if that one is null too, nothing
    // is written.
    if (!settings.protocolLine.empty()) {
        canvas.TextOut(40, 280, settings.protocolLine);
    } else if (const char* line = ProtocolLine(protocol)) {
        canvas.TextOut(40, 280, line);
    }

    // Legend texts, each in its curve's colour.
    canvas.SetFontColour(kBlue);
    canvas.TextOut(100, 310, "Plasma");
    canvas.SetFontColour(kGreen);
    canvas.TextOut(100, 330, "Deep");
    if (trainOfFour) {
        ResponseName(canvas);
    }
    if (settings.effectOn) {
        EffectName(canvas);
    }
    canvas.SetFontColour(kRed);
    canvas.TextOut(300, 310, "ED");
    canvas.TextOut(320, 315, "95");
    canvas.SetFontColour(kOlive);
    canvas.TextOut(300, 330, "2 * Cp50");
    canvas.TextOut(356, 325, "ss");

    // Scale texts.
    canvas.SetFontColour(kBlack);
    canvas.TextOut(40, 40, "Concentration( mg / l )");
    for (const ConcentrationAxis::Tick& tick : axis.Ticks()) {
        if (!tick.label.empty()) {  // " 5" at (20, 160) for the tick at 5 mg/l, row 170
            // Counts 7 pixels a character so that labels of any length end near x 34, just left of
            // the ticks. The cast keeps the sum signed.
            canvas.TextOut(34 - 7 * static_cast<int>(tick.label.size()), tick.y - 10, tick.label);
        }
    }
    if (trainOfFour) {
        ResponseScaleTexts(canvas, settings.logscale);
    }
    canvas.TextOut(35, 240, " 0");
    canvas.TextOut(99, 240, "20");
    canvas.TextOut(165, 240, "40");
    canvas.TextOut(229, 240, "60");
    canvas.TextOut(293, 240, "80");
    canvas.TextOut(356, 240, "100");
    canvas.TextOut(420, 240, "120");
    canvas.TextOut(390, 255, "minutes");

    // The reference levels: ED95 at 5.6 mg/l (row 164 of the picture's axis) and 2 * Cp50ss
    // at 1.3 mg/l (row 207).
    for (const auto& [level, colour] : {std::pair{kEd95Level, kRed}, {kCp50ssLevel, kOlive}}) {
        if (axis.Shows(level)) {
            const int y = kPlotBottom - RoundPixel(axis.Height(level));
            canvas.DrawLine(kPlotLeft, y, kPlotRight, y, colour, 2);
        }
    }
}

void DrawPlotCurves(Canvas& canvas, const TResultTable& table, const PlotSettings& settings,
                    const ConcentrationAxis& axis) {
    // The table must reach row 1200, because the loop below reads every third row up to 3 * 400
    // without checking.
    const bool trainOfFour = HasTrainOfFour(settings.tag);
    const auto response = [&](const TStateVector& row) {
        const double c = ResponseConcentration(settings.effectOn, row[kC2], row[kC3]);
        return ScaledResponse(TrainOfFour(c, settings.tag), settings.logscale);
    };
    // Both scales make 100 % 150 pixels high, 2 * 75 or 100 * 1.5, which puts it on row 70 beside
    // the axis's top tick.
    const long double s = settings.logscale ? 75.0L : 1.5L;
    // The pixel of a curve's point, and the point itself for canvases finer than a pixel.
    const auto at = [](int x, long double height) {
        return Point{x, kPlotBottom - RoundPixel(height), static_cast<double>(x),
                     static_cast<double>(kPlotBottom - height)};
    };
    const auto concentration = [&](int x, double c) { return at(x, axis.Height(c)); };
    // The picture's own axis lets the canvas cut what lies outside it.
    const bool cut = !(axis == PrintedAxis());
    const auto line = [&](const Point& from, const Point& to, Colour colour) {
        if (!cut) {
            canvas.DrawLine(from, to, colour, 2);
        } else if (const auto part = BelowPlotTop(from, to)) {
            canvas.DrawLine(part->first, part->second, colour, 2);
        }
    };

    // The P values hold the previous row's values and the C values the current one's; each segment
    // joins the two, so the P values may move on only after their segment is drawn.
    double P1 = table[0][kC1];
    double P2 = table[0][kC2];
    double P3 = table[0][kC3];
    long double PT = trainOfFour ? response(table[0]) : 0.0L;
    for (int k = 1; k <= 400; ++k) {
        const TStateVector& row = table[3 * k];
        const double C1 = row[kC1];
        const double C2 = row[kC2];
        const double C3 = row[kC3];
        const int x = kPlotLeft + k;
        line(concentration(x, P1), concentration(x + 1, C1), kBlue);
        line(concentration(x, P2), concentration(x + 1, C2), kGreen);
        if (trainOfFour) {
            const long double T = response(row);
            // The response has its own scale, so it bypasses the cut that depends on the
            // concentration axis.
            canvas.DrawLine(at(x, PT * s), at(x + 1, T * s), kMagenta, 2);
            PT = T;
        }
        if (settings.effectOn) {
            line(concentration(x, P3), concentration(x + 1, C3), kMaroon);
            P3 = C3;
        }
        P1 = C1;
        P2 = C2;
    }
}

void DrawTestPlot(Canvas& canvas, const TResultSeries* series) {
    canvas.DrawLine(40, 260, 40, 20, kBlack, 2);
    canvas.DrawLine(40, 260, 440, 260, kBlack, 2);

    canvas.TextOut(100, 10, "Plot of e^x ( green ) and e^(-x)( red )");
    static constexpr const char* kLabels[] = {"3.0", "2.5", "2.0", "1.5", "1.0", "0.5", "0.0"};
    for (int i = 0; i < 7; ++i) {
        canvas.TextOut(2, 10 + 40 * i, kLabels[i]);
    }
    canvas.TextOut(40, 270, "0");
    canvas.TextOut(440, 270, "1");
    canvas.TextOut(240, 270, "0.5");

    if (series == nullptr) {
        return;
    }
    const auto at = [](int x, double v) {
        // 80 pixels a unit from the foot at row 260: 1.0 lies on row 180 and 3.0 on row 20, the
        // top of the axis. The labels above step 40 pixels for each 0.5 to match.
        return Point{x, 260 - RoundPixel(80.0L * v), static_cast<double>(x),
                     static_cast<double>(260 - 80.0L * v)};
    };
    // Keeps the index inside the series' arrays whatever last_index says; at 0 or below no segment
    // is drawn.
    const int last = std::min<int>(series->last_index, kSeriesLength - 1);
    for (int i = 1; i <= last; ++i) {
        // Four pixels a step, so index 100 falls on x 440, the end of the axis.
        const int x1 = 40 + 4 * (i - 1);
        const int x2 = x1 + 4;
        canvas.DrawLine(at(x1, series->plasma[i - 1]), at(x2, series->plasma[i]), kRed, 1);
        canvas.DrawLine(at(x1, series->deep[i - 1]), at(x2, series->deep[i]), kGreen, 1);
    }
}
