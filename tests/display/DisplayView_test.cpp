// The Display window's view without the window: held runs drawn in the plot's colours and
// their own patterns, over the plot and in the strip, the response of a set with an effect
// site read from it, the response's scale and the legend entries that held runs bring to a
// plot without them, the read-out at the cursor's minute, the labels of the held runs, the
// preview's life and the names of the plot on view.
#include "display/DisplayView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "display/EndpointsTable.h"
#include "display/Layers.h"
#include "model/DataSets.h"
#include "model/FixedText.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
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

    bool Has(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

// A run made by hand, so that its figures can be checked by hand: at every row the given
// plasma, deep and effect-site concentrations, a bolus at minute 0 and one rate from then on.
TRun SteadyRun(int32_t tag, bool effectOn, double plasma, double deep, double effect,
               double rateMgPerKgPerHour) {
    TRun run;
    run.protocol = kCustomProtocol;
    run.tag = tag;
    run.effectOn = effectOn;
    run.dosing.changes = {{0, 0.3 * 70, rateMgPerKgPerHour * 70}};
    run.rows.assign(kTableRows, {plasma, deep, effect});
    return run;
}

// A run whose plasma concentration at every row is its minute (row / 10) in mg/l and whose
// deep concentration is a tenth of it.
TRun MinuteRun() {
    TRun run = SteadyRun(kDefaultHull, false, 0, 0, 0, 0);
    for (int r = 0; r < kTableRows; ++r) {
        run.rows[r] = {r / 10.0, r / 100.0, 0};
    }
    return run;
}

class DisplayViewTest : public ProgramStateTest {
  protected:
    // The run of the last table handed over, as the Display window makes it.
    TRun Handed() {
        const auto& h = display.handed.back();
        return MakeRun(h.protocol, *h.table, dataset, effect_on != 0, false,
                       display.dosings.back());
    }
    TRun SingleDose(int32_t set) {
        LoadDataSet(set);
        RunPreset(kSingleDosePreset);
        return Handed();
    }

    // The view drawn with nothing of the picture's own, so that only its layers are drawn.
    Calls Drawn() const {
        Calls calls;
        view.Draw(calls, Recording());
        return calls;
    }

    DisplayView view;
};

// The held curves of one label, in the order drawn.
std::vector<Calls::Line> HeldCurves(const Calls& calls, char label) {
    std::vector<Calls::Line> curves;
    for (const Calls::Line& line : calls.lines) {
        if (line.points.size() == 401 && line.pattern == PatternOf(label)) {
            curves.push_back(line);
        }
    }
    return curves;
}

const Calls::Line* CurveIn(const std::vector<Calls::Line>& curves, Colour colour) {
    for (const Calls::Line& line : curves) {
        if (line.colour == colour) {
            return &line;
        }
    }
    return nullptr;
}
// The line found points into the curves, which must outlive it.
const Calls::Line* CurveIn(std::vector<Calls::Line>&& curves, Colour colour) = delete;

TEST_F(DisplayViewTest, HeldRunsDrawPlasmaBlueAndDeepGreenAtTheirConcentrations) {
    // 0.6 mg/kg for 70 kg is 42 mg: in the central volume of 2.8 l (Hull) 15 mg/l at minute 0,
    // in 4.62 l (Marathe) 9.09 mg/l; nothing yet in the deep compartment. The plot draws
    // c mg/l at y = 220 - 10 c.
    const struct {
        int32_t set;
        double plasmaAtZero;
    } cases[] = {{kDefaultHull, 42 / 2.8}, {kMarathe, 42 / 4.62}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        view.ClearHeld();
        const TRun run = SingleDose(c.set);
        view.SetCurrent(run, {c.set, false, run.effectOn});
        EXPECT_EQ(view.Hold(run), 'A');
        const std::vector<Calls::Line> curves = HeldCurves(Drawn(), 'A');
        const Calls::Line* plasma = CurveIn(curves, kBlue);
        const Calls::Line* deep = CurveIn(curves, kGreen);
        ASSERT_NE(plasma, nullptr);
        ASSERT_NE(deep, nullptr);
        EXPECT_NEAR(plasma->points.front().fineY, 220 - 10 * c.plasmaAtZero, 1e-9);
        EXPECT_NEAR(deep->points.front().fineY, 220, 1e-9);
        EXPECT_EQ(CurveIn(curves, kMaroon) != nullptr, c.set == kMarathe);
    }
}

TEST_F(DisplayViewTest, AHeldMaratheRunsResponseIsThatOfItsEffectSite) {
    // Marathe's response is 100 (1 + e^-3.86) / (1 + e^(5.25 c - 3.86)): at the effect site's
    // 1 mg/l 20.36 %, where the deep compartment's 0.5 mg/l would give 79.1 %.
    view.SetCurrent(SteadyRun(kMarathe, true, 2, 0.5, 1, 0), {kMarathe, false, true});
    view.Hold(SteadyRun(kMarathe, true, 2, 0.5, 1, 0));
    const std::vector<Calls::Line> marathe = HeldCurves(Drawn(), 'A');
    const Calls::Line* response = CurveIn(marathe, kMagenta);
    ASSERT_NE(response, nullptr);
    // The response's scale: 100 % at 150 pixels above y = 220.
    EXPECT_NEAR((220 - response->points[200].fineY) / 1.5, 20.36, 0.01);
    view.PlaceCursor(60);
    EXPECT_NE(view.ReadOut().find("\nA  Marathe  Custom: 0.3 mg/kg at 0: plasma 2.000, deep 0.500, "
                                  "effect 1.000 mg/l; response 20.4 % of control;"),
              std::string::npos)
        << view.ReadOut();

    // A set without an effect site reads it from the deep compartment: the Hull curve's
    // 100 (1 + e^-4.43) / (1 + e^(5.83 c - 4.43)) is 82.96 % at 0.5 mg/l.
    view.ClearHeld();
    view.Hold(SteadyRun(kDefaultHull, false, 2, 0.5, 0, 0));
    const std::vector<Calls::Line> hullCurves = HeldCurves(Drawn(), 'A');
    const Calls::Line* hull = CurveIn(hullCurves, kMagenta);
    ASSERT_NE(hull, nullptr);
    EXPECT_NEAR((220 - hull->points[200].fineY) / 1.5, 82.96, 0.01);
}

// Every call of a drawing as a line of text, a text with the colour it is written in, so that
// two drawings can be compared by what they draw whatever the order.
class CallTexts : public Canvas {
  public:
    using Canvas::DrawLine;
    void DrawLine(const Point& from, const Point& to, Colour colour, int width) override {
        calls.push_back("line " + Place(from) + " " + Place(to) + " " + std::to_string(colour) +
                        " " + std::to_string(width));
    }
    void SetFontColour(Colour colour) override { font_ = colour; }
    void TextOut(int x, int y, std::string_view text) override {
        calls.push_back("text " + Place(Point{x, y}) + " " + std::to_string(font_) + " " +
                        std::string(text));
    }
    void DrawPolyline(const std::vector<Point>& points, Colour colour, int width,
                      LinePattern pattern) override {
        std::string call = "polyline";
        for (const Point& p : points) {
            call += " ";
            call += Place(p);
        }
        calls.push_back(call + " " + std::to_string(colour) + " " + std::to_string(width) + " " +
                        std::to_string(static_cast<int>(pattern)));
    }
    // The calls sorted, less those of a text that begins with the given one.
    std::vector<std::string> SortedWithout(const std::string& text) const {
        std::vector<std::string> kept;
        for (const std::string& call : calls) {
            if (call.find(" " + text) == std::string::npos) {
                kept.push_back(call);
            }
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    }
    std::size_t Count(const std::string& text) const {
        return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](auto& c) {
            return c.rfind("text ", 0) == 0 && c.size() >= text.size() &&
                   c.compare(c.size() - text.size(), text.size(), text) == 0;
        }));
    }
    std::vector<std::string> calls;

  private:
    static std::string Place(const Point& p) {
        return std::to_string(p.x) + "," + std::to_string(p.y) + "(" + std::to_string(p.fineX) +
               "," + std::to_string(p.fineY) + ")";
    }
    Colour font_ = kBlack;
};

TEST_F(DisplayViewTest, HeldRunsBringTheResponseScaleAndLegendEntriesThePlotOnViewLacks) {
    // The three built-in sets held, as Compare parameter sets holds them, over a plot of each
    // kind: the view draws the same scale, curves and legend entries whatever the run on view
    // has of its own, the data set line apart. The Custom plot has neither the response's
    // scale nor an effect site, a Hull plot no effect site, a Marathe plot both; the Custom
    // plot is drawn on the linear scale whatever the logarithmic flag says.
    const PlotSettings onView[] = {{kMarathe, false, true},
                                   {kDefaultHull, false, false},
                                   {kCustom, false, false},
                                   {kCustom, true, false}};
    const auto drawn = [&](const PlotSettings& settings) {
        Recording axes;
        DrawPlotAxes(axes, kCustomProtocol, settings);
        DisplayView shown;
        shown.SetCurrent(SteadyRun(settings.tag, settings.effectOn, 3, 1, 1, 0.2), settings);
        shown.Hold(SteadyRun(kDefaultHull, false, 2, 0.5, 0, 0.1));
        shown.Hold(SteadyRun(kAlternateHull, false, 2, 0.6, 0, 0.1));
        shown.Hold(SteadyRun(kMarathe, true, 2, 0.5, 0.8, 0.1));
        CallTexts calls;
        shown.Draw(calls, axes);
        return calls;
    };
    const std::vector<std::string> marathe = drawn(onView[0]).SortedWithout("Data set : ");
    for (const PlotSettings& settings : onView) {
        SCOPED_TRACE(testing::Message() << settings.tag << " " << settings.logscale);
        const CallTexts calls = drawn(settings);
        EXPECT_EQ(calls.SortedWithout("Data set : "), marathe);
        // The response's title on its scale and in the legend, the effect site's legend entry.
        EXPECT_EQ(calls.Count(" Train of 4"), 2u);
        EXPECT_EQ(calls.Count(" 50%"), 1u);
        EXPECT_EQ(calls.Count(" Effect"), 1u);
    }
    // The held runs' response curves over the Custom plot, on its linear scale.
    view.SetCurrent(SteadyRun(kCustom, false, 3, 1, 1, 0.2), {kCustom, true, false});
    view.Hold(SteadyRun(kDefaultHull, false, 2, 0.5, 0, 0.1));
    const std::vector<Calls::Line> custom = HeldCurves(Drawn(), 'A');
    const Calls::Line* response = CurveIn(custom, kMagenta);
    ASSERT_NE(response, nullptr);
    EXPECT_NEAR((220 - response->points[200].fineY) / 1.5, 82.96, 0.01);

    // Held runs without a response or an effect site bring nothing: over the Custom plot a
    // held Custom run leaves the scale and both entries out.
    view.ClearHeld();
    view.Hold(SteadyRun(kCustom, false, 2, 0.5, 0, 0.1));
    const Calls plain = Drawn();
    EXPECT_FALSE(plain.Has("Train of 4"));
    EXPECT_FALSE(plain.Has("Effect"));
    const std::vector<Calls::Line> curves = HeldCurves(plain, 'A');
    EXPECT_EQ(curves.size(), 2u);  // plasma and deep
    EXPECT_EQ(CurveIn(curves, kMagenta), nullptr);
}

// Over the strip's caption the tool tip is the whole caption; elsewhere, or with the strip
// hidden, there is none.
TEST_F(DisplayViewTest, TheStripsCaptionHasTheWholeTextAsToolTip) {
    TRun run = SteadyRun(kDefaultHull, false, 1, 1, 0, 0.1);
    run.protocol = kCustomProtocol;
    run.dosing.changes.clear();
    for (int m = 0; m < 60; m += 7) {
        run.dosing.changes.push_back({double(m), 7, 17.5});
    }
    view.SetCurrent(run, {kDefaultHull, false, false});
    const std::string whole = StripCaption(&run);
    ASSERT_NE(ElidedCaption(whole), whole);
    const double captionY = StripTop() + 10;
    EXPECT_EQ(view.ToolTipAt(45, captionY), whole);
    EXPECT_EQ(view.ToolTipAt(45, StripTop() + 60), "");
    EXPECT_EQ(view.ToolTipAt(45, 10), "");
    view.SetStrip(false);
    EXPECT_EQ(view.ToolTipAt(45, captionY), "");
}

TEST_F(DisplayViewTest, EachHeldRunsStripIsDrawnInItsOwnPattern) {
    // Three held runs of three rates, the run on view with a fourth: each rate line in the
    // strip carries the pattern of its run's label at that run's rate.
    view.SetCurrent(SteadyRun(kDefaultHull, false, 1, 1, 0, 0.1), {kDefaultHull, false, false});
    const double rates[] = {0.2, 0.4, 0.8};
    for (double rate : rates) {
        view.Hold(SteadyRun(kDefaultHull, false, 1, 1, 0, rate));
    }
    const Calls calls = Drawn();
    struct Expected {
        LinePattern pattern;
        double rate;
    };
    const Expected expected[] = {{LinePattern::Solid, 0.1},
                                 {PatternOf('A'), 0.2},
                                 {PatternOf('B'), 0.4},
                                 {PatternOf('C'), 0.8}};
    std::vector<Calls::Line> steps;
    for (const Calls::Line& line : calls.lines) {
        const bool inStrip = std::all_of(line.points.begin(), line.points.end(),
                                         [](const Point& p) { return p.fineY > StripTop(); });
        if (inStrip && line.points.size() == 4) {  // from 0 to the change at 0, on to 120
            steps.push_back(line);
        }
    }
    ASSERT_EQ(steps.size(), std::size(expected));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].pattern, expected[i].pattern);
        // The scale runs to 1 mg/kg/h over 52 pixels above the zero rate.
        const double zero = steps[i].points.front().fineY;
        EXPECT_NEAR((zero - steps[i].points.back().fineY) / 52, expected[i].rate, 1e-9);
    }
    EXPECT_EQ(PatternOf('A'), LinePattern::Dash);
    EXPECT_EQ(PatternOf('B'), LinePattern::Dot);
    EXPECT_EQ(PatternOf('C'), LinePattern::DashDot);
}

TEST_F(DisplayViewTest, TheReadOutIsOfTheCursorsMinute) {
    // Minute 0 of a single dose on Hull: 15 mg/l in plasma, none elsewhere, a full response.
    const TRun single = SingleDose(kDefaultHull);
    view.SetCurrent(single, {kDefaultHull, false, false});
    EXPECT_EQ(view.ReadOut(),
              "Point at the plot, or Tab to it and press Left or Right, to read its values.");
    view.Hold(MinuteRun());
    EXPECT_TRUE(view.PlaceCursor(0));
    EXPECT_EQ(view.ReadOut(),
              "Minute 0\n"
              "Current: plasma 15.000, deep 0.000 mg/l; response 100 % of control; rate 0 mg/kg/h\n"
              "A  Default ( Hull )  Custom: 0.3 mg/kg at 0: plasma 0.000, deep 0.000 mg/l; "
              "response 100 % of control; rate 0 mg/kg/h");

    // The held run's plasma is its minute: the read-out follows the cursor, which stays
    // within the plot's 120 minutes and goes away at a negative minute.
    const struct {
        int place;
        int step;
        int cursor;
    } cases[] = {{37, 0, 37}, {200, 0, 120}, {120, 5, 120}, {10, -3, 7}, {0, -1, 0}, {-1, 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        view.PlaceCursor(c.place);
        if (c.step != 0) {
            view.StepCursor(c.step);
        }
        EXPECT_EQ(view.Cursor(), c.cursor);
        const std::string m = std::to_string(c.cursor);
        EXPECT_NE(view.ReadOut().find("Minute " + m + "\n"), std::string::npos) << view.ReadOut();
        EXPECT_NE(view.ReadOut().find("\nA  Default ( Hull )  Custom: 0.3 mg/kg at 0: plasma " +
                                      FixedText(c.cursor, 0, 3) + ", deep " +
                                      FixedText(c.cursor / 10.0, 0, 3) + " mg/l"),
                  std::string::npos)
            << view.ReadOut();
    }
    EXPECT_TRUE(view.PlaceCursor(-5));
    EXPECT_EQ(view.Cursor(), -1);
    EXPECT_FALSE(view.PlaceCursor(-1));

    // Minute m lies at x = 40 + m * 10 / 3; the mouse within 5 pixels of the axis' ends.
    EXPECT_EQ(DisplayView::MinuteAtX(40 + 30 * 10 / 3.0), 30);
    EXPECT_EQ(DisplayView::MinuteAtX(36), 0);
    EXPECT_EQ(DisplayView::MinuteAtX(444), 120);
    EXPECT_EQ(DisplayView::MinuteAtX(34), std::nullopt);
    EXPECT_EQ(DisplayView::MinuteAtX(446), std::nullopt);
}

// The read-out as a table: a row per run (the run shown, then the held runs), the columns that
// some run has a value for, "-" where a run has none, and a held run named as in its legend
// but without the protocol line's full stop before its values.
TEST_F(DisplayViewTest, TheReadOutTableHasARowPerRunAndTheColumnsSomeRunHas) {
    using Columns = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<TRun> held;
        Columns columns;
        std::vector<std::vector<std::string>> rows;  // the run's name, then its cells
    };
    const TRun current = SingleDose(kDefaultHull);  // minute 0: 15 mg/l, a full response
    const TRun single = SingleDose(kMarathe);
    const Case cases[] = {
        {"alone",
         {},
         {"Plasma", "Deep", "Response", "Rate"},
         {{"Current", "15.000", "0.000", "100", "0"}}},
        {"an effect site held",
         {SteadyRun(kMarathe, true, 2, 0.5, 0.25, 1)},
         {"Plasma", "Deep", "Effect", "Response", "Rate"},
         {{"Current", "15.000", "0.000", "-", "100", "0"},
          {"A  Marathe  Custom: 0.3 mg/kg + 1 mg/kg/h at 0", "2.000", "0.500", "0.250",
           ReadOutValuesAt(SteadyRun(kMarathe, true, 2, 0.5, 0.25, 1), 0).response, "1"}}},
        {"a set without a response held",
         {SteadyRun(kCustom, false, 1, 0.125, 0, 0.5)},
         {"Plasma", "Deep", "Response", "Rate"},
         {{"Current", "15.000", "0.000", "100", "0"},
          {"A  Custom  Custom: 0.3 mg/kg + 0.5 mg/kg/h at 0", "1.000", "0.125", "-", "0.5"}}},
        {"a protocol line held",
         {single},
         {"Plasma", "Deep", "Effect", "Response", "Rate"},
         {{"Current", "15.000", "0.000", "-", "100", "0"},
          {"A  Marathe  Single dose, 0.6mg/kg", FixedText(single.rows[0][0], 0, 3),
           FixedText(single.rows[0][1], 0, 3), FixedText(single.rows[0][2], 0, 3),
           ReadOutValuesAt(single, 0).response, "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = DisplayView();
        view.SetCurrent(current, {kDefaultHull, false, false});
        for (const TRun& run : c.held) {
            view.Hold(run);
        }
        // Before the cursor is placed, the same rows and columns without values.
        const ReadOutTable before = view.ReadOutRows();
        EXPECT_EQ(before.minute, -1);
        ASSERT_EQ(before.rows.size(), c.rows.size());
        EXPECT_EQ(before.columns.size(), c.columns.size());
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            EXPECT_EQ(before.rows[r].run, c.rows[r][0]);
            EXPECT_TRUE(before.rows[r].cells.empty());
        }
        view.PlaceCursor(0);
        const ReadOutTable table = view.ReadOutRows();
        EXPECT_EQ(table.minute, 0);
        Columns names;
        for (const ReadOutTable::Column& column : table.columns) {
            names.push_back(column.name);
        }
        EXPECT_EQ(names, c.columns);
        std::vector<std::vector<std::string>> rows;
        for (const ReadOutTable::Row& row : table.rows) {
            rows.push_back({row.run});
            rows.back().insert(rows.back().end(), row.cells.begin(), row.cells.end());
        }
        EXPECT_EQ(rows, c.rows);
        // The text a screen reader reads has the same names, and no ".:" after a sentence.
        EXPECT_EQ(view.ReadOut().find(".:"), std::string::npos) << view.ReadOut();
        for (std::size_t r = 1; r < table.rows.size(); ++r) {
            EXPECT_EQ(table.rows[r].label, std::string(1, static_cast<char>('A' + r - 1)));
            EXPECT_NE(view.ReadOut().find("\n" + table.rows[r].run + ": plasma "),
                      std::string::npos)
                << view.ReadOut();
        }
    }
    // The units under the names (in brief where room is short); a preview's row is the
    // preview's.
    const ReadOutTable table = view.ReadOutRows();
    EXPECT_EQ(table.columns[0].unit, "mg/l");
    EXPECT_EQ(table.columns[3].unit, "% of control");
    EXPECT_EQ(table.columns[3].brief, "%");
    EXPECT_EQ(table.columns[4].unit, "mg/kg/h");
    view.ShowPreview(SteadyRun(kDefaultHull, false, 9, 0, 0, 0));
    EXPECT_EQ(view.ReadOutRows().rows[0].run, "Preview");
    EXPECT_EQ(view.ReadOutRows().rows[0].cells[0], "9.000");
    view.ClearCurrent();
    view.EndPreview();
    EXPECT_TRUE(view.ReadOutRows().rows.empty()) << "nothing over the test plot";
}

// A held run's name stands in place of its set and protocol in the legend and the endpoints
// row on screen (its label stays), while it is held; a fourth hold over it drops it.
TEST_F(DisplayViewTest, AHeldRunsNameTakesThePlaceOfItsSetAndProtocol) {
    EXPECT_EQ(view.NameHeldRun("A", "x"), "There is no held run to name.");
    view.Hold(SteadyRun(kDefaultHull, false, 1, 0, 0, 0));
    view.Hold(SteadyRun(kMarathe, true, 2, 0, 0, 0));
    const std::string forty(40, 'n');
    struct Case {
        const char* label;
        std::string name;
        std::optional<std::string> refused;
    };
    const Case cases[] = {
        {"b", "Patient 2 (renal failure)", std::nullopt},  // the label in either case
        {"C", "x", "There is no held run \"C\": the held runs are A and B."},
        {"AB", "x", "There is no held run \"AB\": the held runs are A and B."},
        {"A", forty + "n", "A held run's name has at most 40 characters; this one has 41."},
        {"A", forty, std::nullopt},
        // Characters, not bytes: forty of "é" are eighty bytes.
        {"A",
         [] {
             std::string e;
             for (int i = 0; i < 40; ++i) {
                 e += "\xC3\xA9";
             }
             return e;
         }(),
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.NameHeldRun(c.label, c.name), c.refused) << c.label << " " << c.name;
    }
    EXPECT_EQ(view.Held()[1].name, "Patient 2 (renal failure)");

    Calls legend;
    DrawHeldLegend(legend, view.Held(), 0);
    ASSERT_EQ(legend.texts.size(), 2u);
    EXPECT_EQ(legend.texts[1], "B  Patient 2 (renal failure)");
    view.SetCurrent(SteadyRun(kDefaultHull, false, 7, 0, 0, 0), {kDefaultHull, false, false});
    const std::vector<LabelledRun> runs = view.LabelledRuns();
    ASSERT_EQ(runs.size(), 3u);
    const std::vector<std::string> row = EndpointsFields(runs[2], ProtocolField::RunName);
    EXPECT_EQ(row[0], "B");
    EXPECT_EQ(row[1], "Patient 2 (renal failure)");
    EXPECT_EQ(row[2], "");
    EXPECT_EQ(EndpointsFields(runs[2])[1], "Marathe") << "Copy and CSV keep the set";
    view.PlaceCursor(10);
    EXPECT_NE(view.ReadOut().find("\nB  Patient 2 (renal failure): plasma 2.000,"),
              std::string::npos)
        << view.ReadOut();

    // An empty name gives the set and protocol back.
    EXPECT_EQ(view.NameHeldRun("B", ""), std::nullopt);
    Calls unnamed;
    DrawHeldLegend(unnamed, view.Held(), 0);
    EXPECT_EQ(unnamed.texts[1].rfind("B  Marathe  Custom: ", 0), 0u) << unnamed.texts[1];

    // A new run in A's place does not take A's name.
    view.Hold(SteadyRun(kAlternateHull, false, 3, 0, 0, 0));
    view.Hold(SteadyRun(kAlternateHull, false, 4, 0, 0, 0));
    EXPECT_EQ(view.Held()[0].run.rows[0][0], 4);
    EXPECT_EQ(view.Held()[0].name, "");
}

TEST_F(DisplayViewTest, AFourthHoldTakesThePlaceAndLabelOfTheOldest) {
    const auto plasmaOf = [&](char label) {
        for (const HeldRun& h : view.Held()) {
            if (h.label == label) {
                return h.run.rows[0][0];
            }
        }
        return -1.0;
    };
    EXPECT_EQ(view.Hold(SteadyRun(kDefaultHull, false, 1, 0, 0, 0)), 'A');
    EXPECT_EQ(view.Hold(SteadyRun(kMarathe, true, 2, 0, 0, 0)), 'B');
    EXPECT_EQ(view.Hold(SteadyRun(kAlternateHull, false, 3, 0, 0, 0)), 'C');
    EXPECT_EQ(view.Hold(SteadyRun(kDefaultHull, false, 4, 0, 0, 0)), 'A');
    EXPECT_EQ(view.Hold(SteadyRun(kDefaultHull, false, 5, 0, 0, 0)), 'B');
    ASSERT_EQ(view.Held().size(), 3u);
    EXPECT_EQ(plasmaOf('A'), 4);
    EXPECT_EQ(plasmaOf('B'), 5);
    EXPECT_EQ(plasmaOf('C'), 3);
    EXPECT_EQ(view.Held()[1].run.tag, kDefaultHull);
    // Now C is the oldest.
    EXPECT_EQ(view.Hold(SteadyRun(kMarathe, true, 6, 0, 0, 0)), 'C');
    EXPECT_EQ(plasmaOf('C'), 6);

    // The endpoints list the run on view, then the held runs by label.
    view.SetCurrent(SteadyRun(kDefaultHull, false, 7, 0, 0, 0), {kDefaultHull, false, false});
    const std::vector<LabelledRun> runs = view.LabelledRuns();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].label, "current");
    EXPECT_EQ(runs[0].run.rows[0][0], 7);
    EXPECT_EQ(runs[3].label, "C");

    // Cleared, the labels start again at A, none of them older than another.
    view.ClearHeld();
    EXPECT_TRUE(view.Held().empty());
    EXPECT_EQ(view.Hold(SteadyRun(kDefaultHull, false, 8, 0, 0, 0)), 'A');
    EXPECT_EQ(view.Hold(SteadyRun(kDefaultHull, false, 9, 0, 0, 0)), 'B');
    EXPECT_EQ(view.Hold(SteadyRun(kDefaultHull, false, 10, 0, 0, 0)), 'C');
    EXPECT_EQ(view.Hold(SteadyRun(kDefaultHull, false, 11, 0, 0, 0)), 'A');
}

TEST_F(DisplayViewTest, APreviewTakesTheRunsPlaceUntilEndedOrANewPlot) {
    const TRun onView = SingleDose(kDefaultHull);
    const TRun preview = SingleDose(kMarathe);
    view.SetCurrent(onView, {kDefaultHull, false, false});
    view.Hold(onView);
    view.PlaceCursor(0);
    Recording picture;
    picture.TextOut(1, 1, "the picture");
    const auto drawn = [&] {
        Calls calls;
        view.Draw(calls, picture);
        return calls;
    };
    EXPECT_TRUE(drawn().Has("the picture"));
    EXPECT_FALSE(drawn().Has("Preview - press Run"));

    view.ShowPreview(preview);
    EXPECT_EQ(view.Shown()->tag, kMarathe);
    EXPECT_EQ(view.Current()->tag, kDefaultHull);
    const Calls withPreview = drawn();
    EXPECT_FALSE(withPreview.Has("the picture"));
    EXPECT_TRUE(withPreview.Has("Preview - press Run"));
    EXPECT_TRUE(withPreview.Has("Data set : Marathe"));  // its own plot
    EXPECT_EQ(
        view.ReadOut().rfind("Minute 0\nPreview: plasma 9.091, deep 0.000, effect 0.000 mg/l", 0),
        0u)
        << view.ReadOut();
    // The strip names the preview's dosing.
    EXPECT_TRUE(withPreview.Has("Doses (mg/kg), rate (mg/kg/h): Single dose, 0.6mg/kg."));

    view.EndPreview();
    EXPECT_EQ(view.Preview(), nullptr);
    EXPECT_TRUE(drawn().Has("the picture"));
    EXPECT_EQ(view.ReadOut().rfind("Minute 0\nCurrent: plasma 15.000,", 0), 0u) << view.ReadOut();

    // A new plot ends the preview and has no run until one is set; the held runs stay but are
    // drawn over a run's plot only.
    view.ShowPreview(preview);
    view.NewPlot();
    EXPECT_EQ(view.Preview(), nullptr);
    EXPECT_EQ(view.Current(), nullptr);
    EXPECT_EQ(view.Held().size(), 1u);
    EXPECT_EQ(view.HeldShown(), 0u);
    EXPECT_FALSE(view.StripShown());
    EXPECT_EQ(view.Height(), kHeight);
    EXPECT_EQ(view.ReadOut(), "");
    EXPECT_TRUE(HeldCurves(drawn(), 'A').empty());
    view.SetCurrent(onView, {kDefaultHull, false, false});
    EXPECT_EQ(view.Height(), kHeight + kStripHeight + 5 + kLegendLineHeight);
    view.SetStrip(false);
    EXPECT_EQ(view.Height(), kHeight + 5 + kLegendLineHeight);
}

TEST(PlotOnViewNames, NameTheSetAndProtocolOfThePlot) {
    const struct {
        TPlotOnView plot;
        const char* document;
        const char* pdf;
        const char* description;
        const char* image;
        const char* handout;
        const char* csv;
    } cases[] = {
        {{kSingleDose, kDefaultHull, ""},
         "Tenavex - Default ( Hull ) - Single dose, 0.6mg/kg.",
         "default-single-plot.pdf",
         "Plot of Atracurium concentration ( mg / l ) versus time ( min ). Data set : default ( "
         "Hull ). Single dose, 0.6mg/kg.",
         "default-single-plot.png",
         "default-single-handout.pdf",
         "default-single.csv"},
        {{kBolus06Infusion, kMarathe, ""},
         "Tenavex - Marathe - Dose 0.6mg/kg, infusion 0.6mg/kg.hour.",
         "marathe-bolus0.6-plot.pdf",
         "Plot of Atracurium concentration ( mg / l ) versus time ( min ). Data set : Marathe. "
         "Dose 0.6mg/kg, infusion 0.6mg/kg.hour.",
         "marathe-bolus0.6-plot.png",
         "marathe-bolus0.6-handout.pdf",
         "marathe-bolus0.6.csv"},
        {{kConstantConcentration, kCustom, ""},
         "Tenavex - Custom - Constant Concentration Model.",
         "custom-constant-plot.pdf",
         "Plot of Atracurium concentration ( mg / l ) versus time ( min ). Data set : Custom. "
         "Constant Concentration Model.",
         "custom-constant-plot.png",
         "custom-constant-handout.pdf",
         "custom-constant.csv"},
        {{kTestPlot, kAlternateHull, ""},
         "Tenavex - test plot",
         "test-plot.pdf",
         "Plot of e^x ( green ) and e^(-x)( red )",
         "test-plot.png",
         "test-plot-handout.pdf",
         "test-plot.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pdf);
        EXPECT_EQ(DocumentName(c.plot), c.document);
        EXPECT_EQ(PdfName(c.plot), c.pdf);
        EXPECT_EQ(PlotDescription(c.plot), c.description);
        EXPECT_EQ(ImageName(c.plot), c.image);
        EXPECT_EQ(HandoutName(c.plot), c.handout);
        EXPECT_EQ(ExportStem(c.plot) + ".csv", c.csv);
    }
}

}  // namespace
