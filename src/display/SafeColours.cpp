#include "display/SafeColours.h"

namespace plot {

Colour SafeColour(Colour colour) {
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

}  // namespace plot
