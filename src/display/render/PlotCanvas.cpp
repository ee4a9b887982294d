#include "display/render/PlotCanvas.h"

#include <QFontDatabase>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace plot {

namespace {

// The font file of Debian's fonts-dejavu-core package.
constexpr const char* kPlotFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// 12 pixels, fully hinted, give 7-pixel characters: "2 * Cp50" ends where its "ss" starts 56
// pixels to the right, and the two-digit concentration labels end before the ticks at x = 35.
constexpr int kPlotFontPixels = 12;

}  // namespace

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

// Wide enough for the products of two int differences (each below 2^32) and a little more.
using Wide = __int128;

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

void TPlotCanvas::DrawLine(const Point& from, const Point& to, Colour colour, int width) {
    const int x1 = from.x;
    const int y1 = from.y;
    const int x2 = to.x;
    const int y2 = to.y;
    EndText();
    if (image_.isNull()) {
        return;
    }
    const int w = std::clamp(width, 1, 64);  // a pen of width 0 still draws one pixel
    const int lo = -(w / 2);                 // the stamp covers lo .. lo + w - 1
    const int pictureWidth = image_.width();
    const int pictureHeight = image_.height();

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

    // Bresenham's walk from the start to the end point. With i steps taken in x and j in y
    // its error term is (j + 1) dx - (i + 1) dy, and the longer axis steps at every turn: on
    // the n-th turn of a shallow line j = floor((2 n dy + dx) / (2 dx)), of a steep one
    // i = floor((2 n dx + dy) / (2 dy)). So the walk starts right at the first turn whose pen
    // square reaches into the picture and stops after the last one, whatever lies outside.
    const std::int64_t dx = std::abs(std::int64_t{x2} - x1);
    const std::int64_t dy = std::abs(std::int64_t{y2} - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    const std::int64_t turns = std::max(dx, dy);
    const std::int64_t lastTurn = w > 1 ? turns : turns - 1;  // a width-1 line leaves out its end
    if (lastTurn < 0) {
        return;
    }
    const bool shallow = dx >= dy;
    const std::int64_t major = shallow ? dx : dy;
    const std::int64_t minor = shallow ? dy : dx;
    // The steps taken along the shorter axis by the n-th turn.
    const auto minorSteps = [&](std::int64_t n) -> std::int64_t {
        if (major == 0) {
            return 0;  // a single point
        }
        return static_cast<std::int64_t>((2 * Wide{n} * minor + major) / (2 * Wide{major}));
    };
    // The turns whose coordinate along an axis, start + s * steps, lies in the span of pen
    // positions that reach into a picture of the given size: steps in [stepsFrom, stepsTo].
    const auto stepsInside = [&](std::int64_t start, int s, int size, std::int64_t& stepsFrom,
                                 std::int64_t& stepsTo) {
        const std::int64_t first = -(lo + w - 1);
        const std::int64_t last = size - 1 - lo;
        stepsFrom = s > 0 ? first - start : start - last;
        stepsTo = s > 0 ? last - start : start - first;
    };
    std::int64_t majorFrom = 0, majorTo = 0, minorFrom = 0, minorTo = 0;
    stepsInside(shallow ? x1 : y1, shallow ? sx : sy, shallow ? pictureWidth : pictureHeight,
                majorFrom, majorTo);
    stepsInside(shallow ? y1 : x1, shallow ? sy : sx, shallow ? pictureHeight : pictureWidth,
                minorFrom, minorTo);
    std::int64_t first = std::max<std::int64_t>(majorFrom, 0);
    std::int64_t last = std::min(majorTo, lastTurn);
    if (first > last || minorSteps(first) > minorTo || minorSteps(last) < minorFrom) {
        return;
    }
    // The steps along the shorter axis never fall as the turns go on, by at most one a turn.
    std::int64_t below = first;
    std::int64_t above = last;
    while (below < above) {  // the first turn at or past minorFrom
        const std::int64_t middle = below + (above - below) / 2;
        if (minorSteps(middle) >= minorFrom) {
            above = middle;
        } else {
            below = middle + 1;
        }
    }
    first = below;
    above = last;
    while (below < above) {  // the last turn at or before minorTo
        const std::int64_t middle = above - (above - below) / 2;
        if (minorSteps(middle) <= minorTo) {
            below = middle;
        } else {
            above = middle - 1;
        }
    }
    last = above;

    const std::int64_t i = shallow ? first : minorSteps(first);
    const std::int64_t j = shallow ? minorSteps(first) : first;
    std::int64_t x = x1 + sx * i;
    std::int64_t y = y1 + sy * j;
    std::int64_t err = static_cast<std::int64_t>((j + 1) * Wide{dx} - (i + 1) * Wide{dy});
    for (std::int64_t n = first; n <= last; ++n) {
        stamp(static_cast<int>(x), static_cast<int>(y));
        const std::int64_t e2 = 2 * err;
        if (e2 >= -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void TPlotCanvas::SetFontColour(Colour colour) {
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
