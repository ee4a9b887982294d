#include "model/TrainOfFour.h"

#include <cmath>

#include "model/DataSets.h"

namespace {

// The curve's constants of a set that has one.
struct Curve {
    long double a, b;
};
Curve CurveOf(int32_t tag) {
    return FamilyOf(tag) == DataSetFamily::Marathe ? Curve{5.25L, 3.86L} : Curve{5.83L, 4.43L};
}

// The alternate set is the default curve at 1.56 times the concentration.
constexpr long double kAlternateScale = 1.56L;

}  // namespace

double TrainOfFour(double x, int32_t tag) {
    if (!HasTrainOfFour(tag)) {
        return 0.0;  // the Custom set has no train-of-four model
    }
    const auto [a, b] = CurveOf(tag);
    long double c = x;
    if (tag == kAlternateHull) {
        c = c * kAlternateScale;
    }
    const long double z = a * c - b;
    // Beyond e^700 the response is below 1e-300, so it is 0; stopping here keeps
    // the exponential from overflowing (and from raising a trap where overflow traps are on).
    // At the other end e^-700 is nothing beside 1.
    if (z > 700) {
        return 0.0;
    }
    const long double e = z < -700 ? 0.0L : std::exp(z);
    return static_cast<double>(100 * (1 + std::exp(-b)) / (1 + e));
}

double TrainOfFourConcentration(double percent, int32_t tag) {
    if (!HasTrainOfFour(tag)) {
        return 0.0;
    }
    const auto [a, b] = CurveOf(tag);
    const long double x = (b + std::log(100 * (1 + std::exp(-b)) / percent - 1)) / a;
    return static_cast<double>(tag == kAlternateHull ? x / kAlternateScale : x);
}
