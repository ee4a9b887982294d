/*
 * Draws the plot's canvas calls with a QPainter, using the points' fine coordinates instead of
 * whole pixels. Lines and polylines all end in StrokeLines and texts all end in TextIn. The
 * painter belongs to the caller and must outlive the canvas; its pen, brush and clipping are
 * changed by the calls and not put back.
 */
#include "display/render/ChartCanvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <cmath>

namespace {

Qt::PenStyle StyleOf(plot::LinePattern pattern) {
    switch (pattern) {
        case plot::LinePattern::Dash:
            return Qt::DashLine;
        case plot::LinePattern::Dot:
            return Qt::DotLine;
        case plot::LinePattern::DashDot:
            return Qt::DashDotLine;
        case plot::LinePattern::Solid:
            break;
    }
    return Qt::SolidLine;
}

QPen PenOf(const plot::Stroke& stroke) {
    // These starting values are the ones for square ends, which run half the pen's width past the
    // point. Flat ends stop at the point and keep the bevel join; round ends change the join as
    // well.
    Qt::PenCapStyle cap = Qt::SquareCap;
    Qt::PenJoinStyle join = Qt::BevelJoin;
    switch (stroke.ends) {
        case plot::LineEnd::Flat:
            cap = Qt::FlatCap;
            break;
        case plot::LineEnd::Square:
            break;
        case plot::LineEnd::Round:
            cap = Qt::RoundCap;
            join = Qt::RoundJoin;
            break;
    }
    return QPen(QColor::fromRgb(stroke.colour), stroke.width, StyleOf(stroke.pattern), cap, join);
}

// A point with NaN in either fine coordinate is a gap in a line, not a place to draw.
bool IsBreak(const plot::Point& p) {
    return std::isnan(p.fineX) || std::isnan(p.fineY);
}

int AlignmentOf(const plot::TextBox& box) {
    int flags = 0;
    switch (box.across) {
        case plot::TextAlign::Start:
            flags |= Qt::AlignLeft;
            break;
        case plot::TextAlign::Centre:
            flags |= Qt::AlignHCenter;
            break;
        case plot::TextAlign::End:
            flags |= Qt::AlignRight;
            break;
    }
    switch (box.down) {
        case plot::TextAlign::Start:
            flags |= Qt::AlignTop;
            break;
        case plot::TextAlign::Centre:
            flags |= Qt::AlignVCenter;
            break;
        case plot::TextAlign::End:
            flags |= Qt::AlignBottom;
            break;
    }
    return flags;
}

QString TextOf(std::string_view text) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ChartCanvas::ChartCanvas(QPainter& painter)
    : painter_(painter), fontColour_(QColor::fromRgb(plot::kBlack)) {}

void ChartCanvas::DrawLine(const plot::Point& from, const plot::Point& to, plot::Colour colour,
                           int width) {
    StrokeLines({from, to}, {colour, width, plot::LinePattern::Solid, plot::LineEnd::Square});
}

void ChartCanvas::SetFontColour(plot::Colour colour) {
    // Kept apart from the painter, whose pen each stroke replaces; TextIn builds its pen from it.
    fontColour_ = QColor::fromRgb(colour);
}

void ChartCanvas::TextOut(int x, int y, std::string_view text) {
    TextIn({static_cast<double>(x), static_cast<double>(y), 0, 0}, text);
}

void ChartCanvas::DrawPolyline(const std::vector<plot::Point>& points, plot::Colour colour,
                               int width, plot::LinePattern pattern) {
    StrokeLines(points, {colour, width, pattern, plot::LineEnd::Square});
}

void ChartCanvas::StrokeLines(const std::vector<plot::Point>& points, const plot::Stroke& stroke) {
    painter_.setPen(PenOf(stroke));
    // A plain segment needs no path. If either end is a break, the path below receives no line and
    // nothing is drawn.
    if (points.size() == 2 && !IsBreak(points[0]) && !IsBreak(points[1])) {
        painter_.drawLine(QPointF(points[0].fineX, points[0].fineY),
                          QPointF(points[1].fineX, points[1].fineY));
        return;
    }
    QPainterPath path;
    bool joined = false;
    // After a break the next point starts a new subpath, so A, B, NaN, C, D draws AB and CD with
    // no line from B to C. A lone point between two breaks adds no line.
    for (const plot::Point& p : points) {
        if (IsBreak(p)) {
            joined = false;
            continue;
        }
        const QPointF point(p.fineX, p.fineY);
        joined ? path.lineTo(point) : path.moveTo(point);
        joined = true;
    }
    painter_.drawPath(path);
}

void ChartCanvas::StrokeBox(const plot::Box& box, const plot::Stroke& stroke) {
    painter_.setPen(PenOf(stroke));
    // drawRect also fills with the current brush, so it is cleared to leave only the outline.
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRectF(box.x, box.y, box.width, box.height));
}

void ChartCanvas::TextIn(const plot::TextBox& box, std::string_view text) {
    painter_.setPen(QPen(fontColour_, 1));
    const QRectF rect(box.x, box.y, box.width, box.height);
    // A box without a size holds the text from its top-left corner.
    const int flags = box.width > 0 || box.height > 0 ? AlignmentOf(box) : Qt::TextDontClip;
    if (!box.upwards) {
        painter_.drawText(rect, flags, TextOf(text));
        return;
    }
    // Turns the painter about the pivot so that the text reads upwards. The box is then measured
    // from the pivot in the turned frame: its x runs up the picture and its y to the right.
    // Without save and restore, later drawing would be turned too.
    painter_.save();
    painter_.translate(box.pivotX, box.pivotY);
    painter_.rotate(-90);
    painter_.drawText(rect, flags, TextOf(text));
    painter_.restore();
}

void ChartCanvas::ClipTo(const plot::Box* box) {
    if (box == nullptr) {
        painter_.setClipping(false);
        return;
    }
    // Replaces an earlier clip rather than narrowing it, and holds for lines and texts until the
    // next call.
    painter_.setClipRect(QRectF(box->x, box->y, box->width, box->height));
}
