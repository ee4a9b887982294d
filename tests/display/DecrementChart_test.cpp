// The decrement-time chart drawn on a canvas without a window: the frame, the axes' labels at
// their grid lines and ticks, each curve through its times in its colour and pattern and
// broken where a level is not reached, the legend above the frame, and the same calls again
// from a recording.
#include "display/DecrementChart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/SafeColours.h"

using namespace plot;

namespace {

// Keeps the chart's calls, and every call as text in order.
class ChartCalls : public Canvas {
  public:
    using Canvas::DrawLine;
    // Logs only the kind of call, without its points, so a test that needs a line's geometry has
    // to find it among those StrokeLines keeps.
    void DrawLine(const Point&, const Point&, Colour, int) override { log.push_back("line"); }
    // TextIn is given no colour, so the last colour set here is remembered and stored with each
    // text that follows, until the next change.
    void SetFontColour(Colour colour) override {
        font = colour;
        log.push_back("font " + std::to_string(colour));
    }
    void TextOut(int, int, std::string_view) override { log.push_back("text"); }
    void DrawPolyline(const std::vector<Point>&, Colour, int, LinePattern) override {
        log.push_back("polyline");
    }
    // Writes the whole stroke and its points into the log, so two drawings can be compared as
    // text. A broken curve has NaN coordinates, which never compare equal as numbers but do as
    // text. Coordinates are written to six decimals.
    void StrokeLines(const std::vector<Point>& points, const Stroke& stroke) override {
        std::string call = "stroke " + std::to_string(stroke.colour) + " " +
                           std::to_string(stroke.width) + " " +
                           std::to_string(static_cast<int>(stroke.pattern)) + " " +
                           std::to_string(static_cast<int>(stroke.ends));
        for (const Point& p : points) {
            call.append(" ").append(std::to_string(p.fineX));
            call.append(",").append(std::to_string(p.fineY));
        }
        log.push_back(call);
        // The clip state is copied at the moment of the call. The tests tell the curves, drawn
        // while a cut is on, from the grid lines and legend samples by this flag.
        lines.push_back({points, stroke, clipped});
    }
    void StrokeBox(const Box& box, const Stroke& stroke) override {
        log.push_back("box " + std::to_string(box.x) + "," + std::to_string(box.y) + " " +
                      std::to_string(box.width) + "x" + std::to_string(box.height) + " " +
                      std::to_string(stroke.colour));
        boxes.push_back({box, stroke});
    }
    void TextIn(const TextBox& box, std::string_view text) override {
        log.push_back("textin " + std::string(text) + " " + std::to_string(box.x) + "," +
                      std::to_string(box.y) + " " + std::to_string(box.upwards));
        texts.push_back({box, std::string(text), font});
    }
    // A null box ends the cut. The last box stays in clip afterwards, so a test can still measure
    // it once the chart is finished.
    void ClipTo(const Box* box) override {
        clipped = box != nullptr;
        if (box != nullptr) {
            clip = *box;
        }
        log.push_back(box != nullptr ? "clip" : "noclip");
    }

    struct Line {
        std::vector<Point> points;
        Stroke stroke;
        bool clipped;
    };
    struct Framed {
        Box box;
        Stroke stroke;
    };
    struct Text {
        TextBox box;
        std::string text;
        Colour colour;
    };
    // The first text that says it, set to the given side of its box.
    const Text* FindText(const std::string& text, TextAlign across = TextAlign::Start) const {
        // The side is part of the search because both axes carry the labels 0, 30 and 60: the
        // minutes are set to the end of their box, the durations to its centre. The pointer leads
        // into texts, so it holds only until another text is added.
        for (const Text& t : texts) {
            if (t.text == text && t.box.across == across) {
                return &t;
            }
        }
        return nullptr;
    }
    std::vector<std::string> log;
    std::vector<Line> lines;
    std::vector<Framed> boxes;
    std::vector<Text> texts;
    Box clip;
    bool clipped = false;
    Colour font = 0;
};

const ChartFont kFont{15, [](std::string_view text) { return 7 * static_cast<int>(text.size()); }};

// Every duration with plasma times D / 10 and D / 4 (none at D = 100 for the fifth) and, when
// modelled, an effect-site time of 20 minutes: the longest time is 60, the minutes axis runs
// to 60 in steps of 10.
DecrementTable Table(bool effect) {
    DecrementTable table;
    table.effectModelled = effect;
    for (int d = kDecrementStepMinutes; d <= kDecrementLongestMinutes; d += kDecrementStepMinutes) {
        DecrementRow row;
        row.durationMinutes = d;
        row.plasmaHalf = d / 10.0;
        // The fifth's time stays empty at 100 minutes while the row itself remains, which gives
        // one curve a gap between drawn points. The step has to land on 100 exactly for the gap to
        // exist.
        if (d != 100) {
            row.plasmaFifth = d / 4.0;
        }
        if (effect) {
            row.effectHalf = 20;
        }
        table.rows.push_back(row);
    }
    return table;
}

TEST(DecrementChart, PlacesTheLabelsAtTheirGridLinesAndTicksAroundTheFrame) {
    ChartCalls calls;
    DrawDecrementChart(calls, Table(true), 700, 450, kFont);
    ASSERT_EQ(calls.boxes.size(), 1u);
    const Box frame = calls.boxes[0].box;
    EXPECT_EQ(calls.boxes[0].stroke.colour, kBlack);
    EXPECT_EQ(calls.boxes[0].stroke.width, 1);
    // Lines on pixel centres.
    EXPECT_EQ(frame.x - std::floor(frame.x), 0.5);
    EXPECT_EQ(frame.y - std::floor(frame.y), 0.5);
    // Takes off the half pixel that puts a line of width 1 on a pixel centre, leaving the
    // whole-pixel edge from which the expected positions are measured.
    const double left = frame.x - 0.5;
    const double bottom = frame.y - 0.5 + frame.height;
    EXPECT_GT(frame.width, 500);
    EXPECT_LT(left + frame.width, 700);
    // Below the frame there must be more than two text lines of room, as the duration labels and
    // the axis title both lie there.
    EXPECT_LT(bottom, 450 - 2 * kFont.lineHeight);

    for (int m = 0; m <= 60; m += 10) {
        SCOPED_TRACE(m);
        // Right-aligned beside its grid line, which lies on the centre of the pixel row of the
        // time.
        const ChartCalls::Text* label = calls.FindText(std::to_string(m), TextAlign::End);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->colour, kBlack);
        const double middle = label->box.y + label->box.height / 2;
        // Labels sit on whole pixel rows while the exact place of a time may fall between two, so
        // up to half a pixel of rounding is allowed. For 30 minutes the exact place is half the
        // frame's height above its bottom.
        EXPECT_NEAR(middle - 0.5, bottom - frame.height * m / 60.0, 0.5 + 1e-9);
        EXPECT_LT(label->box.x + label->box.width, left);
        // Its grid line, light grey across the frame, on the same row.
        bool grid = false;
        for (const ChartCalls::Line& line : calls.lines) {
            // Compared exactly, without a tolerance: the label and its grid line must come from
            // the same rounded row, and the line must run from one edge of the frame to the other.
            grid |= line.stroke.colour == kChartGrid && line.points.size() == 2 &&
                    line.points[0].fineY == middle && line.points[0].fineX == left + 0.5 &&
                    line.points[1].fineX == left + frame.width + 0.5;
        }
        EXPECT_TRUE(grid);
    }
    // The longest time is exactly 60, so the axis must end there and not add a further step.
    EXPECT_EQ(calls.FindText("70", TextAlign::End), nullptr);
    for (int d = 0; d <= 240; d += 30) {
        SCOPED_TRACE(d);
        const ChartCalls::Text* label = calls.FindText(std::to_string(d), TextAlign::Centre);
        ASSERT_NE(label, nullptr);
        // The durations span 0 to 240 across the frame, so 120 belongs at half its width, again
        // within the half pixel lost to rounding.
        EXPECT_NEAR(label->box.x + label->box.width / 2 - 0.5, left + frame.width * d / 240.0,
                    0.5 + 1e-9);
        EXPECT_GT(label->box.y, bottom);
    }
    const ChartCalls::Text* across =
        calls.FindText("Duration of the infusion D (min)", TextAlign::Centre);
    ASSERT_NE(across, nullptr);
    EXPECT_GT(across->box.y, bottom);
    EXPECT_FALSE(across->box.upwards);
    const ChartCalls::Text* up =
        calls.FindText("Minutes after the infusion stops", TextAlign::Centre);
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(up->box.upwards);
    EXPECT_LT(up->box.pivotX, left);
    // Upward text is placed by its pivot, so the pivot is checked and not the box's corner. It
    // lies at half the frame's height with no rounding to a pixel row.
    EXPECT_NEAR(up->box.pivotY, frame.y - 0.5 + frame.height / 2, 1e-9);
}

// A chart larger than it is laid out for grows its text and lines by the smaller of its two
// ratios; the lines stay a whole number of pixels wide and on whole pixels.
TEST(DecrementChart, ItsTextAndLinesGrowWithTheChart) {
    // The growth is 1 at 720 x 500 and does not fall below that, as 300 x 240 shows. At 2000 x
    // 1000 the ratios are about 2.78 and 2, so 2 is taken. Line widths round halves up: 1.4 gives
    // 1, 1.5 gives 2 and 2.5 gives 3.
    const struct {
        int width;
        int height;
        long double growth;
        int thin;
    } cases[] = {
        {720, 500, 1, 1},   {300, 240, 1, 1},     {1440, 1000, 2, 2},   {2000, 1000, 2, 2},
        {1440, 1400, 2, 2}, {1008, 700, 1.4L, 1}, {1080, 750, 1.5L, 2}, {1800, 1250, 2.5L, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const long double growth = DecrementChartGrowth(c.width, c.height);
        EXPECT_NEAR(static_cast<double>(growth), static_cast<double>(c.growth), 1e-12);
        EXPECT_EQ(DecrementChartLineWidth(growth), c.thin);

        ChartCalls calls;
        // The line width is handed in by the caller, as the font is. The font stays the same in
        // all these cases, so only the line widths differ with the growth.
        DrawDecrementChart(calls, Table(true), c.width, c.height, kFont, c.thin);
        ASSERT_EQ(calls.boxes.size(), 1u);
        EXPECT_EQ(calls.boxes[0].stroke.width, c.thin);
        // An odd width on pixel centres, an even one between pixels.
        const double offset = c.thin % 2 == 1 ? 0.5 : 0;
        EXPECT_EQ(calls.boxes[0].box.x - std::floor(calls.boxes[0].box.x), offset);
        int curves = 0;
        for (const ChartCalls::Line& line : calls.lines) {
            // Curves are twice as wide as the frame and grid lines. Legend samples are neither
            // clipped nor in the grid colour, so they pass through this loop unchecked.
            if (line.clipped) {
                ++curves;
                EXPECT_EQ(line.stroke.width, 2 * c.thin);
            } else if (line.stroke.colour == kChartGrid) {
                EXPECT_EQ(line.stroke.width, c.thin);
                EXPECT_EQ(line.points[0].fineY - std::floor(line.points[0].fineY), offset);
            }
        }
        // Makes sure the width check above really met the half, fifth and effect-site curves, and
        // did not pass for want of clipped lines.
        EXPECT_EQ(curves, 3);
    }
}

TEST(DecrementChart, DrawsEachCurveThroughItsTimesInItsColourBrokenWhereNoTime) {
    struct Case {
        bool effect;
        std::vector<Colour> colours;
        std::vector<LinePattern> patterns;
    };
    const Case cases[] = {
        {true,
         {kBlue, kBlue, kMaroon},
         {LinePattern::Solid, LinePattern::Dash, LinePattern::Solid}},
        {false, {kBlue, kBlue}, {LinePattern::Solid, LinePattern::Dash}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        const DecrementTable table = Table(c.effect);
        ChartCalls calls;
        DrawDecrementChart(calls, table, 700, 450, kFont);
        ASSERT_EQ(calls.boxes.size(), 1u);
        const Box frame = calls.boxes[0].box;
        const double left = frame.x - 0.5;
        const double bottom = frame.y - 0.5 + frame.height;
        // Points into calls.lines, which no longer grows once the chart is drawn. The order is the
        // order of drawing, and the colours, patterns and table columns below are matched to it.
        std::vector<const ChartCalls::Line*> curves;
        for (const ChartCalls::Line& line : calls.lines) {
            if (line.clipped) {
                curves.push_back(&line);
            }
        }
        // Must stop the test on a mismatch, because the loop below indexes the expected colours
        // and patterns by curve.
        ASSERT_EQ(curves.size(), c.colours.size());
        // The cut keeps the curves to the frame, with room for their round ends.
        EXPECT_LE(calls.clip.x, left);
        EXPECT_GE(calls.clip.x + calls.clip.width, left + frame.width);
        EXPECT_FALSE(calls.clipped) << "the cut ends after the curves";
        for (std::size_t s = 0; s < curves.size(); ++s) {
            SCOPED_TRACE(s);
            const ChartCalls::Line& curve = *curves[s];
            EXPECT_EQ(curve.stroke.colour, c.colours[s]);
            EXPECT_EQ(curve.stroke.pattern, c.patterns[s]);
            EXPECT_EQ(curve.stroke.width, 2);
            EXPECT_EQ(curve.stroke.ends, LineEnd::Round);
            // A curve has one point for each row, missing times included, so point r always
            // belongs to row r.
            ASSERT_EQ(curve.points.size(), table.rows.size());
            for (std::size_t r = 0; r < table.rows.size(); ++r) {
                const DecrementRow& row = table.rows[r];
                const std::optional<double> minutes = s == 0   ? row.plasmaHalf
                                                      : s == 1 ? row.plasmaFifth
                                                               : row.effectHalf;
                const Point& p = curve.points[r];
                if (!minutes) {
                    // A time not reached keeps its place in the list as a point with both
                    // coordinates NaN, which is where the curve breaks. There is no position to
                    // compare, so the row ends here.
                    EXPECT_TRUE(std::isnan(p.fineX) && std::isnan(p.fineY)) << row.durationMinutes;
                    continue;
                }
                EXPECT_NEAR(p.fineX, left + frame.width * row.durationMinutes / 240.0, 1e-9);
                // Curve points are not rounded to pixels, hence the tight tolerance. At 120
                // minutes the half-time is 12, so the point lies at half the frame's width and a
                // fifth of its height.
                EXPECT_NEAR(p.fineY, bottom - frame.height * *minutes / 60.0, 1e-9);
            }
        }
        // The legend above the frame: each curve's sample in its colour and pattern, flat-ended,
        // and its name in black to its right.
        const char* const names[] = {"context-sensitive half-time (min)", "plasma -80 % (min)",
                                     "effect -50 % (min)"};
        for (std::size_t s = 0; s < 3; ++s) {
            const ChartCalls::Text* name = calls.FindText(names[s]);
            // The name must be there exactly when its curve is: without an effect-site model the
            // third has to be missing. The skip that follows also keeps c.colours[s] within its
            // range.
            ASSERT_EQ(name != nullptr, s < c.colours.size()) << names[s];
            if (name == nullptr) {
                continue;
            }
            EXPECT_EQ(name->colour, kBlack);
            const double middle = name->box.y + name->box.height / 2;
            EXPECT_LT(middle, frame.y);
            int samples = 0;
            for (const ChartCalls::Line& line : calls.lines) {
                // Counts the unclipped, flat-ended lines level with the name and ending left of
                // it. The two plasma samples share a colour, so the pattern is needed to tell them
                // apart, and exactly one line may match.
                samples += !line.clipped && line.stroke.colour == c.colours[s] &&
                           line.stroke.pattern == c.patterns[s] &&
                           line.stroke.ends == LineEnd::Flat && line.points[0].fineY == middle &&
                           line.points[1].fineX < name->box.x;
            }
            EXPECT_EQ(samples, 1);
        }
    }
}

TEST(DecrementChart, TheLegendTakesARowForEachEntryThatDoesNotFitAndTheFrameStartsBelowIt) {
    struct Case {
        int width;
        int rows;
    };
    // The same three entries at three widths: all in one row at 1000 pixels, in two rows at 520,
    // and each in its own row at 400.
    for (const Case c : {Case{1000, 1}, Case{520, 2}, Case{400, 3}}) {
        SCOPED_TRACE(c.width);
        ChartCalls calls;
        DrawDecrementChart(calls, Table(true), c.width, 450, kFont);
        std::vector<double> rows;
        for (const char* name :
             {"context-sensitive half-time (min)", "plasma -80 % (min)", "effect -50 % (min)"}) {
            const ChartCalls::Text* text = calls.FindText(name);
            ASSERT_NE(text, nullptr);
            // Uses the 7 pixels a character of kFont to find where the name ends, which must not
            // be beyond the chart's right edge.
            EXPECT_LE(text->box.x + 7.0 * static_cast<double>(std::strlen(name)), c.width) << name;
            // The names are visited in legend order, so a new row is counted whenever the height
            // differs from that of the name before.
            if (rows.empty() || text->box.y != rows.back()) {
                rows.push_back(text->box.y);
            }
        }
        EXPECT_EQ(static_cast<int>(rows.size()), c.rows);
        ASSERT_EQ(calls.boxes.size(), 1u);
        // The frame must start more than 22.5 pixels below the top of the last legend row, so its
        // place depends on how many rows were needed.
        EXPECT_GT(calls.boxes[0].box.y, rows.back() + 1.5 * kFont.lineHeight);
    }
}

TEST(DecrementChart, DrawsNothingWhenTooSmallForItsPlotArea) {
    // One side is too small in each case while the other would do. The log must stay empty, so not
    // even a font colour may be set before the chart gives up.
    for (const auto& [width, height] : {std::pair{100, 450}, std::pair{700, 100}}) {
        ChartCalls calls;
        DrawDecrementChart(calls, Table(true), width, height, kFont);
        EXPECT_TRUE(calls.log.empty()) << width << " x " << height;
    }
}

TEST(DecrementChart, ARecordingReplaysTheSameCallsAndTheSafeColoursReplaceTheCurves) {
    const DecrementTable table = Table(true);
    ChartCalls direct;
    DrawDecrementChart(direct, table, 700, 450, kFont);
    Recording recording;
    DrawDecrementChart(recording, table, 700, 450, kFont);
    // Added after the chart so that replaying has to keep the two apart: this call must come out
    // last and leave the chart's own points as they were.
    recording.DrawPolyline({Point{1, 2}, Point{3, 4}}, kRed, 1, LinePattern::Dot);  // shares a list
    ChartCalls replayed;
    recording.Replay(replayed);
    // Reading or removing the last entry of an empty log would be undefined, so the test stops
    // here if nothing was replayed.
    ASSERT_FALSE(replayed.log.empty());
    EXPECT_EQ(replayed.log.back(), "polyline");
    replayed.log.pop_back();
    // With the extra polyline removed, the replay must match the direct drawing call for call and
    // in the same order, broken curve points included.
    EXPECT_EQ(replayed.log, direct.log);

    ChartCalls safe;
    SafeColourCanvas colourBlind(safe);
    // The recording is played through the colour-replacing canvas, which hands its calls on to
    // safe, so the chart is not drawn anew for other colours.
    recording.Replay(colourBlind);
    for (const ChartCalls::Line& line : safe.lines) {
        EXPECT_NE(line.stroke.colour, kBlue);
        EXPECT_NE(line.stroke.colour, kMaroon);
        if (line.stroke.colour == SafeColour(kBlue) || line.stroke.colour == SafeColour(kMaroon)) {
            // Lines in the replacement colours come out 3 wide, where the curves drawn directly
            // are 2.
            EXPECT_EQ(line.stroke.width, 3);
        }
    }
    ASSERT_EQ(safe.boxes.size(), 1u);
    // The frame is neither blue nor maroon, and its stroke must pass through with colour, width
    // and pattern unchanged.
    EXPECT_EQ(safe.boxes[0].stroke, direct.boxes[0].stroke);
}

}  // namespace
