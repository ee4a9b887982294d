// The vector rendering of the plot against the exact picture of the same drawing: every text
// at its scaled place, the curves' colours where the exact picture has them, scaled; and the
// recording that the window redraws from gives the exact picture back pixel for pixel.
#include "display/render/VectorCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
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
