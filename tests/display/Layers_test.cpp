// The layers of the fitted view drawn on a recording canvas: the strip's steps and bolus marks
// where the schedule has them, the held runs' patterns, the read-out's values.
#include "display/Layers.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/TrainOfFour.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/ResultSet.h"
#include "protocols/TargetBlock.h"
#include "support/TestSupport.h"

using namespace plot;

namespace {

// Keeps the polylines and texts drawn.
class Calls : public Canvas {
  public:
    using Canvas::DrawLine;
    void DrawLine(const Point&, const Point&, Colour, int) override {}
    void SetFontColour(Colour) override {}
    void TextOut(int x, int y, std::string_view text) override {
        texts.emplace_back(text);
        boxes.push_back({x, y, std::string(text)});
    }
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
    struct Text {
        int x;
        int y;
        std::string text;
    };
    std::vector<Line> lines;
    std::vector<std::string> texts;
    std::vector<Text> boxes;
};

// The cell of a text in the plot's font: 7 pixels a character, 14 high.
bool Overlap(const Calls::Text& a, const Calls::Text& b) {
    const auto right = [](const Calls::Text& t) {
        return t.x + 7 * static_cast<int>(t.text.size());
    };
    return a.x < right(b) && b.x < right(a) && a.y < b.y + 14 && b.y < a.y + 14;
}

// A custom run of the given changes: (minute, bolus mg/kg, rate mg/kg/h).
TRun CustomRun(const std::vector<std::array<double, 3>>& changes) {
    TRun run;
    run.protocol = kCustomProtocol;
    for (const auto& [minute, bolus, rate] : changes) {
        run.dosing.changes.push_back({minute, bolus * 70, rate * 70});
    }
    return run;
}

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

// A target block's first minute runs to the top of the strip with its value written, the
// scale set by the rates after it; its target is a dashed line in the site's colour.
TEST_F(LayersTest, ATargetBlocksStripAndTarget) {
    for (uint8_t set : {kDefaultHull, kMarathe}) {
        SCOPED_TRACE(static_cast<int>(set));
        ResetProgram();
        display = RecordingDisplay{};
        LoadDataSet(set);
        const double target = TrainOfFourConcentration(10, set);
        RunTargetBlock(target, 10);
        const TRun run = Handed();

        Calls strip;
        DrawDosingStrip(strip, &run, {}, StripTop());
        const Calls::Line& rate = strip.lines.front();
        const double zero = rate.points.front().fineY;
        const double first = rate.points[2].fineY;  // the step of minute 0
        EXPECT_NEAR(zero - first, 52, 1e-9);        // to the top of the scale
        double highest = 1;
        for (int m = 1; m <= 120; ++m) {
            highest = std::max(highest, (*RateSeries)[m] / 70);
        }
        EXPECT_NEAR((zero - rate.points[2 + 2 * 60].fineY) / 52 * highest, (*RateSeries)[60] / 70,
                    1e-9);
        const std::string value = ShortNumber((*RateSeries)[0] / 70, 1) + " mg/kg/h";
        EXPECT_NE(std::find(strip.texts.begin(), strip.texts.end(), value), strip.texts.end())
            << value;

        Calls plot;
        DrawTargetLine(plot, run, PrintedAxis());
        ASSERT_EQ(1u, plot.lines.size());
        EXPECT_EQ(set == kMarathe ? kMaroon : kGreen, plot.lines[0].colour);
        EXPECT_EQ(LinePattern::Dash, plot.lines[0].pattern);
        EXPECT_NEAR(kPlotBottom - 10 * target, plot.lines[0].points[0].fineY, 1e-9);
        EXPECT_EQ(std::vector<std::string>{"target " + FixedText(target, 0, 3) + " mg/l"},
                  plot.texts);
        // Nothing for another run, or on an axis that does not reach the target.
        Calls none;
        DrawTargetLine(none, CustomRun({{0, 0.6, 0}}), PrintedAxis());
        DrawTargetLine(none, run, ConcentrationAxis::Fitted(0.5));
        EXPECT_TRUE(none.lines.empty() && none.texts.empty());
    }
}

// Boluses of the run on view and three held runs at the same and at close minutes, many rate
// steps, a constant-concentration run: no two texts of the strip cover each other, each held
// run's sizes are there, the labels stay in the strip, and each rate change is labelled where
// it has room before the next one.
TEST_F(LayersTest, TheStripsTextsNeverOverlapAndHeldRunsShowTheirSizes) {
    RunConstantConcentration(2);
    const TRun constant = Handed();
    std::vector<std::array<double, 3>> everyTen;
    for (int m = 0; m <= 110; m += 10) {
        everyTen.push_back({double(m), m % 20 == 0 ? 0.05 : 0, 0.1 + 0.01 * m});
    }
    struct Case {
        const char* what;
        TRun current;
        std::vector<TRun> held;
        std::vector<std::string> rateLabels;  // expected among the rate changes' labels
    };
    const Case cases[] = {
        {"equal boluses at one minute",
         CustomRun({{0, 0.6, 0.3}, {60, 0.1, 0.5}}),
         {CustomRun({{0, 0.6, 0}}), CustomRun({{0, 0.6, 0}}), CustomRun({{0, 0.6, 0}})},
         {"0.3", "0.5"}},
        {"different boluses at one minute and at close minutes",
         CustomRun({{0, 0.6, 0}, {30, 0.1, 0}, {119, 0.15, 0}}),
         {CustomRun({{0, 0.5, 0}, {32, 0.2, 0}, {117, 0.125, 0}}),
          CustomRun({{0, 0.4, 0}, {35, 0.3, 0}}), CustomRun({{0, 0.45, 0}, {38, 0.25, 0}})},
         {}},
        {"many rate steps", CustomRun(everyTen), {CustomRun(everyTen)}, {"0.2", "1.2"}},
        {"constant concentration", constant, {CustomRun({{0, 0.6, 0.2}}), constant}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<HeldRun> held;
        for (std::size_t i = 0; i < c.held.size(); ++i) {
            held.push_back({static_cast<char>('A' + i), c.held[i]});
        }
        Calls calls;
        DrawDosingStrip(calls, &c.current, held, StripTop());
        for (std::size_t i = 0; i < calls.boxes.size(); ++i) {
            EXPECT_LE(calls.boxes[i].y + 14, StripTop() + kStripHeight) << calls.boxes[i].text;
            for (std::size_t j = i + 1; j < calls.boxes.size(); ++j) {
                EXPECT_FALSE(Overlap(calls.boxes[i], calls.boxes[j]))
                    << calls.boxes[i].text << " at " << calls.boxes[i].x << ", " << calls.boxes[i].y
                    << " and " << calls.boxes[j].text << " at " << calls.boxes[j].x << ", "
                    << calls.boxes[j].y;
            }
        }
        // Every bolus' size, the held runs' too, under the axis.
        const double base = StripTop() + 78;
        const auto under = [&](const std::string& text) {
            return std::any_of(calls.boxes.begin(), calls.boxes.end(),
                               [&](const auto& b) { return b.text == text && b.y > base; });
        };
        std::vector<TRun> runs = c.held;
        runs.push_back(c.current);
        for (const TRun& run : runs) {
            for (const DoseChange& d : run.dosing.changes) {
                if (d.bolusMg > 0) {
                    EXPECT_TRUE(under(ShortNumber(d.BolusMgPerKg(), 3))) << d.minute;
                }
            }
        }
        // The rates' labels: between the caption and the axis, left of the scale.
        std::vector<std::string> rates;
        for (const Calls::Text& b : calls.boxes) {
            if (b.y > StripTop() + 10 && b.y < base && b.x < 440) {
                rates.push_back(b.text);
            }
        }
        for (const std::string& rate : c.rateLabels) {
            EXPECT_NE(std::find(rates.begin(), rates.end(), rate), rates.end()) << rate;
        }
        if (c.rateLabels.empty()) {
            EXPECT_TRUE(rates.empty()) << rates.front();
        }
    }
}

// Equal sizes at the same minute are written once.
TEST_F(LayersTest, EqualBolusesAtOneMinuteAreLabelledOnce) {
    const TRun run = CustomRun({{0, 0.6, 0}});
    Calls calls;
    DrawDosingStrip(calls, &run, {{'A', run}, {'B', run}, {'C', CustomRun({{0, 0.3, 0}})}},
                    StripTop());
    EXPECT_EQ(std::count(calls.texts.begin(), calls.texts.end(), "0.6"), 1);
    EXPECT_EQ(std::count(calls.texts.begin(), calls.texts.end(), "0.3"), 1);
}

// A long caption ends in "..." after a whole word within the picture's width; a short one is
// kept whole.
TEST_F(LayersTest, TheStripsCaptionIsElidedAfterAWholeWord) {
    std::vector<std::array<double, 3>> changes;
    for (int m = 0; m < 60; m += 7) {
        changes.push_back({double(m), 0.1, 0.25});
    }
    const TRun run = CustomRun(changes);
    const std::string whole = StripCaption(&run);
    const std::string shown = ElidedCaption(whole);
    ASSERT_GT(whole.size(), 80u);
    EXPECT_LE(shown.size(), 80u);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    const std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(whole.substr(0, kept.size()), kept);
    EXPECT_NE(std::string(" ,;:").find(whole[kept.size()]), std::string::npos) << shown;
    EXPECT_NE(kept.back(), ' ');
    Calls calls;
    DrawDosingStrip(calls, &run, {}, StripTop());
    EXPECT_EQ(calls.texts.front(), shown);
    const TRun single = CustomRun({{0, 0.6, 0}});
    EXPECT_EQ(ElidedCaption(StripCaption(&single)), StripCaption(&single));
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
    EXPECT_NE(line.find("plasma 2.000,"), std::string::npos) << line;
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

namespace {

// The held runs' labels at their curves' ends clear of each other, of the response scale's
// ticks and texts (the plot's own, or the one the held runs bring) and of the picture's edge,
// however many ends meet.
TEST_F(LayersTest, HeldRunsEndLabelsCollideWithNothing) {
    LoadDataSet(kMarathe);
    RunPreset(kSingleDosePreset);
    const TRun marathe = Handed();
    RunPreset(kInfusionPresets[4]);
    const TRun infusion = Handed();
    LoadDataSet(kDefaultHull);
    RunPreset(kInfusionPresets[0]);
    const TRun hull = Handed();
    struct Case {
        const char* name;
        int32_t tag;  // the plot on view's data set and flags
        bool logscale;
        bool effectOn;
        std::vector<HeldRun> held;
    };
    const Case cases[] = {
        {"three equal ends",
         kMarathe,
         false,
         true,
         {{'A', marathe}, {'B', marathe}, {'C', marathe}}},
        {"logarithmic response",
         kMarathe,
         true,
         true,
         {{'A', marathe}, {'B', infusion}, {'C', hull}}},
        {"scale brought to a Custom plot",
         kCustom,
         false,
         false,
         {{'A', marathe}, {'B', infusion}, {'C', marathe}}},
        {"no scale", kCustom, false, false, {{'A', CustomRun({})}, {'B', CustomRun({})}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlotSettings onView{c.tag, c.logscale, c.effectOn};
        Calls calls;
        DrawPlotAxes(calls, kCustomProtocol, onView);
        const std::size_t plotTexts = calls.boxes.size();
        std::vector<HeldRun> held = c.held;
        for (HeldRun& h : held) {
            if (h.run.rows.empty()) {  // a Custom set's run, without a response
                h.run.tag = kCustom;
                h.run.rows.assign(kTableRows, {1.0, 0.5, 0.0});
            }
        }
        DrawHeldRuns(calls, held, onView);
        std::vector<Calls::Text> labels;
        std::vector<Calls::Text> scale;  // the response scale's texts
        for (std::size_t i = 0; i < calls.boxes.size(); ++i) {
            const Calls::Text& text = calls.boxes[i];
            if (i >= plotTexts && text.text.size() == 1) {
                labels.push_back(text);
            } else if (text.x >= 440) {
                scale.push_back(text);
            }
        }
        const bool hasScale = !scale.empty();
        EXPECT_EQ(hasScale, std::string(c.name) != "no scale");
        EXPECT_GE(labels.size(), 2u * held.size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const Calls::Text& label = labels[i];
            SCOPED_TRACE(label.text + " at " + std::to_string(label.x) + ", " +
                         std::to_string(label.y));
            // Right of the curves' ends and, with a scale, of its ticks (to x 445).
            EXPECT_GT(label.x, hasScale ? 445 : 441);
            EXPECT_LE(label.x + 7, kWidth);
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                EXPECT_FALSE(Overlap(label, labels[j])) << labels[j].text;
            }
            for (const Calls::Text& text : scale) {
                EXPECT_FALSE(Overlap(label, text)) << text.text;
            }
        }
    }
}

}  // namespace
