// The exact picture of the plot: a 600 x 400 image drawn with solid lines and texts, pixel for
// pixel, in the plot's font.
#pragma once

#include <QFont>
#include <QImage>
#include <memory>
#include <string_view>

#include "display/Canvas.h"

class QPainter;

namespace plot {

// The font of every text of the plot: DejaVu Sans Mono from the Debian font package, loaded
// from its file so that the picture does not depend on the fonts configured on the machine.
// Falls back to the system's fixed font when the file is missing.
const QFont& PlotFont();

}  // namespace plot

// An off-screen picture with the drawing operations of the plot. Lines are drawn directly
// into the pixels with the rules of a solid pen: a width-1 line covers every pixel from its
// start up to, not including, its end point; a wider line stamps a width x width square
// (centred on the pixel's top-left corner for even widths) at every point from start to end
// inclusive. Points outside the picture are clipped: inside it a line sets exactly the pixels
// of the walk over its whole segment, wherever its ends lie; any int coordinate is safe.
class TPlotCanvas : public plot::Canvas {
  public:
    TPlotCanvas();
    ~TPlotCanvas() override;
    TPlotCanvas(const TPlotCanvas&) = delete;
    TPlotCanvas& operator=(const TPlotCanvas&) = delete;

    // A new picture of the given size, all white; the font colour goes back to black.
    void NewPicture(int width, int height);

    using plot::Canvas::DrawLine;
    // The line between the two points' pixels.
    void DrawLine(const plot::Point& from, const plot::Point& to, plot::Colour colour,
                  int width) override;
    void SetFontColour(plot::Colour colour) override;
    void TextOut(int x, int y, std::string_view text) override;

    // The picture as drawn so far.
    const QImage& Image() const;

  private:
    void EndText() const;

    mutable QImage image_;
    mutable std::unique_ptr<QPainter> painter_;  // active only while texts are written
    plot::Colour fontColour_ = plot::kBlack;
};
