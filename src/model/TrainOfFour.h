// The train-of-four response: a concentration in mg/l to the expected response in percent of
// the unblocked one, on a logistic curve whose constants depend on the data set of the plot
// on view. R = 100 (1 + e^-b) / (1 + e^(a x - b)), exactly 100 at x = 0.
#pragma once

#include <cstdint>

// tag is the data set id of the plot (0 and 1 default Hull, 2 alternate Hull with the
// concentration scaled by 1.56, 3 Marathe); the Custom set (4) has no model and gives 0.
double TrainOfFour(double x, int32_t tag);

// The concentration (mg/l) at which the curve of a set gives `percent` (above 0, at most 100)
// % of control: the curve solved for x, x / 1.56 on the alternate set. 0 for the Custom set.
double TrainOfFourConcentration(double percent, int32_t tag);

// The concentration the response follows: the effect site's when the run models it, else the
// deep compartment's.
constexpr double ResponseConcentration(bool effectOn, double deep, double effectSite) {
    return effectOn ? effectSite : deep;
}
