#include "display/render/VectorCanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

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

// The pieces of a polyline as drawn: the points moved by the offset, broken where one is not
// a number, far points held at the reach.
std::vector<QPolygonF> PiecesOf(const std::vector<plot::Point>& points, double offset) {
    std::vector<QPolygonF> pieces(1);
    for (const plot::Point& p : points) {
        if (std::isnan(p.fineX) || std::isnan(p.fineY)) {
            if (!pieces.back().isEmpty()) {
                pieces.emplace_back();
            }
            continue;
        }
        pieces.back() << QPointF(std::clamp(p.fineX + offset, -kReach, kReach),
                                 std::clamp(p.fineY + offset, -kReach, kReach));
    }
    return pieces;
}

// The lengths of a pattern, on and off in turn, in the picture's pixels.
std::span<const double> PatternLengths(plot::LinePattern pattern) {
    static constexpr std::array<double, 2> dash = {12, 8};
    static constexpr std::array<double, 2> dot = {3, 6};
    static constexpr std::array<double, 4> dashDot = {12, 6, 3, 6};
    switch (pattern) {
        case plot::LinePattern::Solid:
            break;
        case plot::LinePattern::Dash:
            return dash;
        case plot::LinePattern::Dot:
            return dot;
        case plot::LinePattern::DashDot:
            return dashDot;
    }
    return {};
}

Dashes CutLine(const std::vector<plot::Point>& points, double offset, plot::LinePattern pattern) {
    Dashes dashes;
    for (const QPolygonF& piece : PiecesOf(points, offset)) {
        const Dashes cut = DashesOf(piece, pattern);
        dashes.lines.insert(dashes.lines.end(), cut.lines.begin(), cut.lines.end());
        dashes.turns << cut.turns;
    }
    return dashes;
}

// A turn wider than this draws a round join.
const double kStraightEnough = std::cos(15 * std::numbers::pi / 180);

}  // namespace

Dashes DashesOf(const QPolygonF& line, plot::LinePattern pattern) {
    Dashes dashes;
    const std::span<const double> lengths = PatternLengths(pattern);
    if (lengths.empty()) {
        for (qsizetype i = 1; i < line.size(); ++i) {
            dashes.lines.emplace_back(line[i - 1], line[i]);
        }
        return dashes;
    }
    std::size_t element = 0;   // even elements are dashes, odd ones gaps
    double left = lengths[0];  // of the element, along the line
    QPointF heading;           // of the last segment, a unit vector
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF from = line[i - 1];
        const QPointF to = line[i];
        const long double length = std::hypot(static_cast<long double>(to.x() - from.x()),
                                              static_cast<long double>(to.y() - from.y()));
        if (length == 0) {
            continue;
        }
        const QPointF unit = (to - from) / static_cast<double>(length);
        const bool dashOverPoint = element % 2 == 0 && left > 0 && left < lengths[element];
        if (dashOverPoint && QPointF::dotProduct(heading, unit) < kStraightEnough) {
            dashes.turns << from;
        }
        heading = unit;
        // Where the element under way began on this segment.
        QPointF start = from;
        long double done = 0;
        while (length - done > left) {
            done += left;
            const QPointF at = from + (to - from) * static_cast<double>(done / length);
            if (element % 2 == 0 && at != start) {
                dashes.lines.emplace_back(start, at);
            }
            start = at;
            element = (element + 1) % lengths.size();
            left = lengths[element];
        }
        left -= static_cast<double>(length - done);
        if (element % 2 == 0 && to != start) {
            dashes.lines.emplace_back(start, to);
        }
    }
    return dashes;
}

const Dashes& DashCache::DashesOf(const std::vector<plot::Point>& points, double offset,
                                  plot::LinePattern pattern) {
    for (Entry& entry : entries_) {
        if (entry.pattern == pattern && entry.offset == offset && entry.points == points) {
            entry.used = true;
            return entry.dashes;
        }
    }
    entries_.push_back({points, offset, pattern, CutLine(points, offset, pattern), true});
    return entries_.back().dashes;
}

void DashCache::KeepOnlyUsed() {
    std::erase_if(entries_, [](const Entry& entry) { return !entry.used; });
    for (Entry& entry : entries_) {
        entry.used = false;
    }
}

VectorCanvas::VectorCanvas(QPainter& painter, const QRectF& target, double pictureHeight,
                           DashCache* dashes)
    : painter_(painter),
      pictureHeight_(pictureHeight),
      dashes_(dashes),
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
    if (pattern != plot::LinePattern::Solid) {
        // The painter draws plain segments of a solid pen in one call far faster than it
        // dashes a line itself.
        const Dashes cut = dashes_ != nullptr ? Dashes() : CutLine(points, offset, pattern);
        const Dashes& dashes =
            dashes_ != nullptr ? dashes_->DashesOf(points, offset, pattern) : cut;
        painter_.setPen(pen);
        painter_.drawLines(dashes.lines.data(), static_cast<int>(dashes.lines.size()));
        if (!dashes.turns.isEmpty()) {
            pen.setCapStyle(Qt::RoundCap);
            painter_.setPen(pen);
            painter_.drawPoints(dashes.turns);
        }
        return;
    }
    painter_.setPen(pen);
    // A point that is not a number breaks the line; far points are held at the reach.
    for (const QPolygonF& piece : PiecesOf(points, offset)) {
        if (piece.size() > 1) {
            painter_.drawPolyline(piece);
        }
    }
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
