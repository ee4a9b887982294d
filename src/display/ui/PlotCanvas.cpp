#include "display/ui/PlotCanvas.h"

#include <QFontDatabase>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plot {

namespace {

// The font file of Debian's fonts-dejavu-core package.
constexpr const char* kPlotFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// 12 pixels, fully hinted, give 7-pixel characters: "2 * Cp50" ends where its "ss" starts 56
// pixels to the right, and the two-digit concentration labels end before the ticks at x = 35.
constexpr int kPlotFontPixels = 12;

// Far enough outside any picture to be clipped, small enough to leave room for arithmetic.
constexpr long double kFarAway = 1 << 30;

}  // namespace

int RoundPixel(long double value) {
    if (!(value < kFarAway)) {
        return value > 0 ? static_cast<int>(kFarAway) : -static_cast<int>(kFarAway);  // NaN too
    }
    if (value < -kFarAway) {
        return -static_cast<int>(kFarAway);
    }
    // The hardware's rounding in the default mode, to nearest with halves to even.
    return static_cast<int>(std::lrintl(value));
}

long double Log10(long double x) {
    return std::log(x) / std::log(10.0L);
}

const QFont& PlotFont() {
    // Made once and kept to the very end: a font must not outlive the application's font
    // database, which goes before the program's static objects.
    static const QFont* const font = [] {
        QString family;
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(kPlotFontFile));
        if (id >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) {
                family = families.first();
            }
        }
        QFont chosen =
            family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(family);
        chosen.setPixelSize(kPlotFontPixels);
        chosen.setWeight(QFont::Normal);
        chosen.setStyle(QFont::StyleNormal);
        // Whole pixels in the font colour only, as the picture's other drawing.
        chosen.setStyleStrategy(QFont::NoAntialias);
        chosen.setHintingPreference(QFont::PreferFullHinting);
        chosen.setKerning(false);
        return new QFont(chosen);
    }();
    return *font;
}

}  // namespace plot

using namespace plot;

namespace {

// Cuts the segment to the rectangle [xmin, xmax] x [ymin, ymax] (Liang-Barsky); false when
// nothing of it lies inside.
bool ClipSegment(long double& x1, long double& y1, long double& x2, long double& y2,
                 long double xmin, long double xmax, long double ymin, long double ymax) {
    const long double dx = x2 - x1;
    const long double dy = y2 - y1;
    long double t0 = 0;
    long double t1 = 1;
    auto edge = [&](long double p, long double q) {
        if (p == 0) {
            return q >= 0;
        }
        const long double r = q / p;
        if (p < 0) {
            if (r > t1) {
                return false;
            }
            t0 = std::max(t0, r);
        } else {
            if (r < t0) {
                return false;
            }
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!edge(-dx, x1 - xmin) || !edge(dx, xmax - x1) || !edge(-dy, y1 - ymin) ||
        !edge(dy, ymax - y1)) {
        return false;
    }
    const long double sx = x1;
    const long double sy = y1;
    x1 = sx + t0 * dx;
    y1 = sy + t0 * dy;
    x2 = sx + t1 * dx;
    y2 = sy + t1 * dy;
    return true;
}

}  // namespace

TPlotCanvas::TPlotCanvas() = default;

TPlotCanvas::~TPlotCanvas() {
    EndText();
}

void TPlotCanvas::NewPicture(int width, int height) {
    EndText();
    image_ = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image_.fill(kWhite);
    fontColour_ = kBlack;
}

void TPlotCanvas::DrawLine(int x1, int y1, int x2, int y2, QRgb colour, int width) {
    EndText();
    if (image_.isNull()) {
        return;
    }
    const int w = std::clamp(width, 1, 64);  // a pen of width 0 still draws one pixel
    const int lo = -(w / 2);                 // the stamp covers lo .. lo + w - 1
    const int pictureWidth = image_.width();
    const int pictureHeight = image_.height();

    // Far-away ends are cut back to a margin around the picture, wide enough that the pen
    // squares stamped there lie wholly outside it, so that the walk below stays short.
    const int margin = w + 2;
    const auto outside = [&](int x, int y) {
        return x < -margin || x > pictureWidth - 1 + margin || y < -margin ||
               y > pictureHeight - 1 + margin;
    };
    bool includeEnd = w > 1;
    if (outside(x1, y1) || outside(x2, y2)) {
        long double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
        if (!ClipSegment(fx1, fy1, fx2, fy2, -margin, pictureWidth - 1 + margin, -margin,
                         pictureHeight - 1 + margin)) {
            return;
        }
        if (outside(x2, y2)) {
            includeEnd = true;  // the cut end lies outside the picture anyway
        }
        x1 = RoundPixel(fx1);
        y1 = RoundPixel(fy1);
        x2 = RoundPixel(fx2);
        y2 = RoundPixel(fy2);
    }

    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const auto stamp = [&](int x, int y) {
        for (int dy = lo; dy < lo + w; ++dy) {
            const int py = y + dy;
            if (py < 0 || py >= pictureHeight) {
                continue;
            }
            auto* row = reinterpret_cast<QRgb*>(bits + py * stride);
            for (int dx = lo; dx < lo + w; ++dx) {
                const int px = x + dx;
                if (px >= 0 && px < pictureWidth) {
                    row[px] = colour;
                }
            }
        }
    };

    // Bresenham's walk from the start to the end point.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        const bool atEnd = x == x2 && y == y2;
        if (atEnd) {
            if (includeEnd) {
                stamp(x, y);
            }
            break;
        }
        stamp(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void TPlotCanvas::SetFontColour(QRgb colour) {
    fontColour_ = colour;
}

void TPlotCanvas::TextOut(int x, int y, std::string_view text) {
    if (image_.isNull() || text.empty()) {
        return;
    }
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setFont(PlotFont());
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
    }
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics = painter_->fontMetrics();
    // The text's cell is filled with the white brush first, then the characters drawn on it.
    painter_->fillRect(x, y, metrics.horizontalAdvance(shown), metrics.height(), QColor(kWhite));
    painter_->setPen(QColor(fontColour_));
    painter_->drawText(x, y + metrics.ascent(), shown);
}

const QImage& TPlotCanvas::Image() const {
    EndText();
    return image_;
}

void TPlotCanvas::EndText() const {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}
