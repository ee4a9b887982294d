#include "model/TrainOfFour.h"

#include <cmath>

#include "model/DataSets.h"

double TrainOfFour(double x, int32_t tag) {
    if (!HasTrainOfFour(tag)) {
        return 0.0;  // the Custom set has no train-of-four model
    }
    const bool marathe = FamilyOf(tag) == DataSetFamily::Marathe;
    const long double a = marathe ? 5.25L : 5.83L;
    const long double b = marathe ? 3.86L : 4.43L;
    long double c = x;
    if (tag == kAlternateHull) {
        c = c * 1.56L;  // the alternate set is the default curve at 1.56 times the concentration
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
