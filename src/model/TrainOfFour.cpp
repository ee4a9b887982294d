#include "model/TrainOfFour.h"

#include <cmath>

double TrainOfFour(double x, int32_t tag) {
    if (tag < 0 || tag > 3) {
        return 0.0;  // the Custom set has no train-of-four model
    }
    const double a = tag == 3 ? 5.25 : 5.83;
    const double b = tag == 3 ? 3.86 : 4.43;
    if (tag == 2) {
        x = x * 1.56;
    }
    // For very large concentrations e^(a x - b) overflows to infinity and the response is 0,
    // as it is within the precision of a double; std::exp raises no failure there.
    return 100 * (1 + std::exp(-b)) / (1 + std::exp(a * x - b));
}
