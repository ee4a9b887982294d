// A chart drawn on a painter in the chart's own coordinates and the painter's font: the
// canvas's chart calls as the painter's lines, paths, rectangles and texts, antialiased as the
// painter is set, the patterns in the painter's own dash styles. The picture's calls are drawn
// the same way: lines with square ends, texts from their top-left corner.
#pragma once

#include <QColor>
#include <string_view>
#include <vector>

#include "display/Canvas.h"

class QPainter;

class ChartCanvas : public plot::Canvas {
  public:
    explicit ChartCanvas(QPainter& painter);

    using plot::Canvas::DrawLine;
    void DrawLine(const plot::Point& from, const plot::Point& to, plot::Colour colour,
                  int width) override;
    void SetFontColour(plot::Colour colour) override;
    void TextOut(int x, int y, std::string_view text) override;
    void DrawPolyline(const std::vector<plot::Point>& points, plot::Colour colour, int width,
                      plot::LinePattern pattern) override;
    void StrokeLines(const std::vector<plot::Point>& points, const plot::Stroke& stroke) override;
    void StrokeBox(const plot::Box& box, const plot::Stroke& stroke) override;
    void TextIn(const plot::TextBox& box, std::string_view text) override;
    void ClipTo(const plot::Box* box) override;

  private:
    QPainter& painter_;
    QColor fontColour_;
};
