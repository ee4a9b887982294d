// A chart's calls on a painter: a text reading upwards stands in a tall narrow place, one set
// to the end of its box ends there, a cut keeps a stroke inside its box, and each pattern and
// end is the painter's own.
#include "display/render/ChartCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>

#include "support/TestSupport.h"

using namespace plot;

namespace {

// The smallest rectangle holding every pixel that is not white.
QRect Inked(const QImage& image) {
    QRect inked;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                inked |= QRect(x, y, 1, 1);
            }
        }
    }
    return inked;
}

template <typename Draw>
QImage Drawn(Draw draw) {
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    ChartCanvas canvas(painter);
    draw(canvas);
    painter.end();
    return image;
}

class ChartCanvasTest : public ProgramStateTest {};

TEST_F(ChartCanvasTest, TextsStandInTheirBoxesUprightOrReadingUpwards) {
    const QRect upright = Inked(Drawn([](Canvas& c) {
        c.TextIn({20, 100, 260, 20, TextAlign::End, TextAlign::Centre}, "Minutes after");
    }));
    ASSERT_FALSE(upright.isEmpty());
    EXPECT_GT(upright.width(), 2 * upright.height());
    EXPECT_LE(upright.right(), 280);
    EXPECT_GT(upright.left(), 150) << "set to the end of its box";
    EXPECT_GE(upright.top(), 100);
    EXPECT_LE(upright.bottom(), 120);

    const QRect upwards = Inked(Drawn([](Canvas& c) {
        c.TextIn({-100, 0, 200, 20, TextAlign::Centre, TextAlign::Centre, true, 10, 150},
                 "Minutes after");
    }));
    ASSERT_FALSE(upwards.isEmpty());
    EXPECT_GT(upwards.height(), 2 * upwards.width());
    EXPECT_GE(upwards.left(), 10);
    EXPECT_LE(upwards.right(), 30);
    EXPECT_NEAR(upwards.center().y(), 150, 3) << "centred on the pivot";
}

TEST_F(ChartCanvasTest, ACutKeepsStrokesInsideItsBoxUntilItEnds) {
    const Box box{100, 100, 50, 50};
    const QImage image = Drawn([&](Canvas& c) {
        c.ClipTo(&box);
        c.StrokeLines({FinePoint(0, 125), FinePoint(300, 125)},
                      {kBlue, 2, LinePattern::Solid, LineEnd::Round});
        c.ClipTo(nullptr);
        c.StrokeLines({FinePoint(0, 250.5), FinePoint(300, 250.5)}, {kMaroon, 1});
    });
    const QRect cut = Inked(image.copy(0, 0, 300, 200));
    EXPECT_EQ(cut, QRect(100, 124, 50, 2));
    EXPECT_EQ(image.pixel(5, 250), qRgb(128, 0, 0));
    EXPECT_EQ(image.pixel(295, 250), qRgb(128, 0, 0));
}

TEST_F(ChartCanvasTest, EndsAndPatternsAreThePaintersOwn) {
    // Square and round ends reach half the width beyond the end point, flat ones do not; a
    // dashed line leaves gaps.
    struct Case {
        LineEnd ends;
        LinePattern pattern;
        int right;  // the last inked column
        bool gaps;
    };
    const Case cases[] = {
        {LineEnd::Flat, LinePattern::Solid, 199, false},
        {LineEnd::Square, LinePattern::Solid, 201, false},
        {LineEnd::Round, LinePattern::Solid, 201, false},
        {LineEnd::Flat, LinePattern::Dash, 199, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ends));
        const QImage image = Drawn([&](Canvas& canvas) {
            canvas.StrokeLines({FinePoint(100, 50), FinePoint(200, 50)},
                               {kBlack, 4, c.pattern, c.ends});
        });
        const QRect inked = Inked(image);
        EXPECT_EQ(inked.right(), c.right);
        int gaps = 0;
        for (int x = 101; x < 199; ++x) {
            gaps += image.pixel(x, 50) == qRgb(255, 255, 255) ? 1 : 0;
        }
        EXPECT_EQ(gaps > 0, c.gaps);
    }
}

}  // namespace
