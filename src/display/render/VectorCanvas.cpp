#include "display/render/VectorCanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <cmath>

#include "display/SafeColours.h"
#include "display/render/PlotCanvas.h"

namespace {

// Lines are cut to this box around the picture before they are drawn, so that the painter
// never meets the huge or infinite coordinates a run may produce.
constexpr double kReach = 4 * plot::kWidth;

// Cuts the segment to [-kReach, kReach] in both directions (Liang-Barsky); false when nothing
// of it is left or it is not a number.
bool CutToReach(double& x1, double& y1, double& x2, double& y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        return false;
    }
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 + kReach, kReach - x1, y1 + kReach, kReach - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = x1 + t0 * dx;
    y1 = y1 + t0 * dy;
    return true;
}

// The plot's font for drawing at any scale: the same face, smooth and unhinted.
QFont VectorFont() {
    QFont font = plot::PlotFont();
    // No ligatures: a PDF's text then reads and searches letter by letter.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

VectorCanvas::VectorCanvas(QPainter& painter, const QRectF& target, double pictureHeight)
    : painter_(painter),
      pictureHeight_(pictureHeight),
      fontColour_(QColor::fromRgb(plot::kBlack)),
      font_(VectorFont()) {
    painter_.save();
    painter_.translate(target.topLeft());
    painter_.scale(target.width() / plot::kWidth, target.height() / pictureHeight_);
    painter_.setClipRect(QRectF(0, 0, plot::kWidth, pictureHeight_), Qt::IntersectClip);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

VectorCanvas::~VectorCanvas() {
    painter_.restore();
}

void VectorCanvas::Clear() {
    painter_.fillRect(QRectF(0, 0, plot::kWidth, pictureHeight_), QColor::fromRgb(plot::kWhite));
}

void VectorCanvas::DrawLine(const plot::Point& from, const plot::Point& to, plot::Colour colour,
                            int width) {
    const int w = std::clamp(width, 1, 64);
    // The exact picture's pen covers the pixel right of and below a point for odd widths and
    // is centred on the point's corner for even ones.
    const double offset = w % 2 == 1 ? 0.5 : 0.0;
    double x1 = from.fineX + offset;
    double y1 = from.fineY + offset;
    double x2 = to.fineX + offset;
    double y2 = to.fineY + offset;
    if (!CutToReach(x1, y1, x2, y2)) {
        return;
    }
    painter_.setPen(Pen(colour, w));
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

QPen VectorCanvas::Pen(plot::Colour colour, int width) const {
    QPen pen(QColor::fromRgb(colour));
    pen.setWidthF(width);
    pen.setCapStyle(width > 1 ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void VectorCanvas::DrawPolyline(const std::vector<plot::Point>& points, plot::Colour colour,
                                int width, plot::LinePattern pattern) {
    const int w = std::clamp(width, 1, 64);
    const double offset = w % 2 == 1 ? 0.5 : 0.0;
    QPen pen = Pen(colour, w);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // Dashes and gaps in pen widths, long enough to tell apart at a glance.
    switch (pattern) {
        case plot::LinePattern::Solid:
            break;
        case plot::LinePattern::Dash:
            pen.setDashPattern({6.0 / w * 2, 4.0 / w * 2});
            break;
        case plot::LinePattern::Dot:
            pen.setDashPattern({1.5 / w * 2, 3.0 / w * 2});
            break;
        case plot::LinePattern::DashDot:
            pen.setDashPattern({6.0 / w * 2, 3.0 / w * 2, 1.5 / w * 2, 3.0 / w * 2});
            break;
    }
    painter_.setPen(pen);
    // A point that is not a number breaks the line; far points are held at the reach.
    QPolygonF line;
    const auto flush = [&] {
        if (line.size() > 1) {
            painter_.drawPolyline(line);
        }
        line.clear();
    };
    for (const plot::Point& p : points) {
        if (std::isnan(p.fineX) || std::isnan(p.fineY)) {
            flush();
            continue;
        }
        line << QPointF(std::clamp(p.fineX + offset, -kReach, kReach),
                        std::clamp(p.fineY + offset, -kReach, kReach));
    }
    flush();
}

void VectorCanvas::SetFontColour(plot::Colour colour) {
    fontColour_ = QColor::fromRgb(colour);
}

void VectorCanvas::TextOut(int x, int y, std::string_view text) {
    if (text.empty()) {
        return;
    }
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // The cell the text takes in the exact picture, and its baseline there.
    const QFontMetricsF exact(plot::PlotFont());
    const double width = exact.horizontalAdvance(shown);
    painter_.fillRect(QRectF(x, y, width, exact.height()), QColor::fromRgb(plot::kWhite));
    const QFontMetricsF smooth(font_);
    const double natural = smooth.horizontalAdvance(shown);
    painter_.save();
    painter_.translate(x, y + exact.ascent());
    if (natural > 0) {
        painter_.scale(width / natural, 1.0);
    }
    painter_.setFont(font_);
    painter_.setPen(fontColour_);
    painter_.drawText(QPointF(0, 0), shown);
    painter_.restore();
}

void DrawVectors(QPainter& painter, const QRectF& target, const plot::Recording& drawing,
                 double pictureHeight, bool safeColours) {
    VectorCanvas canvas(painter, target, pictureHeight);
    canvas.Clear();
    if (safeColours) {
        plot::SafeColourCanvas safe(canvas);
        drawing.Replay(safe);
    } else {
        drawing.Replay(canvas);
    }
}
