// What the plot is drawn on: lines and texts in the coordinates of the 600 x 400 picture, in
// the plot's colours. The exact picture renders the calls pixel for pixel; a vector canvas
// renders the same calls at any scale; a recording keeps them to be drawn again. A chart laid
// out for its own window (the decrement times) is drawn through the same canvas with a few
// calls of its own.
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

// A point where the drawing meant it, the pixel it falls on rounded from it; a coordinate that
// is not a number breaks a stroke there.
Point FinePoint(double x, double y);

// The calls below are for a chart laid out in its own window's coordinates (reals, the
// window's font), not in the picture's: a canvas of the picture draws them with its own calls.

// How a chart's line is drawn: its colour and width, its pattern, and its ends: cut at the
// end points (Flat), carried half the width beyond them (Square), or rounded, the corners of
// a stroke too (Round).
enum class LineEnd : uint8_t { Flat, Square, Round };
struct Stroke {
    Colour colour = 0xFF000000u;
    int width = 1;
    LinePattern pattern = LinePattern::Solid;
    LineEnd ends = LineEnd::Square;

    bool operator==(const Stroke&) const = default;
};

// Where a chart's text is set: in a box, to its left, centre or right and to its top or
// middle, in the font colour on the chart's own background. A text that reads upwards is set
// in a box of the coordinates turned a quarter anticlockwise about the pivot (the box's x runs
// up the chart from the pivot, its y to the right).
enum class TextAlign : uint8_t { Start, Centre, End };
struct TextBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    TextAlign across = TextAlign::Start;
    TextAlign down = TextAlign::Start;
    bool upwards = false;
    double pivotX = 0;
    double pivotY = 0;

    bool operator==(const TextBox&) const = default;
};

// A rectangle of a chart.
struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Box&) const = default;
};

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

    // A chart's lines through the points, broken where a point is not a number; two points
    // are a single line. A canvas of the picture draws them as a polyline.
    virtual void StrokeLines(const std::vector<Point>& points, const Stroke& stroke);
    // A chart's rectangle outlined with the stroke; a canvas of the picture draws its edges.
    virtual void StrokeBox(const Box& box, const Stroke& stroke);
    // A chart's text in its box; a canvas of the picture writes it at the box's corner.
    virtual void TextIn(const TextBox& box, std::string_view text);
    // What a chart draws from now on is cut to the box, or, without one, to the canvas again;
    // a canvas of the picture does not cut.
    virtual void ClipTo(const Box* box);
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
    void StrokeLines(const std::vector<Point>& points, const Stroke& stroke) override;
    void StrokeBox(const Box& box, const Stroke& stroke) override;
    void TextIn(const TextBox& box, std::string_view text) override;
    void ClipTo(const Box* box) override;

    // Draws every call kept, in order.
    void Replay(Canvas& canvas) const;
    void Clear();
    bool Empty() const { return calls_.empty(); }

  private:
    enum class Kind : uint8_t {
        Line,
        FontColour,
        Text,
        Polyline,
        Strokes,
        StrokedBox,
        TextInBox,
        Clip,
        NoClip
    };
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
    std::vector<std::vector<Point>> polylines_;  // of polylines and strokes
    std::vector<Stroke> strokes_;                // of strokes and stroked boxes
    std::vector<Box> boxes_;                     // of stroked boxes and clips
    std::vector<TextBox> textBoxes_;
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
    void StrokeLines(const std::vector<Point>& points, const Stroke& stroke) override;
    void StrokeBox(const Box& box, const Stroke& stroke) override;
    void TextIn(const TextBox& box, std::string_view text) override;
    void ClipTo(const Box* box) override;

  private:
    Canvas& first_;
    Canvas& second_;
};

}  // namespace plot
