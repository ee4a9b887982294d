/*
 * Builds the three concentration axes and turns concentrations into heights on them. The fitted
 * and logarithmic axes set their scale first, because Height reads it to place the ticks. Ticks
 * are added from the top down, and PadLabels comes last, when the widest label is known.
 */
#include "display/ConcentrationAxis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "display/Canvas.h"
#include "display/Plot.h"
#include "model/FixedText.h"

namespace {

// The axis' length in the picture's pixels, from y 220 up to y 60.
constexpr long double kLength = kPlotBottom - kPlotTop;

// The logarithmic axis' foot and its decades.
constexpr long double kLogFoot = 0.01L;
constexpr int kDecades = 4;

}  // namespace

// The value must be positive, since its logarithm is taken. For 0.3 the power is 0.1 and the
// result 0.5; for 7 the power is 1 and the result 10.
double RoundUp(double value) {
    // The power of ten at or below the value, then the first of 1, 2, 5 and 10 times it that
    // is not below it; a part in 10^12 is forgiven, so that 0.2 is not taken for a hair below.
    const long double v = value;
    long double power = std::pow(10.0L, std::floor(std::log10(v)));
    // Rounding in log10 or pow can land a decade off near a power of ten; these branches move it
    // back.
    if (power > v) {
        power /= 10;
    } else if (10 * power <= v) {
        power *= 10;
    }
    for (const long double times : {1.0L, 2.0L, 5.0L}) {
        if (times * power >= v * (1 - 1e-12L)) {
            return static_cast<double>(times * power);
        }
    }
    return static_cast<double>(10 * power);
}

ConcentrationAxis ConcentrationAxis::AsPrinted() {
    ConcentrationAxis axis;
    for (int c = 15; c >= 0; --c) {
        axis.ticks_.push_back({kPlotBottom - 10 * c, c % 5 == 0 ? std::to_string(c) : ""});
    }
    axis.PadLabels();
    return axis;
}

ConcentrationAxis ConcentrationAxis::Fitted(double highest) {
    ConcentrationAxis axis;
    // NaN, infinity and values up to 0.1 give the smallest axis, so Height never divides by zero.
    // A highest of 7.3 gives a top of 10 and ticks 16 pixels apart.
    axis.top_ = std::isfinite(highest) && highest > 0.1 ? RoundUp(highest) : 0.1;
    const long double step = axis.top_ / 10.0L;
    for (int i = 10; i >= 0; --i) {
        const long double c = i * step;
        axis.ticks_.push_back({kPlotBottom - plot::RoundPixel(axis.Height(c)),
                               i % 2 == 0 ? ShortNumber(static_cast<double>(c), 3) : ""});
    }
    axis.PadLabels();
    return axis;
}

ConcentrationAxis ConcentrationAxis::Logarithmic() {
    ConcentrationAxis axis;
    axis.logarithmic_ = true;
    axis.top_ = 100;
    for (int decade = kDecades; decade >= 0; --decade) {
        const long double power = kLogFoot * std::pow(10.0L, decade);
        // The top decade gets only its power, 100, because its multiples would lie above the axis.
        for (int times = decade < kDecades ? 9 : 1; times >= 1; --times) {
            axis.ticks_.push_back({kPlotBottom - plot::RoundPixel(axis.Height(times * power)),
                                   times == 1 ? ShortNumber(static_cast<double>(power), 2) : ""});
        }
    }
    axis.PadLabels();
    return axis;
}

void ConcentrationAxis::PadLabels() {
    std::size_t widest = 0;
    for (const Tick& tick : ticks_) {
        widest = std::max(widest, tick.label.size());
    }
    for (Tick& tick : ticks_) {
        if (!tick.label.empty()) {
            tick.label.insert(0, widest - tick.label.size(), ' ');
        }
    }
}

long double ConcentrationAxis::Height(long double mgPerL) const {
    if (logarithmic_) {
        // The negated test also sends NaN to the foot, along with zero and negative values, before
        // a logarithm is taken.
        if (!(mgPerL > kLogFoot)) {
            return 0;
        }
        // A decade takes 160 / 4 = 40 pixels, so 1 mg/l, two decades above the foot, lies 80
        // pixels up.
        return (plot::Log10(mgPerL) - plot::Log10(kLogFoot)) * (kLength / kDecades);
    }
    return mgPerL * (kLength / top_);
}

bool ConcentrationAxis::Shows(double mgPerL) const {
    const double foot = logarithmic_ ? static_cast<double>(kLogFoot) : 0.0;
    return mgPerL >= foot && mgPerL <= top_;
}
