// The layers of the fitted view drawn on a recording canvas: the strip's steps and bolus marks
// where the schedule has them, the held runs' patterns, the read-out's values.
#include "display/Layers.h"

#include <string>
#include <vector>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

using namespace plot;

namespace {

// Keeps the polylines and texts drawn.
class Calls : public Canvas {
  public:
    using Canvas::DrawLine;
    void DrawLine(const Point&, const Point&, Colour, int) override {}
    void SetFontColour(Colour) override {}
    void TextOut(int, int, std::string_view text) override { texts.emplace_back(text); }
    void DrawPolyline(const std::vector<Point>& points, Colour colour, int width,
                      LinePattern pattern) override {
        lines.push_back({points, colour, width, pattern});
    }
    struct Line {
        std::vector<Point> points;
        Colour colour;
        int width;
        LinePattern pattern;
    };
    std::vector<Line> lines;
    std::vector<std::string> texts;
};

class LayersTest : public ProgramStateTest {
  protected:
    TRun Handed() {
        const auto& h = display.handed.back();
        return MakeRun(h.protocol, *h.table, dataset, effect_on != 0, false,
                       display.dosings.back());
    }
};

// The x of every vertical step of the strip's rate line.
std::vector<double> StepMinutes(const Calls::Line& rate) {
    std::vector<double> minutes;
    for (std::size_t i = 1; i < rate.points.size(); ++i) {
        if (rate.points[i].fineX == rate.points[i - 1].fineX &&
            rate.points[i].fineY != rate.points[i - 1].fineY) {
            minutes.push_back((rate.points[i].fineX - 40) * 0.3);
        }
    }
    return minutes;
}

TEST_F(LayersTest, TheStripStepsWhereACustomScheduleChangesItsRateAndMarksItsBoluses) {
    TProtocolSchedule schedule{};
    schedule[0] = {true, 0.6 * 70, 0.6 * 70};
    schedule[30] = {true, 0.1 * 70, 0};
    schedule[90] = {true, 0, 1.0 * 70};
    RunCustomProtocol(schedule);
    const TRun run = Handed();
    Calls calls;
    DrawDosingStrip(calls, &run, {}, StripTop());
    ASSERT_FALSE(calls.lines.empty());
    const Calls::Line& rate = calls.lines.front();
    const std::vector<double> steps = StepMinutes(rate);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NEAR(steps[0], 0, 1e-9);
    EXPECT_NEAR(steps[1], 30, 1e-9);
    EXPECT_NEAR(steps[2], 90, 1e-9);
    // The rate is drawn to the same scale: 0.6 mg/kg/h at 0.6 of the height of 1.0.
    const double zero = rate.points.front().fineY;
    EXPECT_NEAR((zero - rate.points[2].fineY) / (zero - rate.points.back().fineY), 0.6, 1e-9);
    // A mark for each bolus, with its size; none for a change without one.
    int marks = 0;
    for (const auto& line : calls.lines) {
        marks += line.width == 2 && line.points.size() == 2 ? 1 : 0;
    }
    EXPECT_EQ(marks, 2);
    const auto has = [&](const std::string& text) {
        return std::find(calls.texts.begin(), calls.texts.end(), text) != calls.texts.end();
    };
    EXPECT_TRUE(has("0.6"));
    EXPECT_TRUE(has("0.1"));
    EXPECT_EQ(DosingCaption(run),
              "Custom: 0 min 0.6 mg/kg, 0.6 mg/kg/h; 30 min 0.1 mg/kg, 0 mg/kg/h; 90 min 0 mg/kg, "
              "1 mg/kg/h");
}

TEST_F(LayersTest, ConstantConcentrationStepsEveryMinuteFromItsLoadingBolus) {
    RunConstantConcentration(2);
    const TRun run = Handed();
    Calls calls;
    DrawDosingStrip(calls, &run, {}, StripTop());
    const Calls::Line& rate = calls.lines.front();
    // Each minute's rate is a level of its own: from minute m to m + 1 at RateSeries[m].
    for (int m = 0; m < 120; m += 17) {
        const double level = rate.points[2 + 2 * m].fineY;
        const double zero = rate.points.front().fineY;
        const double highest =
            std::max(1.0, *std::max_element(RateSeries->begin(), RateSeries->begin() + 120) / 70);
        EXPECT_NEAR((zero - level) / 52 * highest, (*RateSeries)[m] / 70, 1e-9) << m;
    }
    EXPECT_EQ(DosingCaption(run), "Constant concentration: target 2 mg/l");
    const auto mark =
        std::find(calls.texts.begin(), calls.texts.end(), ShortNumber(2 * v1 / 70, 3));
    EXPECT_NE(mark, calls.texts.end()) << "the loading bolus T x v1";
}

TEST_F(LayersTest, HeldRunsKeepTheirPatternsAndDrawThinner) {
    RunCustomProtocol({});
    const TRun run = Handed();
    Calls calls;
    const std::vector<HeldRun> held = {{'A', run}, {'B', run}, {'C', run}};
    DrawHeldRuns(calls, held, {kDefaultHull, false, false});
    ASSERT_EQ(calls.lines.size(), 9u);  // plasma, deep and train of four of each
    for (std::size_t i = 0; i < calls.lines.size(); ++i) {
        EXPECT_EQ(calls.lines[i].width, 1);
        EXPECT_EQ(calls.lines[i].pattern, PatternOf(held[i / 3].label));
        EXPECT_EQ(calls.lines[i].points.size(), 401u);  // one polyline, so the pattern runs on
    }
    EXPECT_EQ(PatternOf('A'), LinePattern::Dash);
    EXPECT_EQ(PatternOf('B'), LinePattern::Dot);
    EXPECT_EQ(PatternOf('C'), LinePattern::DashDot);
    Calls legend;
    DrawHeldLegend(legend, held, HeldLegendTop(true));
    ASSERT_EQ(legend.texts.size(), 3u);
    EXPECT_EQ(legend.texts[0], "A  Default ( Hull )  Custom protocol.");
}

// Two held runs of one protocol are told apart in the legend by what they gave.
TEST_F(LayersTest, HeldRunsAreNamedByWhatTheyGave) {
    RunConstantConcentration(2);
    const TRun two = Handed();
    RunConstantConcentration(3);
    const TRun three = Handed();
    Calls legend;
    DrawHeldLegend(legend, {{'A', two}, {'B', three}}, HeldLegendTop(false));
    ASSERT_EQ(legend.texts.size(), 2u);
    EXPECT_EQ(legend.texts[0], "A  Default ( Hull )  Constant 2 mg/l");
    EXPECT_EQ(legend.texts[1], "B  Default ( Hull )  Constant 3 mg/l");
}

TEST_F(LayersTest, ReadOutGivesTheValuesOfTheMinute) {
    LoadDataSet(kMarathe);
    RunConstantConcentration(2);
    const TRun run = Handed();
    const std::string line = ReadOutLine(run, 45);
    EXPECT_NE(line.find("plasma 2,"), std::string::npos) << line;
    EXPECT_NE(line.find("effect "), std::string::npos) << line;
    EXPECT_NE(line.find("; response "), std::string::npos) << line;
    EXPECT_NE(line.find(" % of control; rate "), std::string::npos) << line;
    EXPECT_EQ(line.find("TOF"), std::string::npos) << line;
    EXPECT_NE(line.find("rate " + ShortNumber((*RateSeries)[45] / 70, 3) + " mg/kg/h"),
              std::string::npos)
        << line;
    EXPECT_EQ(ShortNumber(0.6, 3), "0.6");
    EXPECT_EQ(ShortNumber(1.0, 3), "1");
    EXPECT_EQ(ShortNumber(-0.0001, 3), "0");
}

}  // namespace
