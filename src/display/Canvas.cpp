#include "display/Canvas.h"

#include <cmath>

namespace plot {

namespace {

// Far enough outside any picture to be clipped, small enough to leave room for arithmetic.
constexpr long double kFarAway = 1 << 30;

}  // namespace

int RoundPixel(long double value) {
    if (!(value < kFarAway)) {
        return value > 0 ? static_cast<int>(kFarAway) : -static_cast<int>(kFarAway);  // NaN too
    }
    if (value < -kFarAway) {
        return -static_cast<int>(kFarAway);
    }
    // The hardware's rounding in the default mode, to nearest with halves to even.
    return static_cast<int>(std::lrintl(value));
}

long double Log10(long double x) {
    return std::log(x) / std::log(10.0L);
}

void Canvas::DrawPolyline(const std::vector<Point>& points, Colour colour, int width,
                          LinePattern /*pattern*/) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        DrawLine(points[i - 1], points[i], colour, width);
    }
}

void Recording::DrawLine(const Point& from, const Point& to, Colour colour, int width) {
    calls_.push_back({Kind::Line, colour, width, from, to, 0, LinePattern::Solid});
}

void Recording::SetFontColour(Colour colour) {
    calls_.push_back({Kind::FontColour, colour, 0, {}, {}, 0, LinePattern::Solid});
}

void Recording::TextOut(int x, int y, std::string_view text) {
    calls_.push_back({Kind::Text, 0, 0, Point{x, y}, {}, texts_.size(), LinePattern::Solid});
    texts_.emplace_back(text);
}

void Recording::DrawPolyline(const std::vector<Point>& points, Colour colour, int width,
                             LinePattern pattern) {
    calls_.push_back({Kind::Polyline, colour, width, {}, {}, polylines_.size(), pattern});
    polylines_.push_back(points);
}

void Recording::Replay(Canvas& canvas) const {
    for (const Call& call : calls_) {
        switch (call.kind) {
            case Kind::Line:
                canvas.DrawLine(call.from, call.to, call.colour, call.width);
                break;
            case Kind::FontColour:
                canvas.SetFontColour(call.colour);
                break;
            case Kind::Text:
                canvas.TextOut(call.from.x, call.from.y, texts_[call.index]);
                break;
            case Kind::Polyline:
                canvas.DrawPolyline(polylines_[call.index], call.colour, call.width, call.pattern);
                break;
        }
    }
}

void Recording::Clear() {
    calls_.clear();
    texts_.clear();
    polylines_.clear();
}

void BothCanvases::DrawLine(const Point& from, const Point& to, Colour colour, int width) {
    first_.DrawLine(from, to, colour, width);
    second_.DrawLine(from, to, colour, width);
}

void BothCanvases::SetFontColour(Colour colour) {
    first_.SetFontColour(colour);
    second_.SetFontColour(colour);
}

void BothCanvases::TextOut(int x, int y, std::string_view text) {
    first_.TextOut(x, y, text);
    second_.TextOut(x, y, text);
}

void BothCanvases::DrawPolyline(const std::vector<Point>& points, Colour colour, int width,
                                LinePattern pattern) {
    first_.DrawPolyline(points, colour, width, pattern);
    second_.DrawPolyline(points, colour, width, pattern);
}

}  // namespace plot
