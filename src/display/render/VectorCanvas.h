// The plot drawn as vectors at any scale: the picture's 600 x 400 coordinates mapped onto a
// target rectangle of a painter (a window, a printer's page, a PDF). Lines keep the picture's
// widths, scaled, and run through the fine points the drawing meant; texts are real text in
// the plot's font, scaled, set to the same width as in the exact picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <string_view>

#include "display/Canvas.h"

class QPainter;

class VectorCanvas : public plot::Canvas {
  public:
    // Draws on the painter into target, which the picture's coordinates (x 0..600, y 0..the
    // height given) fill; the painter's state is restored afterwards.
    VectorCanvas(QPainter& painter, const QRectF& target, double pictureHeight = plot::kHeight);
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
    QColor fontColour_;
    QFont font_;
};

// The plot's calls drawn white-backed into target; with safeColours in the colour-blind-safe
// colours and widths (display/SafeColours.h), the drawing itself left as it is.
void DrawVectors(QPainter& painter, const QRectF& target, const plot::Recording& drawing,
                 double pictureHeight = plot::kHeight, bool safeColours = false);
