// The plot by its pixels: axes, ticks on both train-of-four scales, the reference levels under
// the curves, rounding of exact halves, what the Custom set and a model without effect site
// leave out, the texts, and drawing far outside the picture.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "display/DisplayView.h"
#include "display/Plot.h"
#include "display/render/DisplayDocument.h"
#include "display/render/PlotCanvas.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/TrainOfFour.h"
#include "protocols/Handover.h"
#include "protocols/PlotOnView.h"
#include "protocols/RunName.h"
#include "protocols/TargetBlock.h"
#include "support/TestSupport.h"

using namespace plot;

namespace {

std::unique_ptr<TResultTable> ConstantTable(double c1, double c2, double c3) {
    auto table = std::make_unique<TResultTable>();
    for (int r = 0; r < kTableRows; ++r) {
        table->at(r) = {r / 10.0, c1, c2, c3};
    }
    return table;
}

QRgb Pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xff000000u;
}

// Whether any pixel of the rectangle has the colour.
bool HasColour(const QImage& image, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Pixel(image, x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

bool AllColour(const QImage& image, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Pixel(image, x, y) != colour) {
                return false;
            }
        }
    }
    return true;
}

const QRect kWholePicture(0, 0, kWidth, kHeight);

class PlotTest : public ProgramStateTest {
  protected:
    // Axes and curves of a table, as graph draws them.
    const QImage& Draw(const TResultTable& table, const PlotSettings& settings,
                       uint8_t protocol = 1) {
        canvas.NewPicture(kWidth, kHeight);
        DrawPlotAxes(canvas, protocol, settings);
        DrawPlotCurves(canvas, table, settings);
        return canvas.Image();
    }
    const QImage& Axes(const PlotSettings& settings, uint8_t protocol = 1) {
        canvas.NewPicture(kWidth, kHeight);
        DrawPlotAxes(canvas, protocol, settings);
        return canvas.Image();
    }
    // The rows of a column that have the colour, between two rows.
    static std::set<int> RowsOf(const QImage& image, int x, int top, int bottom, QRgb colour) {
        std::set<int> rows;
        for (int y = top; y <= bottom; ++y) {
            if (Pixel(image, x, y) == colour) {
                rows.insert(y);
            }
        }
        return rows;
    }

    TPlotCanvas canvas;
};

TEST(RoundPixelTest, NearestWithHalvesToEven) {
    struct Case {
        long double value;
        int expected;
    };
    const Case cases[] = {{12.5L, 12}, {7.5L, 8},    {13.5L, 14},  {0.5L, 0},   {-0.5L, 0},
                          {-1.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {-7.6L, -8}, {150.0L, 150}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundPixel(c.value), c.expected) << static_cast<double>(c.value);
    }
}

TEST(RoundPixelTest, ValuesBeyondAnyPictureStayFarOutside) {
    const long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_GT(RoundPixel(1e300L), 1 << 20);
    EXPECT_GT(RoundPixel(inf), 1 << 20);
    EXPECT_LT(RoundPixel(-1e300L), -(1 << 20));
    EXPECT_LT(RoundPixel(-inf), -(1 << 20));
    const int nan = RoundPixel(std::numeric_limits<long double>::quiet_NaN());
    EXPECT_TRUE(nan > (1 << 20) || nan < -(1 << 20));
    // Far values leave room: 220 minus one of them does not overflow.
    EXPECT_GT(220 - RoundPixel(inf), INT_MIN);
}

TEST_F(PlotTest, SolidLinesCoverTheirPixels) {
    canvas.NewPicture(60, 40);
    canvas.DrawLine(10, 10, 20, 10, kRed, 1);   // one pixel wide: the end point is left out
    canvas.DrawLine(10, 20, 10, 20, kRed, 1);   // no length: nothing
    canvas.DrawLine(30, 30, 30, 30, kBlue, 2);  // two wide: a 2 x 2 square at the point
    canvas.DrawLine(40, 5, 50, 5, kGreen, 2);
    const QImage& image = canvas.Image();
    EXPECT_EQ(RowsOf(image, 15, 0, 39, kRed), std::set<int>{10});
    EXPECT_EQ(Pixel(image, 10, 10), kRed);
    EXPECT_EQ(Pixel(image, 19, 10), kRed);
    EXPECT_EQ(Pixel(image, 20, 10), kWhite);
    EXPECT_EQ(Pixel(image, 10, 20), kWhite);
    EXPECT_TRUE(AllColour(image, QRect(29, 29, 2, 2), kBlue));
    EXPECT_EQ(Pixel(image, 31, 30), kWhite);
    EXPECT_EQ(Pixel(image, 30, 31), kWhite);
    EXPECT_TRUE(AllColour(image, QRect(39, 4, 12, 2), kGreen));
    EXPECT_EQ(Pixel(image, 51, 5), kWhite);
    EXPECT_EQ(Pixel(image, 45, 6), kWhite);
}

TEST_F(PlotTest, LinesFarOutsideThePictureAreClippedNotFailed) {
    canvas.NewPicture(kWidth, kHeight);
    canvas.DrawLine(300, -1000000000, 300, 100, kRed, 1);
    canvas.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kBlue, 2);
    canvas.DrawLine(-5000, 300, INT_MAX, 300, kGreen, 2);
    canvas.DrawLine(INT_MIN, INT_MIN, INT_MIN, INT_MAX, kBlack, 2);  // wholly outside
    canvas.DrawLine(700, 50, 900, 60, kBlack, 2);                    // wholly outside
    const QImage& image = canvas.Image();
    EXPECT_EQ(RowsOf(image, 300, 0, 120, kRed).size(), 100u);  // rows 0..99
    EXPECT_EQ(Pixel(image, 250, 250), kBlue);                  // the diagonal through (0, 0)
    EXPECT_TRUE(AllColour(image, QRect(0, 299, kWidth, 2), kGreen));
    EXPECT_FALSE(HasColour(image, kWholePicture, kBlack));
}

TEST_F(PlotTest, ConcentrationsAboveThePictureNeverFail) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double c : {1e300, -1e300, inf, -inf, nan, 30.0}) {
        SCOPED_TRACE(c);
        for (bool effectOn : {false, true}) {
            for (bool logscale : {false, true}) {
                auto table = ConstantTable(c, c, c);
                table->at(0) = {0, 1, 1, 1};
                Draw(*table, {0, logscale, effectOn});
            }
        }
    }
    // The test plot takes the same care with its series.
    for (double v : {1e300, -1e300, inf, -inf, nan}) {
        SCOPED_TRACE(v);
        TResultSeries series;
        series.plasma.fill(v);
        series.deep.fill(-v);
        series.last_index = 120;
        canvas.NewPicture(kWidth, kHeight);
        DrawTestPlot(canvas, &series);
    }
    // 30 mg/l lies 80 pixels above the top: the plasma curve is cut off there, and its first
    // segment rises from 1 mg/l at x = 41 through the whole picture.
    auto high = ConstantTable(30, 0, 0);
    high->at(0)[kC1] = 1;
    const QImage& image = Draw(*high, {0, false, false});
    EXPECT_EQ(Pixel(image, 200, 0), kWhite);
    EXPECT_EQ(Pixel(image, 41, 0), kBlue);
}

TEST_F(PlotTest, AxesAndTicks) {
    const QImage& image = Axes({0, false, false});
    // The concentration axis at x = 40 from 0 to 16 mg/l (crossed by the two reference
    // levels), the time axis along row 220.
    EXPECT_TRUE(AllColour(image, QRect(39, 59, 2, 104), kBlack));
    EXPECT_TRUE(AllColour(image, QRect(39, 208, 2, 13), kBlack));
    EXPECT_TRUE(AllColour(image, QRect(39, 219, 402, 2), kBlack));
    EXPECT_EQ(Pixel(image, 40, 58), kWhite);
    // A tick per mg/l, x = 35..39.
    std::set<int> concentrationTicks;
    for (int i = 0; i <= 15; ++i) {
        concentrationTicks.insert(70 + 10 * i);
    }
    EXPECT_EQ(RowsOf(image, 36, 55, 225, kBlack), concentrationTicks);
    EXPECT_EQ(Pixel(image, 35, 100), kBlack);
    EXPECT_EQ(Pixel(image, 34, 100), kWhite);
    // A tick per 10 minutes below the time axis, rows 220..224.
    for (int x : {40, 73, 107, 140, 173, 207, 240, 273, 307, 340, 373, 407, 440}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(AllColour(image, QRect(x, 221, 1, 4), kBlack));
        EXPECT_EQ(Pixel(image, x, 225), kWhite);
    }
    EXPECT_EQ(Pixel(image, 74, 223), kWhite);
    EXPECT_EQ(Pixel(image, 106, 223), kWhite);
    // The legend box from (40, 300) to (440, 380).
    EXPECT_TRUE(AllColour(image, QRect(39, 299, 402, 2), kBlack));
    EXPECT_TRUE(AllColour(image, QRect(39, 379, 402, 2), kBlack));
    EXPECT_TRUE(AllColour(image, QRect(39, 299, 2, 82), kBlack));
    EXPECT_TRUE(AllColour(image, QRect(439, 299, 2, 82), kBlack));
    // Line samples of the legend.
    EXPECT_TRUE(AllColour(image, QRect(50, 319, 41, 2), kBlue));
    EXPECT_TRUE(AllColour(image, QRect(50, 339, 41, 2), kGreen));
    EXPECT_TRUE(AllColour(image, QRect(250, 359, 41, 2), kMagenta));
    EXPECT_TRUE(AllColour(image, QRect(250, 319, 41, 2), kRed));
    EXPECT_TRUE(AllColour(image, QRect(250, 339, 41, 2), kOlive));
}

TEST_F(PlotTest, TrainOfFourTickRowsOnBothScales) {
    // Column 443 crosses nothing but the ticks of the right-hand axis.
    const std::set<int> linear = {70, 85, 100, 115, 130, 145, 160, 175, 190, 205, 220};
    EXPECT_EQ(RowsOf(Axes({0, false, false}), 443, 50, 230, kBlack), linear);
    const std::set<int> logarithmic = {220, 197, 184, 175, 168, 162, 157, 152, 148, 145,
                                       122, 109, 100, 93,  87,  82,  77,  73,  70};
    const QImage& image = Axes({0, true, false});
    EXPECT_EQ(RowsOf(image, 443, 50, 230, kBlack), logarithmic);
    EXPECT_TRUE(AllColour(image, QRect(440, 59, 1, 104), kBlack));  // the axis itself
    EXPECT_EQ(Pixel(image, 445, 145), kWhite);
}

TEST_F(PlotTest, DashedTenPercentLineOnTheLogarithmicScaleOnly) {
    const QImage& image = Axes({0, true, false});
    for (int i = 0; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(AllColour(image, QRect(40 + 60 * i, 145, 40, 1), kMagenta));
        if (i < 6) {
            EXPECT_FALSE(HasColour(image, QRect(80 + 60 * i, 145, 20, 1), kMagenta));
        }
    }
    EXPECT_FALSE(HasColour(image, QRect(0, 144, kWidth, 1), kMagenta));
    EXPECT_FALSE(HasColour(image, QRect(0, 146, kWidth, 1), kMagenta));
    EXPECT_FALSE(HasColour(Axes({0, false, false}), QRect(0, 140, kWidth, 10), kMagenta));
}

TEST_F(PlotTest, ReferenceLevelsLieUnderTheCurves) {
    // Plasma at 5.6 mg/l and deep at 1.3 mg/l for the first hour, then nothing.
    auto table = ConstantTable(0, 0, 0);
    for (int r = 0; r <= 600; ++r) {
        table->at(r)[kC1] = 5.6;
        table->at(r)[kC2] = 1.3;
    }
    const QImage& image = Draw(*table, {0, false, false});
    EXPECT_TRUE(AllColour(image, QRect(40, 163, 200, 2), kBlue));
    EXPECT_TRUE(AllColour(image, QRect(40, 206, 200, 2), kGreen));
    EXPECT_TRUE(AllColour(image, QRect(260, 163, 180, 2), kRed));
    EXPECT_TRUE(AllColour(image, QRect(260, 206, 180, 2), kOlive));
}

TEST_F(PlotTest, ReferenceLevelsForEveryDataSetAndProtocol) {
    for (int32_t tag : {0, 1, 2, 3, 4}) {
        for (uint8_t protocol : {1, 2, 3, 4, 8, 9, 10}) {
            SCOPED_TRACE(std::to_string(tag) + " " + std::to_string(protocol));
            const QImage& image =
                Draw(*ConstantTable(0, 0, 0), {tag, tag == 3, tag == 3}, protocol);
            EXPECT_TRUE(AllColour(image, QRect(39, 163, 401, 2), kRed));
            EXPECT_TRUE(AllColour(image, QRect(39, 206, 401, 2), kOlive));
        }
    }
}

TEST_F(PlotTest, ExactHalvesGoToTheEvenRow) {
    // 1.25 mg/l is 12.5 pixels: row 208, not 207. The curve's two rows are 207 and 208, and
    // the olive line shows above it on row 206.
    const QImage& image = Draw(*ConstantTable(1.25, 0, 0), {0, false, false});
    EXPECT_EQ(RowsOf(image, 200, 200, 215, kBlue), (std::set<int>{207, 208}));
    EXPECT_EQ(Pixel(image, 200, 206), kOlive);
    // 0.75 mg/l is 7.5 pixels: row 212, not 213.
    EXPECT_EQ(RowsOf(Draw(*ConstantTable(0.75, 0, 0), {0, false, false}), 200, 200, 218, kBlue),
              (std::set<int>{211, 212}));
}

TEST_F(PlotTest, CurvesSpanRowZeroToRow1200) {
    auto table = ConstantTable(10, 0, 0);
    table->at(1)[kC1] = 0;  // rows between the drawn ones are not read
    table->at(1199)[kC1] = 0;
    const QImage& image = Draw(*table, {0, false, false});
    EXPECT_TRUE(AllColour(image, QRect(40, 119, 402, 2), kBlue));
    EXPECT_EQ(Pixel(image, 442, 120), kWhite);
    EXPECT_EQ(Pixel(image, 39, 119), kBlack);  // the axis left of the first segment
}

TEST_F(PlotTest, SegmentKEndsAtRow3K) {
    // Only the rows 0, 3, .., 1200 hold a rising concentration, 0.4 pixels per segment (never
    // an exact half); every other row holds 0, which would show as a drop if it were read.
    // The deep curve lies above the picture.
    auto table = ConstantTable(0, 30, 0);
    for (int r = 0; r <= 1200; r += 3) {
        table->at(r)[kC1] = r / 75.0;
    }
    const QImage& image = Draw(*table, {4, false, false});
    const auto row = [](int k) { return 220 - RoundPixel(0.4L * k); };
    for (int k = 1; k <= 400; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(Pixel(image, 41 + k, row(k)), kBlue);
        ASSERT_NE(Pixel(image, 41 + k, row(k) + 1), kBlue);
    }
    EXPECT_EQ(RowsOf(image, 441, 0, kHeight - 1, kBlue), (std::set<int>{59, 60}));  // 16 mg/l
}

TEST_F(PlotTest, TrainOfFourFollowsTheEffectSiteOnlyWithTheEffectCompartment) {
    // The deep compartment is empty (100 %), the effect site far above any block (0 %).
    auto table = ConstantTable(0, 0, 5);
    const QImage& deep = Draw(*table, {0, false, false});
    EXPECT_EQ(RowsOf(deep, 200, 50, 230, kMagenta), (std::set<int>{69, 70}));
    EXPECT_FALSE(HasColour(deep, kWholePicture, kMaroon));

    const QImage& effect = Draw(*table, {0, false, true});
    EXPECT_EQ(RowsOf(effect, 200, 50, 230, kMagenta), (std::set<int>{219, 220}));
    EXPECT_EQ(RowsOf(effect, 200, 50, 230, kMaroon), (std::set<int>{169, 170}));
    EXPECT_TRUE(AllColour(effect, QRect(50, 359, 41, 2), kMaroon));    // legend sample
    EXPECT_TRUE(HasColour(effect, QRect(100, 350, 60, 14), kMaroon));  // "Effect"
}

TEST_F(PlotTest, LogarithmicResponseRows) {
    // 10 % on row 145, 100 % on row 70, 1 % and below on row 220.
    const double a = 5.83;
    const double b = 4.43;
    const double tenPercent = (std::log(10 * (1 + std::exp(-b)) - 1) + b) / a;
    ASSERT_NEAR(TrainOfFour(tenPercent, 0), 10.0, 1e-9);
    ASSERT_LT(TrainOfFour(1.6, 0), 1.0);
    struct Case {
        double deep;
        std::set<int> rows;
    };
    for (const Case& c : {Case{tenPercent, {144, 145}}, Case{0.0, {69, 70}}, Case{2.0, {219, 220}},
                          Case{1.6, {219, 220}}}) {
        SCOPED_TRACE(c.deep);
        const QImage& image = Draw(*ConstantTable(0, c.deep, 0), {0, true, false});
        EXPECT_EQ(RowsOf(image, 210, 50, 230, kMagenta), c.rows);
    }
    // On the linear scale 100 % is row 70 and a response of about 0 row 220.
    EXPECT_EQ(RowsOf(Draw(*ConstantTable(0, 2.0, 0), {0, false, false}), 210, 50, 230, kMagenta),
              (std::set<int>{219, 220}));
}

TEST_F(PlotTest, CustomSetHasNoTrainOfFour) {
    for (bool logscale : {false, true}) {
        SCOPED_TRACE(logscale);
        const QImage& image = Draw(*ConstantTable(1, 0.5, 0), {4, logscale, false});
        EXPECT_FALSE(HasColour(image, kWholePicture, kMagenta));  // curve, legend, dashes
        EXPECT_FALSE(HasColour(image, QRect(441, 30, kWidth - 441, 230), kBlack));  // texts
        EXPECT_TRUE(AllColour(image, QRect(439, 60, 2, 100), kWhite));              // no axis
        EXPECT_TRUE(HasColour(image, QRect(40, 265, 200, 14), kBlack));  // "Data set : Custom"
    }
    EXPECT_TRUE(HasColour(Axes({3, false, false}), QRect(441, 30, 100, 200), kBlack));
}

TEST_F(PlotTest, DataSetAndProtocolLines) {
    const QImage blank = [] {
        TPlotCanvas empty;
        empty.NewPicture(kWidth, kHeight);
        return empty.Image();
    }();
    // The texts are compared with the same text written alone on an empty picture.
    const auto expectText = [&](const QImage& image, int x, int y, const std::string& text) {
        TPlotCanvas reference;
        reference.NewPicture(kWidth, kHeight);
        reference.TextOut(x, y, text);
        const QRect line(0, y, 380, 14);  // "minutes" lies further right
        EXPECT_EQ(image.copy(line), reference.Image().copy(line)) << text;
    };
    const char* dataSets[] = {"Data set : default ( Hull )", "Data set : default ( Hull )",
                              "Data set : alternate ( Hull )", "Data set : Marathe",
                              "Data set : Custom"};
    for (int32_t tag = 0; tag <= 4; ++tag) {
        expectText(Axes({tag, false, false}), 40, 265, dataSets[tag]);
    }
    EXPECT_EQ(Axes({7, false, false}).copy(0, 265, 380, 14), blank.copy(0, 265, 380, 14));

    const char* protocols[] = {"Single dose, 0.6mg/kg.",
                               "Dose 0.6mg/kg, increment 0.3mg/kg.",
                               "Dose 0.6mg/kg, increments 0.15mg/kg.",
                               "Dose 0.2mg/kg, infusion 0.6mg/kg.hour.",
                               "Dose 0.3mg/kg, infusion 0.6mg/kg.hour.",
                               "Dose 0.4mg/kg, infusion 0.6mg/kg.hour.",
                               "Dose 0.5mg/kg, infusion 0.6mg/kg.hour.",
                               "Dose 0.6mg/kg, infusion 0.6mg/kg.hour.",
                               "Custom protocol.",
                               "Constant Concentration Model."};
    for (uint8_t protocol = 1; protocol <= 10; ++protocol) {
        expectText(Axes({0, false, false}, protocol), 40, 280, protocols[protocol - 1]);
    }
    for (uint8_t protocol : {0, 11, 255}) {
        EXPECT_EQ(Axes({0, false, false}, protocol).copy(0, 280, 436, 14),
                  blank.copy(0, 280, 436, 14));
    }
    // A run whose line is its own writes it where the others stand.
    expectText(Axes({0, false, false, "Target response 12.5 %, computed infusion."}, 11), 40, 280,
               "Target response 12.5 %, computed infusion.");
}

// A target block handed to the Display window: its line in the picture and the names.
TEST_F(PlotTest, ATargetBlocksLineInThePictureAndItsNames) {
    DisplayDocument document;
    UnshownDisplay shown(document);
    SetResultDisplay(&shown);
    LoadDataSet(kMarathe);
    RunTargetBlock(TrainOfFourConcentration(12.5, kMarathe), 12.5);
    SetResultDisplay(nullptr);
    TPlotCanvas reference;
    reference.NewPicture(kWidth, kHeight);
    reference.TextOut(40, 280, "Target response 12.5 %, computed infusion.");
    EXPECT_EQ(document.Picture().copy(0, 280, 380, 14), reference.Image().copy(0, 280, 380, 14));
    EXPECT_EQ("Tenavex - Marathe - Target response 12.5 %, computed infusion.",
              document.DocumentName().toStdString());
    EXPECT_EQ("marathe-block-plot.pdf", PdfName(plotOnView));
}

TEST_F(PlotTest, LegendAndScaleTextsInTheirColours) {
    const QImage& image = Axes({0, false, true});
    EXPECT_TRUE(HasColour(image, QRect(100, 310, 60, 14), kBlue));     // "Plasma"
    EXPECT_TRUE(HasColour(image, QRect(100, 330, 60, 14), kGreen));    // "Deep"
    EXPECT_TRUE(HasColour(image, QRect(100, 350, 60, 14), kMaroon));   // "Effect"
    EXPECT_TRUE(HasColour(image, QRect(300, 350, 80, 14), kMagenta));  // "Train of 4"
    EXPECT_TRUE(HasColour(image, QRect(300, 310, 14, 14), kRed));      // "ED"
    EXPECT_TRUE(HasColour(image, QRect(320, 315, 14, 14), kRed));      // "95"
    EXPECT_TRUE(HasColour(image, QRect(300, 330, 56, 14), kOlive));    // "2 * Cp50"
    EXPECT_TRUE(HasColour(image, QRect(356, 325, 14, 14), kOlive));    // "ss"
    EXPECT_TRUE(HasColour(image, QRect(40, 10, 440, 14), kBlack));     // the title
    EXPECT_TRUE(HasColour(image, QRect(390, 255, 50, 14), kBlack));    // "minutes"
    // Nothing of a text reaches into the ticks left of the concentration axis.
    EXPECT_EQ(RowsOf(image, 35, 55, 225, kBlack).size(), 16u);
    // Without the effect compartment: no Effect text or sample.
    EXPECT_FALSE(HasColour(Axes({0, false, false}), kWholePicture, kMaroon));
}

// Every text of the plot, compared pixel by pixel with the same text written alone at its
// place in its colour.
struct PlacedText {
    int x;
    int y;
    const char* text;
    QRgb colour;
};

void ExpectTexts(const QImage& image, const std::vector<PlacedText>& texts) {
    const QFontMetrics metrics(PlotFont());
    for (const PlacedText& t : texts) {
        SCOPED_TRACE(t.text);
        TPlotCanvas alone;
        alone.NewPicture(kWidth, kHeight);
        alone.SetFontColour(t.colour);
        alone.TextOut(t.x, t.y, t.text);
        const QRect cell(t.x, t.y, metrics.horizontalAdvance(QString::fromUtf8(t.text)),
                         metrics.height());
        EXPECT_EQ(image.copy(cell), alone.Image().copy(cell));
        EXPECT_TRUE(HasColour(image, cell, t.colour));
    }
}

TEST_F(PlotTest, EveryTextAtItsPlaceInItsColour) {
    const std::vector<PlacedText> common = {
        {40, 10, "Plot of Atracurium concentration ( mg / l ) versus time ( min )", kBlack},
        {100, 310, "Plasma", kBlue},
        {100, 330, "Deep", kGreen},
        {300, 310, "ED", kRed},
        {320, 315, "95", kRed},
        {300, 330, "2 * Cp50", kOlive},
        {356, 325, "ss", kOlive},
        {40, 40, "Concentration( mg / l )", kBlack},
        {20, 60, "15", kBlack},
        {20, 110, "10", kBlack},
        {20, 160, " 5", kBlack},
        {20, 210, " 0", kBlack},
        {35, 240, " 0", kBlack},
        {99, 240, "20", kBlack},
        {165, 240, "40", kBlack},
        {229, 240, "60", kBlack},
        {293, 240, "80", kBlack},
        {356, 240, "100", kBlack},
        {420, 240, "120", kBlack},
        {390, 255, "minutes", kBlack},
    };
    const std::vector<PlacedText> trainOfFour = {{300, 350, "Train of 4", kMagenta},
                                                 {450, 40, "Train of 4", kBlack},
                                                 {450, 60, "100%", kBlack}};
    const std::vector<PlacedText> linear = {{450, 135, "50%", kBlack}, {450, 210, "0%", kBlack}};
    const std::vector<PlacedText> logarithmic = {{450, 210, "1%", kBlack},
                                                 {450, 135, "10%", kBlack}};
    const std::vector<PlacedText> effect = {{100, 350, "Effect", kMaroon}};
    const auto join = [](std::initializer_list<std::vector<PlacedText>> parts) {
        std::vector<PlacedText> all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    {
        SCOPED_TRACE("Hull, linear");
        ExpectTexts(Axes({0, false, false}), join({common, trainOfFour, linear}));
    }
    {
        SCOPED_TRACE("Hull, logarithmic");
        ExpectTexts(Axes({2, true, false}), join({common, trainOfFour, logarithmic}));
    }
    {
        SCOPED_TRACE("Marathe with the effect site");
        ExpectTexts(Axes({3, false, true}), join({common, trainOfFour, linear, effect}));
    }
    {
        SCOPED_TRACE("Custom with the effect site");
        ExpectTexts(Axes({4, false, true}), join({common, effect}));
    }
}

TEST_F(PlotTest, TestPlotOfTheFirstTwoSeries) {
    TResultSeries series;
    for (int i = 0; i <= 100; ++i) {
        series.plasma[i] = std::exp(-i / 100.0);
        series.deep[i] = std::exp(i / 100.0);
    }
    series.last_index = 100;
    canvas.NewPicture(kWidth, kHeight);
    DrawTestPlot(canvas, &series);
    const QImage& image = canvas.Image();
    EXPECT_TRUE(AllColour(image, QRect(39, 19, 1, 242), kBlack));  // the curves start at 40
    EXPECT_TRUE(AllColour(image, QRect(39, 259, 402, 2), kBlack));
    // Both curves start at 1.0 (row 180), e^(-x) red ends at row 231, e^x green at row 43.
    EXPECT_EQ(Pixel(image, 41, 180), kGreen);  // drawn after the red one
    EXPECT_EQ(Pixel(image, 439, 231), kRed);
    EXPECT_EQ(Pixel(image, 439, 43), kGreen);
    EXPECT_EQ(Pixel(image, 440, 231), kWhite);  // the last segment ends before x = 440
    // No reference levels, legend or protocol line.
    EXPECT_FALSE(HasColour(image, kWholePicture, kOlive));
    EXPECT_FALSE(HasColour(image, QRect(0, 285, kWidth, kHeight - 285), kBlack));

    ExpectTexts(image, {{100, 10, "Plot of e^x ( green ) and e^(-x)( red )", kBlack},
                        {2, 10, "3.0", kBlack},
                        {2, 50, "2.5", kBlack},
                        {2, 90, "2.0", kBlack},
                        {2, 130, "1.5", kBlack},
                        {2, 170, "1.0", kBlack},
                        {2, 210, "0.5", kBlack},
                        {2, 250, "0.0", kBlack},
                        {40, 270, "0", kBlack},
                        {440, 270, "1", kBlack},
                        {240, 270, "0.5", kBlack}});

    canvas.NewPicture(kWidth, kHeight);
    DrawTestPlot(canvas, nullptr);  // without a series: axes and labels only
    EXPECT_FALSE(HasColour(canvas.Image(), kWholePicture, kRed));
}

}  // namespace
