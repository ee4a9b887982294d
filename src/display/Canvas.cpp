/*
 * Supplies the pixel rounding, the fallbacks that let a simple canvas draw a chart's calls, and
 * two canvases that pass calls on. The fallbacks reduce strokes and boxes to DrawPolyline, and
 * that to DrawLine, so a canvas need only define the basic calls. Recording stores the calls in
 * one list and their larger data in side lists, which Replay walks in step. BothCanvases hands
 * each call to its two canvases in turn.
 */
#include "display/Canvas.h"

#include <cmath>

namespace plot {

namespace {

// Far enough outside any picture to be clipped, small enough to leave room for arithmetic.
constexpr long double kFarAway = 1 << 30;

}  // namespace

int RoundPixel(long double value) {
    // Written as a negated comparison so that NaN enters this branch as well; NaN > 0 is false,
    // which sends it to the negative end. The limits are applied before std::lrintl because its
    // result is unspecified for values a long can't hold.
    if (!(value < kFarAway)) {
        return value > 0 ? static_cast<int>(kFarAway) : -static_cast<int>(kFarAway);  // NaN too
    }
    if (value < -kFarAway) {
        return -static_cast<int>(kFarAway);
    }
    // The hardware's rounding in the default mode, to nearest with halves to even.
    return static_cast<int>(std::lrintl(value));
}

// Only a positive x has a finite result: zero gives minus infinity and a negative x gives NaN.
long double Log10(long double x) {
    return std::log(x) / std::log(10.0L);
}

// Starting at the second point means that an empty list or a single point draws nothing.
void Canvas::DrawPolyline(const std::vector<Point>& points, Colour colour, int width,
                          LinePattern /*pattern*/) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        DrawLine(points[i - 1], points[i], colour, width);
    }
}

// The point (2.5, 3.5) falls on pixel (2, 4) and keeps 2.5 and 3.5 as its fine coordinates.
Point FinePoint(double x, double y) {
    return Point{RoundPixel(x), RoundPixel(y), x, y};
}

// The stroke's line ends are dropped here, since DrawPolyline has no parameter for them.
void Canvas::StrokeLines(const std::vector<Point>& points, const Stroke& stroke) {
    DrawPolyline(points, stroke.colour, stroke.width, stroke.pattern);
}

// The first corner is repeated to close the outline: a box at (10, 20), 30 wide and 5 high, runs
// (10, 20), (40, 20), (40, 25), (10, 25), (10, 20). Each far edge is added up in reals and rounded
// once.
void Canvas::StrokeBox(const Box& box, const Stroke& stroke) {
    const Point a = FinePoint(box.x, box.y);
    const Point b = FinePoint(box.x + box.width, box.y);
    const Point c = FinePoint(box.x + box.width, box.y + box.height);
    const Point d = FinePoint(box.x, box.y + box.height);
    DrawPolyline({a, b, c, d, a}, stroke.colour, stroke.width, stroke.pattern);
}

// Only the box's corner counts here; its size, alignment and upward turn are ignored.
void Canvas::TextIn(const TextBox& box, std::string_view text) {
    TextOut(RoundPixel(box.x), RoundPixel(box.y), text);
}

void Canvas::ClipTo(const Box* /*box*/) {}

void Recording::DrawLine(const Point& from, const Point& to, Colour colour, int width) {
    calls_.push_back({Kind::Line, colour, width, from, to, 0, LinePattern::Solid});
}

void Recording::SetFontColour(Colour colour) {
    calls_.push_back({Kind::FontColour, colour, 0, {}, {}, 0, LinePattern::Solid});
}

// The index is the list's size before the text is added, which is the place the text then takes.
// The characters are copied, so the caller's buffer need not outlive the call.
void Recording::TextOut(int x, int y, std::string_view text) {
    calls_.push_back({Kind::Text, 0, 0, Point{x, y}, {}, texts_.size(), LinePattern::Solid});
    texts_.emplace_back(text);
}

void Recording::DrawPolyline(const std::vector<Point>& points, Colour colour, int width,
                             LinePattern pattern) {
    calls_.push_back({Kind::Polyline, colour, width, {}, {}, polylines_.size(), pattern});
    polylines_.push_back(points);
}

// Adds exactly one entry to each of two lists, as Replay takes one from each for this kind of
// call.
void Recording::StrokeLines(const std::vector<Point>& points, const Stroke& stroke) {
    calls_.push_back({Kind::Strokes, 0, 0, {}, {}, strokes_.size(), LinePattern::Solid});
    strokes_.push_back(stroke);
    polylines_.push_back(points);
}

void Recording::StrokeBox(const Box& box, const Stroke& stroke) {
    calls_.push_back({Kind::StrokedBox, 0, 0, {}, {}, strokes_.size(), LinePattern::Solid});
    strokes_.push_back(stroke);
    boxes_.push_back(box);
}

void Recording::TextIn(const TextBox& box, std::string_view text) {
    calls_.push_back({Kind::TextInBox, 0, 0, {}, {}, texts_.size(), LinePattern::Solid});
    texts_.emplace_back(text);
    textBoxes_.push_back(box);
}

// The box is copied, so the pointer need only be valid during the call. A null one gets a kind of
// its own and adds nothing to boxes_.
void Recording::ClipTo(const Box* box) {
    if (box == nullptr) {
        calls_.push_back({Kind::NoClip, 0, 0, {}, {}, 0, LinePattern::Solid});
        return;
    }
    calls_.push_back({Kind::Clip, 0, 0, {}, {}, boxes_.size(), LinePattern::Solid});
    boxes_.push_back(*box);
}

// The canvas must not be this recording itself, as its calls would grow the list being walked. The
// counters start afresh each time, so a recording can be replayed repeatedly.
void Recording::Replay(Canvas& canvas) const {
    // Strokes, stroked boxes and boxed texts take their data from the lists in order, each
    // list shared by two kinds of call.
    std::size_t polyline = 0, stroke = 0, box = 0, textBox = 0;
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
                // For a stroke, a polyline and a stroked box recorded in that order, the stroke
                // takes polyline 0 and stroke 0, the polyline takes polyline 1, and the box takes
                // box 0 and stroke 1. Texts are looked up by the call's index instead.
                canvas.DrawPolyline(polylines_[polyline++], call.colour, call.width, call.pattern);
                break;
            case Kind::Strokes:
                canvas.StrokeLines(polylines_[polyline++], strokes_[stroke++]);
                break;
            case Kind::StrokedBox:
                canvas.StrokeBox(boxes_[box++], strokes_[stroke++]);
                break;
            case Kind::TextInBox:
                canvas.TextIn(textBoxes_[textBox++], texts_[call.index]);
                break;
            case Kind::Clip:
                canvas.ClipTo(&boxes_[box++]);
                break;
            case Kind::NoClip:
                canvas.ClipTo(nullptr);
                break;
        }
    }
}

// All the lists must be emptied together: an entry left in one would shift the data of every later
// call that draws on it.
void Recording::Clear() {
    calls_.clear();
    texts_.clear();
    polylines_.clear();
    strokes_.clear();
    boxes_.clear();
    textBoxes_.clear();
}

// Both canvases are held by reference and so must outlive this object.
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

// Passed on as a stroke, not through the base class's fallback, so that each canvas can draw it in
// its own way, line ends included.
void BothCanvases::StrokeLines(const std::vector<Point>& points, const Stroke& stroke) {
    first_.StrokeLines(points, stroke);
    second_.StrokeLines(points, stroke);
}

void BothCanvases::StrokeBox(const Box& box, const Stroke& stroke) {
    first_.StrokeBox(box, stroke);
    second_.StrokeBox(box, stroke);
}

void BothCanvases::TextIn(const TextBox& box, std::string_view text) {
    first_.TextIn(box, text);
    second_.TextIn(box, text);
}

// Needed because the inherited version does nothing, and neither canvas would learn of the clip
// or, with null, of its end.
void BothCanvases::ClipTo(const Box* box) {
    first_.ClipTo(box);
    second_.ClipTo(box);
}

}  // namespace plot
