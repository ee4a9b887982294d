// The plot drawn as vectors at any scale: the picture's 600 x 400 coordinates mapped onto a
// target rectangle of a painter (a window, a printer's page, a PDF). Lines keep the picture's
// widths, scaled, and run through the fine points the drawing meant; texts are real text in
// the plot's font, scaled, set to the same width as in the exact picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <string_view>
#include <vector>

#include "display/Canvas.h"

class QPainter;

// The dashes of a line in a pattern as plain segments, to be drawn solid: the pattern runs on
// from one point to the next from the line's first point, a dash first, and a dash over a
// point is a segment each side of it. The lengths are in the picture's pixels whatever the
// width: a dash of 12 and a gap of 8; a dot of 3 and a gap of 6; a dash of 12, a gap of 6, a
// dot of 3 and a gap of 6. A solid line gives its own segments. Where a dash turns by more
// than a few degrees at a point, the point is a turn, which a round dot of the pen's width
// fills as a round join would.
struct Dashes {
    std::vector<QLineF> lines;
    QPolygonF turns;

    bool operator==(const Dashes&) const = default;
};
Dashes DashesOf(const QPolygonF& line, plot::LinePattern pattern);

// Patterned lines cut into their dashes once and kept for the next drawing of the same view:
// the dashes lie in the picture's coordinates, so a view drawn again, at its size or any
// other, draws them without cutting them again.
class DashCache {
  public:
    // The dashes of a polyline's points as the canvas draws them (moved by the offset, far
    // points held at the canvas' reach), a point that is not a number breaking the line and
    // the pattern starting again after it; cut when not kept.
    const Dashes& DashesOf(const std::vector<plot::Point>& points, double offset,
                           plot::LinePattern pattern);
    // Forgets the lines not asked for since the last time.
    void KeepOnlyUsed();

  private:
    struct Entry {
        std::vector<plot::Point> points;
        double offset;
        plot::LinePattern pattern;
        Dashes dashes;
        bool used;
    };
    std::vector<Entry> entries_;
};

class VectorCanvas : public plot::Canvas {
  public:
    // Draws on the painter into target, which the picture's coordinates (x 0..600, y 0..the
    // height given) fill; the painter's state is restored afterwards. Patterned lines are cut
    // into dashes with the cache given (which keeps them for the next drawing), else anew.
    VectorCanvas(QPainter& painter, const QRectF& target, double pictureHeight = plot::kHeight,
                 DashCache* dashes = nullptr);
    ~VectorCanvas() override;
    VectorCanvas(const VectorCanvas&) = delete;
    VectorCanvas& operator=(const VectorCanvas&) = delete;

    // Fills the whole picture white, like a new picture.
    void Clear();

    using plot::Canvas::DrawLine;
    void DrawLine(const plot::Point& from, const plot::Point& to, plot::Colour colour,
                  int width) override;
    void SetFontColour(plot::Colour colour) override;
    void TextOut(int x, int y, std::string_view text) override;
    void DrawPolyline(const std::vector<plot::Point>& points, plot::Colour colour, int width,
                      plot::LinePattern pattern) override;

  private:
    QPen Pen(plot::Colour colour, int width) const;

    QPainter& painter_;
    double pictureHeight_;
    DashCache* dashes_;
    QColor fontColour_;
    QFont font_;
};

// The plot's calls drawn white-backed into target; with safeColours in the colour-blind-safe
// colours and widths (display/SafeColours.h), the drawing itself left as it is.
void DrawVectors(QPainter& painter, const QRectF& target, const plot::Recording& drawing,
                 double pictureHeight = plot::kHeight, bool safeColours = false);
