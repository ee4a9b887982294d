// The plot's colour-blind-safe lines: each curve colour replaced by one that stays clearly
// apart from every other curve colour and from black also for a viewer without red or without
// green cones, and the coloured lines drawn a pixel wider, so that their colour shows over a
// larger area. Black, white and every other colour stay as they are; patterns and texts too.
//
// Plasma, effect and train of four come from the palettes of Okabe and Ito (2008) and of Paul
// Tol (2021); deep, ED95 and 2 * Cp50ss are placed darker than those palettes' light colours,
// so that every line, the two reference levels included, stands out from the white paper at a
// contrast of at least 3:1 (WCAG 2.1, for graphical objects). Each keeps its curve's hue
// family: plasma indigo, deep green, effect wine, train of four reddish purple, ED95 brick
// red, 2 * Cp50ss ochre. Under the dichromacy simulations of Machado, Oliveira and Fernandes
// (2009, severity 1.0, applied to linear sRGB) the nearest two of the seven line colours,
// black included, lie 29 apart in CIELAB (CIE76 delta E, D65 white): deep and ED95, and effect
// and train of four, under deuteranopia; under protanopia 30.8 (deep and 2 * Cp50ss); in
// normal vision 30.8 (effect and train of four). The plot's own colours come as close as 4
// under protanopia (deep and 2 * Cp50ss).
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "display/Canvas.h"

namespace plot {

struct SafeReplacement {
    Colour original;
    Colour safe;
};

inline constexpr std::array<SafeReplacement, 6> kSafeReplacements = {{
    {kBlue, Rgb(0x33, 0x22, 0x88)},     // plasma: indigo
    {kGreen, Rgb(0x23, 0x98, 0x58)},    // deep: green
    {kMaroon, Rgb(0x88, 0x22, 0x55)},   // effect: wine
    {kMagenta, Rgb(0xCC, 0x79, 0xA7)},  // train of four: reddish purple
    {kRed, Rgb(0x8A, 0x18, 0x04)},      // ED95: brick red
    {kOlive, Rgb(0xB0, 0x8C, 0x18)},    // 2 * Cp50ss: ochre
}};

// The colour-blind-safe colour for a plot colour; a colour without a replacement as it is.
Colour SafeColour(Colour colour);

// The width a line of the colour is drawn at: a pixel wider when its colour is replaced.
int SafeWidth(Colour colour, int width);

// Draws every call on another canvas in the colour-blind-safe colours and widths.
class SafeColourCanvas : public Canvas {
  public:
    explicit SafeColourCanvas(Canvas& target) : target_(target) {}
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
    Canvas& target_;
};

}  // namespace plot
