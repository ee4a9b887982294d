// The view's concentration axis by its pixels: the run shown, its ticks and reference levels
// and the held runs drawn on the picture's axis, on one fitted to the runs and on the
// logarithmic one, with only Qt Gui.
#include "display/DisplayView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/Plot.h"
#include "display/render/PlotCanvas.h"
#include "model/DataSets.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

using namespace plot;

namespace {

// A run with the same plasma, deep and effect-site concentrations at every row but those of
// the first five minutes, where the plasma concentration is the given peak.
TRun SteadyRun(double peak, double plasma, double deep, double effect) {
    TRun run;
    run.protocol = kCustomProtocol;
    run.tag = kMarathe;
    run.effectOn = true;
    run.rows.assign(kTableRows, {plasma, deep, effect});
    for (int r = 0; r <= 50; ++r) {
        run.rows[r][0] = peak;
    }
    return run;
}

std::set<int> RowsOf(const QImage& image, int x, int top, int bottom, QRgb colour) {
    std::set<int> rows;
    for (int y = top; y <= bottom; ++y) {
        if ((image.pixel(x, y) | 0xff000000u) == colour) {
            rows.insert(y);
        }
    }
    return rows;
}

// Whether any of the columns has the colour at the row or a row next to it.
bool NearRow(const QImage& image, int left, int right, int row, QRgb colour) {
    for (int x = left; x <= right; ++x) {
        for (int y = row - 1; y <= row + 1; ++y) {
            if ((image.pixel(x, y) | 0xff000000u) == colour) {
                return true;
            }
        }
    }
    return false;
}

class DisplayViewAxisTest : public ProgramStateTest {
  protected:
    // The run on view handed over as the document does: its plot drawn on the picture's axis.
    void Show(const TRun& run) {
        const PlotSettings settings{run.tag, run.logscale, run.effectOn};
        drawing.Clear();
        DrawPlotAxes(drawing, run.protocol, settings);
        auto table = std::make_unique<TResultTable>();
        for (int r = 0; r < kTableRows; ++r) {
            (*table)[r] = {r / 10.0, run.rows[r][0], run.rows[r][1], run.rows[r][2]};
        }
        DrawPlotCurves(drawing, *table, settings);
        view.SetCurrent(run, settings);
    }
    const QImage& Drawn() {
        canvas.NewPicture(kWidth, static_cast<int>(view.Height()));
        view.Draw(canvas, drawing);
        return canvas.Image();
    }

    Recording drawing;
    DisplayView view;
    TPlotCanvas canvas;
};

TEST_F(DisplayViewAxisTest, TheRunShownItsTicksAndLevelsAndTheHeldRunsLieOnTheAxisChosen) {
    // Shown: plasma 1.5, deep 0.4, effect 0.9 mg/l after a peak of 12 in the first five
    // minutes; held: plasma 1.7, deep 0.2, effect 0.3. Fitted, the axis runs to 2 mg/l.
    Show(SteadyRun(12, 1.5, 0.4, 0.9));
    view.Hold(SteadyRun(3, 1.7, 0.2, 0.3));
    view.SetStrip(false);

    // The rows of each axis' ticks, from what each axis means, not from its code.
    std::set<int> printed;
    std::set<int> fitted;
    std::set<int> logarithmic;
    for (int c = 0; c <= 15; ++c) {
        printed.insert(220 - 10 * c);
    }
    for (int i = 0; i <= 10; ++i) {
        fitted.insert(220 - 16 * i);
    }
    for (const double power : {0.01, 0.1, 1.0, 10.0}) {
        for (int times = 1; times <= 9; ++times) {
            logarithmic.insert(220 -
                               static_cast<int>(std::lround((std::log10(times * power) + 2) * 40)));
        }
    }
    logarithmic.insert(60);
    const auto linear = [](double top) {
        return [top](double c) { return 220 - static_cast<int>(std::lround(c * 160 / top)); };
    };
    const auto logRow = [](double c) {
        return 220 - static_cast<int>(std::lround((std::log10(c) + 2) * 40));
    };
    struct Case {
        AxisChoice choice;
        std::set<int> ticks;
        std::function<int(double)> row;
        bool ed95;  // whether the ED95 level lies on the axis
    };
    const Case cases[] = {{AxisChoice::AsPrinted, printed, linear(16), true},
                          {AxisChoice::Fitted, fitted, linear(2), false},
                          {AxisChoice::Logarithmic, logarithmic, logRow, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        view.SetAxisChoice(c.choice);
        const QImage& image = Drawn();
        // Ticks left of the axis, between the labels and the axis' line.
        EXPECT_EQ(RowsOf(image, 37, 50, 230, kBlack), c.ticks);
        // The reference levels across the data area, where the axis has them.
        const std::set<int> ed95 = RowsOf(image, 150, 50, 230, kRed);
        if (c.ed95) {
            EXPECT_TRUE(ed95.count(c.row(5.6)) == 1) << c.row(5.6);
        } else {
            EXPECT_TRUE(ed95.empty());
        }
        EXPECT_TRUE(RowsOf(image, 150, 50, 230, kOlive).count(c.row(1.3)) == 1) << c.row(1.3);
        // The run shown, in width 2 at minute 60 (column 241), and the held run, thinner and
        // dashed, near minute 60.
        EXPECT_TRUE(RowsOf(image, 241, 50, 230, kBlue).count(c.row(1.5)) == 1) << c.row(1.5);
        EXPECT_TRUE(RowsOf(image, 241, 50, 230, kMaroon).count(c.row(0.9)) == 1) << c.row(0.9);
        EXPECT_TRUE(NearRow(image, 236, 246, c.row(1.7), kBlue)) << c.row(1.7);
        EXPECT_TRUE(NearRow(image, 236, 246, c.row(0.3), kMaroon)) << c.row(0.3);
        EXPECT_TRUE(NearRow(image, 236, 246, c.row(0.2), kGreen)) << c.row(0.2);
    }
}

TEST_F(DisplayViewAxisTest, OnAFittedAxisTheCurvesAreCutAtItsTop) {
    Show(SteadyRun(12, 1.5, 0.4, 0.9));
    view.Hold(SteadyRun(9, 1.7, 0.2, 0.3));
    view.SetAxisChoice(AxisChoice::Fitted);
    const QImage& image = Drawn();
    // Above the axis' top over the first five minutes, the peaks of 12 and 9 mg/l are not
    // drawn: nothing blue above row 59, where the titles lie.
    for (int x = 41; x <= 60; ++x) {
        EXPECT_TRUE(RowsOf(image, x, 0, 58, kBlue).empty()) << x;
    }
    // Where the shown run falls from 12 to 1.5 mg/l after minute 5 (column 57 to 58), it is
    // drawn from the top down.
    EXPECT_TRUE(NearRow(image, 56, 59, 61, kBlue));
}

TEST_F(DisplayViewAxisTest, TheTestPlotKeepsItsOwnScalesOnEveryAxis) {
    Recording test;
    DrawTestPlot(test, nullptr);
    canvas.NewPicture(kWidth, kHeight);
    test.Replay(canvas);
    const QImage plain = canvas.Image().copy();
    for (const AxisChoice choice : {AxisChoice::Fitted, AxisChoice::Logarithmic}) {
        view.SetAxisChoice(choice);
        canvas.NewPicture(kWidth, kHeight);
        view.Draw(canvas, test);
        EXPECT_EQ(canvas.Image(), plain);
    }
}

}  // namespace
