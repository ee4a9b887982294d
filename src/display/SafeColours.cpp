/*
 * Passes drawing calls on to another canvas, swapping the curve colours for their replacements and
 * widening those lines by a pixel on the way. Text and clipping go through unchanged, apart from
 * the font colour. The target is held by reference and must outlive this canvas.
 */
#include "display/SafeColours.h"

namespace plot {

Colour SafeColour(Colour colour) {
    // Colours must match exactly; a shade close to a table entry is left alone.
    for (const SafeReplacement& r : kSafeReplacements) {
        if (r.original == colour) {
            return r.safe;
        }
    }
    return colour;
}

int SafeWidth(Colour colour, int width) {
    return SafeColour(colour) != colour ? width + 1 : width;
}

void SafeColourCanvas::DrawLine(const Point& from, const Point& to, Colour colour, int width) {
    target_.DrawLine(from, to, SafeColour(colour), SafeWidth(colour, width));
}

void SafeColourCanvas::SetFontColour(Colour colour) {
    target_.SetFontColour(SafeColour(colour));
}

void SafeColourCanvas::TextOut(int x, int y, std::string_view text) {
    target_.TextOut(x, y, text);
}

void SafeColourCanvas::DrawPolyline(const std::vector<Point>& points, Colour colour, int width,
                                    LinePattern pattern) {
    target_.DrawPolyline(points, SafeColour(colour), SafeWidth(colour, width), pattern);
}

namespace {

Stroke SafeStroke(Stroke stroke) {
    // The width comes first because SafeWidth has to look up the original colour, not the one that
    // replaces it.
    stroke.width = SafeWidth(stroke.colour, stroke.width);
    stroke.colour = SafeColour(stroke.colour);
    return stroke;
}

}  // namespace

void SafeColourCanvas::StrokeLines(const std::vector<Point>& points, const Stroke& stroke) {
    target_.StrokeLines(points, SafeStroke(stroke));
}

void SafeColourCanvas::StrokeBox(const Box& box, const Stroke& stroke) {
    target_.StrokeBox(box, SafeStroke(stroke));
}

void SafeColourCanvas::TextIn(const TextBox& box, std::string_view text) {
    target_.TextIn(box, text);
}

void SafeColourCanvas::ClipTo(const Box* box) {
    target_.ClipTo(box);
}

}  // namespace plot
