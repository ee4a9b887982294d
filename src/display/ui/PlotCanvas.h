// The picture of the plot: a 600 x 400 image drawn with solid lines and texts, pixel for
// pixel, with the colours, the font and the rounding every drawing of the plot uses.
#pragma once

#include <QFont>
#include <QImage>
#include <QRgb>
#include <memory>
#include <string_view>

class QPainter;

namespace plot {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kGreen = qRgb(0, 128, 0);
constexpr QRgb kMagenta = qRgb(255, 0, 255);
constexpr QRgb kMaroon = qRgb(128, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kOlive = qRgb(128, 128, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);

// A real as a pixel coordinate: the nearest integer, exact halves to the even neighbour.
// Values beyond +-2^30 (infinities included) become +-2^30 and NaN becomes -2^30: far outside
// any picture, so that they are clipped, with room left for the arithmetic around them.
int RoundPixel(long double value);

// ln(x) / ln(10).
long double Log10(long double x);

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
class TPlotCanvas {
  public:
    TPlotCanvas();
    ~TPlotCanvas();
    TPlotCanvas(const TPlotCanvas&) = delete;
    TPlotCanvas& operator=(const TPlotCanvas&) = delete;

    // A new picture of the given size, all white; the font colour goes back to black.
    void NewPicture(int width, int height);

    void DrawLine(int x1, int y1, int x2, int y2, QRgb colour, int width);
    void SetFontColour(QRgb colour);
    // Writes text with the top-left corner of its first character at (x, y), in the font
    // colour on a white background.
    void TextOut(int x, int y, std::string_view text);

    // The picture as drawn so far.
    const QImage& Image() const;

  private:
    void EndText() const;

    mutable QImage image_;
    mutable std::unique_ptr<QPainter> painter_;  // active only while texts are written
    QRgb fontColour_ = plot::kBlack;
};
