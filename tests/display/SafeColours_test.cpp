// The colour-blind-safe lines against colour science worked out here on its own: sRGB made
// linear, the dichromacy simulations of Machado, Oliveira and Fernandes (2009, severity 1.0),
// CIE XYZ and CIELAB under D65, and the CIE76 difference. Every pair of line colours must stay
// 20 apart under deuteranopia and protanopia (and in normal vision); the plot's own colours
// must fail where a deuteranope sees them all olive-brown. The canvas that applies the palette
// must forward every call, with the colours replaced, coloured lines wider and patterns kept.
#include "display/SafeColours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/Layers.h"
#include "display/Plot.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/Run.h"
#include "support/TestSupport.h"

using namespace plot;

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Triple = std::array<double, 3>;

constexpr Matrix kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
// Machado et al. (2009), severity 1.0, on linear RGB.
constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};
// Linear sRGB to CIE XYZ, D65 (IEC 61966-2-1).
constexpr Matrix kToXyz = {{{0.4124564, 0.3575761, 0.1804375},
                            {0.2126729, 0.7151522, 0.0721750},
                            {0.0193339, 0.1191920, 0.9503041}}};

Triple Times(const Matrix& m, const Triple& v) {
    Triple r{};
    for (int i = 0; i < 3; ++i) {
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    }
    return r;
}

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIELAB of the colour as the simulation shows it, against the white of the same display.
Triple Lab(Colour colour, const Matrix& simulation) {
    Triple rgb = Times(simulation, {Linear(static_cast<int>(colour >> 16 & 0xFF)),
                                    Linear(static_cast<int>(colour >> 8 & 0xFF)),
                                    Linear(static_cast<int>(colour & 0xFF))});
    for (double& c : rgb) {
        c = std::clamp(c, 0.0, 1.0);  // what the display can show
    }
    const Triple xyz = Times(kToXyz, rgb);
    const Triple white = Times(kToXyz, {1, 1, 1});
    const auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    const double fx = f(xyz[0] / white[0]);
    const double fy = f(xyz[1] / white[1]);
    const double fz = f(xyz[2] / white[2]);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double DeltaE(Colour a, Colour b, const Matrix& simulation) {
    const Triple p = Lab(a, simulation);
    const Triple q = Lab(b, simulation);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

struct LineColour {
    const char* name;
    Colour colour;
};

constexpr std::array<LineColour, 7> kLineColours = {{
    {"plasma", kBlue},
    {"deep", kGreen},
    {"effect", kMaroon},
    {"train of four", kMagenta},
    {"ED95", kRed},
    {"2 * Cp50ss", kOlive},
    {"black", kBlack},
}};

// The pairs of line colours, as drawn through the mapping, closer than 20.
template <typename Mapping>
std::set<std::string> ClosePairs(const Matrix& simulation, Mapping shown) {
    std::set<std::string> close;
    for (std::size_t i = 0; i < kLineColours.size(); ++i) {
        for (std::size_t j = i + 1; j < kLineColours.size(); ++j) {
            const double d =
                DeltaE(shown(kLineColours[i].colour), shown(kLineColours[j].colour), simulation);
            if (d < 20) {
                close.insert(std::string(kLineColours[i].name) + " / " + kLineColours[j].name);
            }
        }
    }
    return close;
}

struct Vision {
    const char* name;
    const Matrix& simulation;
};
const Vision kVisions[] = {
    {"deuteranopia", kDeuteranopia}, {"protanopia", kProtanopia}, {"normal", kIdentity}};

TEST(SafeColours, TheColourMathsGivesThePublishedLabOfTheSrgbPrimaries) {
    const struct {
        Colour colour;
        Triple lab;
    } cases[] = {
        {kRed, {53.2408, 80.0925, 67.2032}},
        {kBlue, {32.2970, 79.1875, -107.8602}},
        {kWhite, {100, 0, 0}},
        {kBlack, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Triple lab = Lab(c.colour, kIdentity);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(lab[i], c.lab[i], 0.01) << std::hex << c.colour << " component " << i;
        }
    }
}

TEST(SafeColours, EveryPairOfLineColoursStaysTwentyApartForDichromatsAndInNormalVision) {
    for (const Vision& v : kVisions) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(ClosePairs(v.simulation, SafeColour), std::set<std::string>{});
    }
    // Each safe colour also stands out from the white paper.
    for (const Vision& v : kVisions) {
        for (const LineColour& line : kLineColours) {
            EXPECT_GE(DeltaE(SafeColour(line.colour), kWhite, v.simulation), 30)
                << line.name << " in " << v.name;
        }
    }
}

// The contrast ratio on white of the web's accessibility guidelines (WCAG 2.1).
double ContrastOnWhite(Colour colour) {
    const double luminance = 0.2126 * Linear(static_cast<int>(colour >> 16 & 0xFF)) +
                             0.7152 * Linear(static_cast<int>(colour >> 8 & 0xFF)) +
                             0.0722 * Linear(static_cast<int>(colour & 0xFF));
    return 1.05 / (luminance + 0.05);
}

TEST(SafeColours, EveryLineTheReferenceLevelsIncludedReachesThreeToOneOnWhite) {
    // The measure itself: black, white and the sRGB grey that the guidelines' examples give.
    EXPECT_DOUBLE_EQ(ContrastOnWhite(kBlack), 21);
    EXPECT_DOUBLE_EQ(ContrastOnWhite(kWhite), 1);
    EXPECT_NEAR(ContrastOnWhite(Rgb(0x76, 0x76, 0x76)), 4.54, 0.01);
    for (const LineColour& line : kLineColours) {
        EXPECT_GE(ContrastOnWhite(SafeColour(line.colour)), 3) << line.name;
    }
    // The palettes' own orange and sand, too light for a line on paper, do not.
    for (Colour light : {Rgb(0xE6, 0x9F, 0x00), Rgb(0xDD, 0xCC, 0x77)}) {
        EXPECT_LT(ContrastOnWhite(light), 3) << std::hex << light;
    }
}

TEST(SafeColours, ThePlotsOwnColoursFailWhereADeuteranopeSeesThemOliveBrown) {
    const auto same = [](Colour c) { return c; };
    EXPECT_EQ(ClosePairs(kDeuteranopia, same),
              (std::set<std::string>{"deep / effect", "deep / 2 * Cp50ss", "ED95 / 2 * Cp50ss"}));
    EXPECT_EQ(ClosePairs(kProtanopia, same),
              (std::set<std::string>{"deep / ED95", "deep / 2 * Cp50ss", "ED95 / 2 * Cp50ss"}));
    // Deep, effect, ED95 and 2 * Cp50ss all take one yellowish hue (olive to brown by their
    // lightness) for a deuteranope.
    for (Colour c : {kGreen, kMaroon, kRed, kOlive}) {
        const Triple lab = Lab(c, kDeuteranopia);
        const double hue = std::atan2(lab[2], lab[1]) * 180 / M_PI;
        EXPECT_NEAR(hue, 95, 5) << std::hex << c;
        EXPECT_GT(std::hypot(lab[1], lab[2]), 30) << std::hex << c;
    }
}

// Keeps every call as text.
class CallLog : public Canvas {
  public:
    using Canvas::DrawLine;
    void DrawLine(const Point& from, const Point& to, Colour colour, int width) override {
        calls.push_back("line " + Place(from) + " " + Place(to) + " " + Hex(colour) + " " +
                        std::to_string(width));
    }
    void SetFontColour(Colour colour) override { calls.push_back("font " + Hex(colour)); }
    void TextOut(int x, int y, std::string_view text) override {
        calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::string(text));
    }
    void DrawPolyline(const std::vector<Point>& points, Colour colour, int width,
                      LinePattern pattern) override {
        std::string call = "polyline";
        for (const Point& p : points) {
            call += " ";  // not " " + Place(p): GCC 12 at -O3 warns of it (-Wrestrict)
            call += Place(p);
        }
        calls.push_back(call + " " + Hex(colour) + " " + std::to_string(width) + " pattern " +
                        std::to_string(static_cast<int>(pattern)));
        colours.insert(colour);
        patterns.push_back(pattern);
    }
    static std::string Hex(Colour colour) {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", colour);
        return text;
    }
    static std::string Place(const Point& p) {
        return std::to_string(p.x) + "," + std::to_string(p.y) + "(" + std::to_string(p.fineX) +
               "," + std::to_string(p.fineY) + ")";
    }
    std::vector<std::string> calls;
    std::set<Colour> colours;
    std::vector<LinePattern> patterns;
};

TEST(SafeColourCanvas, ForwardsEveryCallWithTheColoursReplacedAndColouredLinesWider) {
    const Point a{10, 20, 10.25, 19.75};
    const Point b{30, 40};
    const Colour indigo = Rgb(0x33, 0x22, 0x88);
    const Colour ochre = Rgb(0xB0, 0x8C, 0x18);
    const Colour grey = Rgb(96, 96, 96);
    CallLog log;
    SafeColourCanvas safe(log);
    safe.DrawLine(a, b, kBlue, 2);
    safe.DrawLine(1, 2, 3, 4, kBlack, 2);
    safe.DrawLine(a, b, grey, 1);
    safe.SetFontColour(kOlive);
    safe.TextOut(5, 6, "2 * Cp50ss");
    safe.SetFontColour(kBlack);
    for (LinePattern p :
         {LinePattern::Solid, LinePattern::Dash, LinePattern::Dot, LinePattern::DashDot}) {
        safe.DrawPolyline({a, b, a}, kOlive, 1, p);
    }
    safe.DrawPolyline({a, b}, kBlack, 1, LinePattern::Dash);

    CallLog expected;
    expected.DrawLine(a, b, indigo, 3);
    expected.DrawLine(1, 2, 3, 4, kBlack, 2);
    expected.DrawLine(a, b, grey, 1);
    expected.SetFontColour(ochre);
    expected.TextOut(5, 6, "2 * Cp50ss");
    expected.SetFontColour(kBlack);
    for (LinePattern p :
         {LinePattern::Solid, LinePattern::Dash, LinePattern::Dot, LinePattern::DashDot}) {
        expected.DrawPolyline({a, b, a}, ochre, 2, p);
    }
    expected.DrawPolyline({a, b}, kBlack, 1, LinePattern::Dash);
    EXPECT_EQ(log.calls, expected.calls);
}

TEST(SafeColourCanvas, KeepsBlackWhiteAndColoursWithoutAReplacement) {
    for (Colour c : {kBlack, kWhite, Rgb(96, 96, 96), Rgb(1, 2, 3)}) {
        EXPECT_EQ(SafeColour(c), c) << std::hex << c;
        EXPECT_EQ(SafeWidth(c, 1), 1) << std::hex << c;
    }
    // Each replacement is a colour of its own, not one of the plot's.
    std::set<Colour> safe;
    for (const SafeReplacement& r : kSafeReplacements) {
        safe.insert(r.safe);
        EXPECT_EQ(SafeColour(r.safe), r.safe);  // drawing through it twice changes nothing more
        for (const LineColour& line : kLineColours) {
            EXPECT_NE(r.safe, line.colour);
        }
    }
    EXPECT_EQ(safe.size(), kSafeReplacements.size());
}

class SafePlotTest : public ProgramStateTest {};

TEST_F(SafePlotTest, AWholeViewDrawnThroughItHasOnlySafeColoursAndTheHeldRunsPatterns) {
    LoadDataSet(kMarathe);
    RunPreset(kSingleDosePreset);
    ASSERT_EQ(display.handed.size(), 1u);
    const auto& handed = display.handed[0];
    const PlotSettings settings{kMarathe, false, effect_on != 0};
    ASSERT_TRUE(settings.effectOn);
    const TRun run = MakeRun(handed.protocol, *handed.table, kMarathe, settings.effectOn, false,
                             display.dosings.back());
    const std::vector<HeldRun> held = {{'A', run}, {'B', run}, {'C', run}};

    // Lines and texts both: DrawLine calls and font colours reach the log as text, polylines
    // by colour and pattern.
    const auto draw = [&](Canvas& canvas) {
        DrawPlotAxes(canvas, handed.protocol, settings);
        DrawPlotCurves(canvas, *handed.table, settings);
        DrawHeldRuns(canvas, held, settings);
        DrawDosingStrip(canvas, &run, held, StripTop());
        DrawHeldLegend(canvas, held, HeldLegendTop(true));
        DrawCursor(canvas, 30, true);
    };
    CallLog log;
    SafeColourCanvas safe(log);
    draw(safe);
    CallLog original;
    draw(original);
    ASSERT_EQ(log.calls.size(), original.calls.size());

    std::set<std::string> seen;
    for (const std::string& call : log.calls) {
        for (const LineColour& line : kLineColours) {
            if (line.colour != kBlack &&
                call.find(CallLog::Hex(line.colour)) != std::string::npos) {
                ADD_FAILURE() << "an original colour drawn: " << call;
            }
        }
        for (const SafeReplacement& r : kSafeReplacements) {
            if (call.find(CallLog::Hex(r.safe)) != std::string::npos) {
                seen.insert(CallLog::Hex(r.safe));
            }
        }
    }
    EXPECT_EQ(seen.size(), kSafeReplacements.size());  // every curve and reference line
    // The held runs' curves and legend lines and the strip's rates keep their patterns, one
    // polyline each as before.
    EXPECT_EQ(log.patterns, original.patterns);
    for (LinePattern p : {LinePattern::Dash, LinePattern::Dot, LinePattern::DashDot}) {
        EXPECT_GE(std::count(log.patterns.begin(), log.patterns.end(), p), 5);
    }
}

}  // namespace
