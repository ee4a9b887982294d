// What the plot is drawn on: lines and texts in the coordinates of the 600 x 400 picture, in
// the plot's colours. The exact picture renders the calls pixel for pixel; a vector canvas
// renders the same calls at any scale; a recording keeps them to be drawn again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plot {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

// An opaque colour as 0xAARRGGBB, the layout of a 32-bit image's pixel.
using Colour = uint32_t;
constexpr Colour Rgb(int red, int green, int blue) {
    return 0xFF000000u | (static_cast<uint32_t>(red & 0xFF) << 16) |
           (static_cast<uint32_t>(green & 0xFF) << 8) | static_cast<uint32_t>(blue & 0xFF);
}

constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kBlue = Rgb(0, 0, 255);
constexpr Colour kGreen = Rgb(0, 128, 0);
constexpr Colour kMagenta = Rgb(255, 0, 255);
constexpr Colour kMaroon = Rgb(128, 0, 0);
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kOlive = Rgb(128, 128, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);

// A real as a pixel coordinate: the nearest integer, exact halves to the even neighbour.
// Values beyond +-2^30 (infinities included) become +-2^30 and NaN becomes -2^30: far outside
// any picture, so that they are clipped, with room left for the arithmetic around them.
int RoundPixel(long double value);

// ln(x) / ln(10).
long double Log10(long double x);

// A point of the picture: the pixel it falls on, and where the drawing meant it, the reals
// that pixel was rounded from, for canvases that draw finer than the picture's pixels.
struct Point {
    int x = 0;
    int y = 0;
    double fineX = 0;
    double fineY = 0;

    constexpr Point() = default;
    constexpr Point(int px, int py) : x(px), y(py), fineX(px), fineY(py) {}
    constexpr Point(int px, int py, double fx, double fy) : x(px), y(py), fineX(fx), fineY(fy) {}

    bool operator==(const Point&) const = default;
};

// How a line is drawn: solid, or in a pattern that runs on along a polyline.
enum class LinePattern : uint8_t { Solid, Dash, Dot, DashDot };

class Canvas {
  public:
    virtual ~Canvas() = default;

    // A solid line between the two points, width in the picture's pixels.
    virtual void DrawLine(const Point& from, const Point& to, Colour colour, int width) = 0;
    virtual void SetFontColour(Colour colour) = 0;
    // Writes text with the top-left corner of its first character at (x, y), in the font
    // colour on a white background.
    virtual void TextOut(int x, int y, std::string_view text) = 0;

    // Connected lines through the points, the pattern running on from one to the next. A
    // canvas without patterns draws the lines solid.
    virtual void DrawPolyline(const std::vector<Point>& points, Colour colour, int width,
                              LinePattern pattern);

    // A line between whole pixels.
    void DrawLine(int x1, int y1, int x2, int y2, Colour colour, int width) {
        DrawLine(Point{x1, y1}, Point{x2, y2}, colour, width);
    }
};

// The calls of a drawing, kept in order to be drawn again on any canvas.
class Recording : public Canvas {
  public:
    using Canvas::DrawLine;
    void DrawLine(const Point& from, const Point& to, Colour colour, int width) override;
    void SetFontColour(Colour colour) override;
    void TextOut(int x, int y, std::string_view text) override;
    void DrawPolyline(const std::vector<Point>& points, Colour colour, int width,
                      LinePattern pattern) override;

    // Draws every call kept, in order.
    void Replay(Canvas& canvas) const;
    void Clear();
    bool Empty() const { return calls_.empty(); }

  private:
    enum class Kind : uint8_t { Line, FontColour, Text, Polyline };
    struct Call {
        Kind kind;
        Colour colour;
        int width;
        Point from;
        Point to;           // for a text, from is its place
        std::size_t index;  // into texts_ or polylines_
        LinePattern pattern;
    };
    std::vector<Call> calls_;
    std::vector<std::string> texts_;
    std::vector<std::vector<Point>> polylines_;
};

// Draws every call on two canvases at once.
class BothCanvases : public Canvas {
  public:
    BothCanvases(Canvas& first, Canvas& second) : first_(first), second_(second) {}
    using Canvas::DrawLine;
    void DrawLine(const Point& from, const Point& to, Colour colour, int width) override;
    void SetFontColour(Colour colour) override;
    void TextOut(int x, int y, std::string_view text) override;
    void DrawPolyline(const std::vector<Point>& points, Colour colour, int width,
                      LinePattern pattern) override;

  private:
    Canvas& first_;
    Canvas& second_;
};

}  // namespace plot
