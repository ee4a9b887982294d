// The vector rendering of the plot against the exact picture of the same drawing: every text
// at its scaled place, the curves' colours where the exact picture has them, scaled; and the
// recording that the window redraws from gives the exact picture back pixel for pixel.
#include "display/render/VectorCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/Plot.h"
#include "display/SafeColours.h"
#include "display/render/PlotCanvas.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "support/TestSupport.h"

using namespace plot;

namespace {

// Keeps every text written, with its place.
class TextLog : public Canvas {
  public:
    using Canvas::DrawLine;
    void DrawLine(const Point&, const Point&, Colour, int) override {}
    void SetFontColour(Colour colour) override { colour_ = colour; }
    void TextOut(int x, int y, std::string_view text) override {
        texts.push_back({x, y, std::string(text), colour_});
    }
    struct Text {
        int x, y;
        std::string text;
        Colour colour;
    };
    std::vector<Text> texts;

  private:
    Colour colour_ = kBlack;
};

class VectorCanvasTest : public ProgramStateTest {
  protected:
    // A single dose on Marathe: every curve and every legend line.
    void SetUp() override {
        ProgramStateTest::SetUp();
        SetResultDisplay(&display);
        LoadDataSet(kMarathe);
        RunPreset(kSingleDosePreset);
        ASSERT_EQ(display.handed.size(), 1u);
        const PlotSettings settings{kMarathe, false, effect_on != 0};
        ASSERT_TRUE(settings.effectOn);
        DrawPlotAxes(drawing, kSingleDose, settings);
        DrawPlotCurves(drawing, *display.handed[0].table, settings);
        exact.NewPicture(kWidth, kHeight);
        drawing.Replay(exact);
    }
    // The vector rendering at a whole scale.
    QImage Vectors(int scale, bool safeColours = false) const {
        return Render(drawing, scale, safeColours);
    }
    static QImage Render(const Recording& calls, int scale, bool safeColours) {
        QImage image(kWidth * scale, kHeight * scale, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        DrawVectors(painter, QRectF(0, 0, kWidth * scale, kHeight * scale), calls, kHeight,
                    safeColours);
        return image;
    }

    Recording drawing;
    TPlotCanvas exact;
};

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The smallest rectangle holding every pixel of nearly the colour.
QRect InkBox(const QImage& image, QRgb colour, int tolerance, QRect within = {}) {
    within = within.isNull() ? image.rect() : within.intersected(image.rect());
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (Near(image.pixel(x, y), colour, tolerance)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// Whether a pixel within radius of (x, y) has nearly the colour.
bool ColourNear(const QImage& image, int x, int y, int radius, QRgb colour) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (image.rect().contains(p) && Near(image.pixel(p), colour, 40)) {
                return true;
            }
        }
    }
    return false;
}

// Whether the exact picture has nothing but the colour and white around (x, y): where two
// lines meet, which one is on top may differ by a pixel.
bool Alone(const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QRgb c = image.pixel(x + dx, y + dy);
            if (c != colour && c != kWhite) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(VectorCanvasTest, ReplayingTheRecordingGivesTheExactPicture) {
    TPlotCanvas direct;
    direct.NewPicture(kWidth, kHeight);
    const PlotSettings settings{kMarathe, false, true};
    DrawPlotAxes(direct, kSingleDose, settings);
    DrawPlotCurves(direct, *display.handed[0].table, settings);
    EXPECT_EQ(direct.Image(), exact.Image());
}

TEST_F(VectorCanvasTest, EveryTextStandsInItsCellScaledInItsColour) {
    TextLog log;
    drawing.Replay(log);
    ASSERT_GE(log.texts.size(), 28u);
    for (int scale : {2, 3}) {
        for (const TextLog::Text& t : log.texts) {
            SCOPED_TRACE(t.text + " at scale " + std::to_string(scale));
            // The text alone, in the exact picture and as vectors.
            Recording one;
            one.SetFontColour(t.colour);
            one.TextOut(t.x, t.y, t.text);
            TPlotCanvas alone;
            alone.NewPicture(kWidth, kHeight);
            one.Replay(alone);
            QImage image(kWidth * scale, kHeight * scale, QImage::Format_RGB32);
            QPainter painter(&image);
            DrawVectors(painter, QRectF(0, 0, kWidth * scale, kHeight * scale), one);
            painter.end();
            // Its ink, in its colour, spans the exact text's ink scaled, within a pixel of the
            // picture.
            const QRect exactInk =
                InkBox(alone.Image(), t.colour, 0, QRect(t.x - 2, t.y - 2, 8 * 80, 20));
            const QRect around(exactInk.topLeft() * scale - QPoint(8, 8) * scale,
                               exactInk.size() * scale + QSize(16, 16) * scale);
            const QRect vectorInk = InkBox(image, t.colour, 90, around);
            ASSERT_FALSE(exactInk.isEmpty());
            ASSERT_FALSE(vectorInk.isEmpty());
            EXPECT_NEAR(vectorInk.left(), exactInk.left() * scale, 1.5 * scale);
            EXPECT_NEAR(vectorInk.right() + 1, (exactInk.right() + 1) * scale, 1.5 * scale);
            EXPECT_NEAR(vectorInk.top(), exactInk.top() * scale, 1.5 * scale);
            EXPECT_NEAR(vectorInk.bottom() + 1, (exactInk.bottom() + 1) * scale, 1.5 * scale);
        }
    }
}

TEST_F(VectorCanvasTest, CurvesRunWhereTheExactPictureHasThemScaled) {
    // Every tenth column of the data area: each curve colour of the exact picture there is
    // found in the vector rendering at the scaled place, within the scaled pen.
    for (int scale : {2, 4}) {
        const QImage image = Vectors(scale);
        int checked = 0;
        for (int x = 45; x < 440; x += 10) {
            for (int y = 60; y < 222; ++y) {
                const QRgb c = exact.Image().pixel(x, y);
                if ((c != kBlue && c != kGreen && c != kMagenta && c != kMaroon) ||
                    !Alone(exact.Image(), x, y, c)) {
                    continue;
                }
                ++checked;
                EXPECT_TRUE(ColourNear(image, x * scale, y * scale, 2 * scale, c))
                    << "colour " << std::hex << c << " at " << std::dec << x << ", " << y
                    << " scale " << scale;
            }
        }
        EXPECT_GT(checked, 100);
    }
}

TEST_F(VectorCanvasTest, HugeAndNotANumberPointsAreCutNotDrawnWild) {
    Recording wild;
    const double inf = std::numeric_limits<double>::infinity();
    wild.DrawLine(Point{100, 100, 100, 100}, Point{100, -1 << 30, 100, -1e300}, kBlue, 2);
    wild.DrawLine(Point{200, 100, 200, 100}, Point{201, 0, 201, inf}, kRed, 2);
    wild.DrawLine(Point{300, 100, 300, 100},
                  Point{301, 0, 301, std::numeric_limits<double>::quiet_NaN()}, kRed, 2);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    DrawVectors(painter, QRectF(0, 0, kWidth, kHeight), wild);
    painter.end();
    EXPECT_TRUE(ColourNear(image, 100, 50, 1, kBlue));  // the huge line, cut, still drawn
    EXPECT_TRUE(Near(image.pixel(200, 50), kWhite, 0));
    EXPECT_TRUE(Near(image.pixel(300, 50), kWhite, 0));
}

}  // namespace

TEST_F(VectorCanvasTest, SafeColoursDrawEveryCurveAndReferenceLineInItsReplacementWider) {
    constexpr int scale = 4;
    const QImage image = Vectors(scale, true);
    int checked = 0;
    std::set<QRgb> found;
    for (int x = 45; x < 440; x += 10) {
        for (int y = 60; y < 222; ++y) {
            const QRgb c = exact.Image().pixel(x, y);
            if (c == kWhite || c == kBlack || !Alone(exact.Image(), x, y, c)) {
                continue;
            }
            ++checked;
            found.insert(c);
            EXPECT_TRUE(ColourNear(image, x * scale, y * scale, 2 * scale, SafeColour(c)))
                << "colour " << std::hex << c << " at " << std::dec << x << ", " << y;
            EXPECT_FALSE(ColourNear(image, x * scale, y * scale, 2 * scale, c))
                << "colour " << std::hex << c << " at " << std::dec << x << ", " << y;
        }
    }
    EXPECT_GT(checked, 100);
    // Each colour where it runs alone (deep, beside the effect site here, is met in the legend).
    EXPECT_EQ(found, (std::set<QRgb>{kBlue, kMagenta, kMaroon, kRed, kOlive}));

    // Every legend line and the reference lines, 2 pixels of the picture, are 3 wide in their
    // replacements; the plain rendering keeps colour and width.
    const QImage plain = Vectors(scale);
    const auto thickness = [](const QImage& im, int x, int y, QRgb colour) {
        int rows = 0;
        for (int dy = -4 * scale; dy <= 4 * scale; ++dy) {
            rows += Near(im.pixel(x, y + dy), colour, 10) ? 1 : 0;
        }
        return rows;
    };
    const struct {
        int x, y;
        QRgb colour;
    } lines[] = {{70, 320, kBlue}, {70, 340, kGreen},  {70, 360, kMaroon}, {270, 360, kMagenta},
                 {270, 320, kRed}, {270, 340, kOlive}, {435, 164, kRed},   {435, 207, kOlive}};
    for (const auto& line : lines) {
        SCOPED_TRACE(std::to_string(line.x) + ", " + std::to_string(line.y));
        EXPECT_EQ(thickness(plain, line.x * scale, line.y * scale, line.colour), 2 * scale);
        EXPECT_EQ(thickness(image, line.x * scale, line.y * scale, SafeColour(line.colour)),
                  3 * scale);
    }

    // The drawing keeps the plot's colours: the exact picture drawn from it again is as it was.
    TPlotCanvas again;
    again.NewPicture(kWidth, kHeight);
    drawing.Replay(again);
    EXPECT_EQ(again.Image(), exact.Image());
}

TEST_F(VectorCanvasTest, SafeColoursKeepAHeldRunsDashesWhereTheyWere) {
    constexpr int scale = 2;
    for (LinePattern pattern : {LinePattern::Dash, LinePattern::Dot, LinePattern::DashDot}) {
        Recording held;
        held.DrawPolyline({Point{40, 100}, Point{240, 100, 240, 100.0}, Point{440, 100}}, kBlue, 1,
                          pattern);
        const QImage plain = Render(held, scale, false);
        const QImage safe = Render(held, scale, true);
        // Along a row both lines cover, the inked stretches match but for antialiased ends;
        // the line of odd width lies half a pixel of the picture further right and down, as
        // the exact picture draws it.
        int inked = 0;
        int differing = 0;
        for (int x = 40 * scale; x < 440 * scale; ++x) {
            const bool a = !Near(plain.pixel(x, 100 * scale), kWhite, 100);
            const bool b = !Near(safe.pixel(x - scale / 2, 100 * scale), kWhite, 100);
            inked += a ? 1 : 0;
            differing += a != b ? 1 : 0;
        }
        SCOPED_TRACE(static_cast<int>(pattern));
        EXPECT_GT(inked, 40 * scale);
        EXPECT_LT(inked, 360 * scale);  // a pattern, not a solid line
        EXPECT_LT(differing, inked / 10);
    }
}

namespace {

struct DashCase {
    const char* what;
    LinePattern pattern;
    QPolygonF line;
    std::vector<QLineF> dashes;
    QPolygonF turns = {};
};

TEST(DashesOfTest, CutsEachPatternWhereItsDashesAndGapsFall) {
    const std::vector<DashCase> cases = {
        {"dash 12, gap 8",
         LinePattern::Dash,
         {QPointF(0, 0), QPointF(50, 0)},
         {{0, 0, 12, 0}, {20, 0, 32, 0}, {40, 0, 50, 0}}},
        {"dot 3, gap 6",
         LinePattern::Dot,
         {QPointF(0, 0), QPointF(20, 0)},
         {{0, 0, 3, 0}, {9, 0, 12, 0}, {18, 0, 20, 0}}},
        {"dash 12, gap 6, dot 3, gap 6",
         LinePattern::DashDot,
         {QPointF(0, 0), QPointF(0, 45)},
         {{0, 0, 0, 12}, {0, 18, 0, 21}, {0, 27, 0, 39}}},
        {"the pattern runs on over the points, a dash over one in a piece each side",
         LinePattern::Dash,
         {QPointF(0, 0), QPointF(5, 0), QPointF(10, 0), QPointF(15, 0), QPointF(15, 20)},
         {{0, 0, 5, 0}, {5, 0, 10, 0}, {10, 0, 12, 0}, {15, 5, 15, 17}}},
        {"a dash turning a corner",
         LinePattern::Dash,
         {QPointF(0, 0), QPointF(8, 0), QPointF(8, 30)},
         {{0, 0, 8, 0}, {8, 0, 8, 4}, {8, 12, 8, 24}},
         {QPointF(8, 0)}},
        {"along a slope",
         LinePattern::Dot,
         {QPointF(0, 0), QPointF(6, 8)},
         {{0, 0, 1.8, 2.4}, {5.4, 7.2, 6, 8}}},
        {"solid",
         LinePattern::Solid,
         {QPointF(0, 0), QPointF(5, 0), QPointF(5, 5)},
         {{0, 0, 5, 0}, {5, 0, 5, 5}}},
    };
    for (const DashCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<QLineF>& expected = c.dashes;
        const Dashes cut = DashesOf(c.line, c.pattern);
        EXPECT_EQ(cut.turns, c.turns);
        const std::vector<QLineF>& dashes = cut.lines;
        ASSERT_EQ(dashes.size(), expected.size());
        for (std::size_t i = 0; i < dashes.size(); ++i) {
            EXPECT_NEAR(dashes[i].x1(), expected[i].x1(), 1e-9) << i;
            EXPECT_NEAR(dashes[i].y1(), expected[i].y1(), 1e-9) << i;
            EXPECT_NEAR(dashes[i].x2(), expected[i].x2(), 1e-9) << i;
            EXPECT_NEAR(dashes[i].y2(), expected[i].y2(), 1e-9) << i;
        }
    }
}

// A held run's kind of curve over the data area: a steep rise, a peak and a long fall, broken
// where a point is not a number; and its rates' steps in the strip, turning at right angles.
std::vector<std::vector<Point>> HeldLines() {
    std::vector<Point> points;
    for (int j = 0; j <= 400; ++j) {
        const double t = j / 40.0;
        double y = 210 - 150 * (std::exp(-0.4 * t) - std::exp(-3 * t)) / 0.6;
        if (j == 300) {
            y = std::numeric_limits<double>::quiet_NaN();
        }
        points.push_back(Point{41 + j, RoundPixel(std::isnan(y) ? 0 : y), 41.0 + j, y});
    }
    const std::vector<Point> steps = {Point{40, 300},  Point{45, 300},  Point{45, 290},
                                      Point{110, 290}, Point{110, 320}, Point{153, 320},
                                      Point{153, 250}, Point{440, 250}};
    return {points, steps};
}

// The ink of an image: how far each pixel is from white, summed over its channels.
long InkOf(const QImage& image) {
    long ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            ink += 3 * 255 - qRed(c) - qGreen(c) - qBlue(c);
        }
    }
    return ink;
}

long DifferenceOf(const QImage& a, const QImage& b) {
    long difference = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            difference += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                          std::abs(qBlue(p) - qBlue(q));
        }
    }
    return difference;
}

TEST(DashesOfTest, DrawnDashesLookAsThePaintersOwnDashing) {
    const std::vector<std::vector<Point>> lines = HeldLines();
    for (LinePattern pattern : {LinePattern::Dash, LinePattern::Dot, LinePattern::DashDot}) {
        for (int width : {1, 2}) {
            for (double scale : {1.0, 2.5, 3.2}) {
                SCOPED_TRACE(::testing::Message() << "pattern " << static_cast<int>(pattern)
                                                  << " width " << width << " scale " << scale);
                const QSize size(static_cast<int>(kWidth * scale),
                                 static_cast<int>(kHeight * scale));
                QImage drawn(size, QImage::Format_RGB32);
                drawn.fill(Qt::white);
                {
                    QPainter painter(&drawn);
                    VectorCanvas canvas(painter, QRectF(QPointF(0, 0), size));
                    for (const std::vector<Point>& line : lines) {
                        canvas.DrawPolyline(line, kBlue, width, pattern);
                    }
                }
                // The painter's own dashing of the same polylines: the pattern in pen widths.
                QImage dashed(size, QImage::Format_RGB32);
                dashed.fill(Qt::white);
                {
                    QPainter painter(&dashed);
                    painter.setRenderHint(QPainter::Antialiasing, true);
                    painter.scale(scale, scale);
                    QPen pen(QColor::fromRgb(kBlue), width, Qt::SolidLine, Qt::FlatCap,
                             Qt::RoundJoin);
                    const double w = width;
                    switch (pattern) {
                        case LinePattern::Dash:
                            pen.setDashPattern({12 / w, 8 / w});
                            break;
                        case LinePattern::Dot:
                            pen.setDashPattern({3 / w, 6 / w});
                            break;
                        default:
                            pen.setDashPattern({12 / w, 6 / w, 3 / w, 6 / w});
                            break;
                    }
                    painter.setPen(pen);
                    const double offset = width % 2 == 1 ? 0.5 : 0.0;
                    for (const std::vector<Point>& line : lines) {
                        QPolygonF piece;
                        for (const Point& p : line) {
                            if (std::isnan(p.fineY)) {
                                painter.drawPolyline(piece);
                                piece.clear();
                            } else {
                                piece << QPointF(p.fineX + offset, p.fineY + offset);
                            }
                        }
                        painter.drawPolyline(piece);
                    }
                }
                const long ink = InkOf(dashed);
                ASSERT_GT(ink, 0);
                if (width * scale <= 1) {
                    // A pen of one screen pixel: the painter counts its own pattern in whole
                    // pixels across or down, not along the line, so only as much ink is drawn.
                    const double ratio =
                        static_cast<double>(InkOf(drawn)) / static_cast<double>(ink);
                    EXPECT_GT(ratio, 0.85);
                    EXPECT_LT(ratio, 1.15);
                } else {
                    EXPECT_LT(
                        static_cast<double>(DifferenceOf(drawn, dashed)) / static_cast<double>(ink),
                        0.1);
                }
            }
        }
    }
}

TEST(DashCacheTest, GivesTheDashesOfTheLineAsItIsNow) {
    DashCache cache;
    std::vector<Point> line = {Point{0, 0}, Point{50, 0}};
    const Dashes first = cache.DashesOf(line, 0.5, LinePattern::Dash);
    EXPECT_EQ(first, DashesOf({QPointF(0.5, 0.5), QPointF(50.5, 0.5)}, LinePattern::Dash));
    cache.KeepOnlyUsed();
    // The same line again at the next drawing, then changed by a point, then in another
    // pattern and at another offset: each its own dashes.
    EXPECT_EQ(cache.DashesOf(line, 0.5, LinePattern::Dash), first);
    line[1] = Point{30, 0};
    EXPECT_EQ(cache.DashesOf(line, 0.5, LinePattern::Dash),
              DashesOf({QPointF(0.5, 0.5), QPointF(30.5, 0.5)}, LinePattern::Dash));
    EXPECT_EQ(cache.DashesOf(line, 0.5, LinePattern::Dot),
              DashesOf({QPointF(0.5, 0.5), QPointF(30.5, 0.5)}, LinePattern::Dot));
    EXPECT_EQ(cache.DashesOf(line, 0, LinePattern::Dot),
              DashesOf({QPointF(0, 0), QPointF(30, 0)}, LinePattern::Dot));
    // A point that is not a number breaks the line, the pattern starting again after it.
    const std::vector<Point> broken = {Point{0, 0}, Point{15, 0},
                                       Point{0, 0, std::numeric_limits<double>::quiet_NaN(), 0},
                                       Point{20, 0}, Point{35, 0}};
    EXPECT_EQ(cache.DashesOf(broken, 0, LinePattern::Dash),
              (Dashes{{{0, 0, 12, 0}, {20, 0, 32, 0}}, {}}));
}

}  // namespace
