// The block endpoints of a run, read off its 0.1-minute table (rows 0..1200, minute r / 10):
// what was given, the plasma peak and the times a teacher asks about (onset, nadir, recovery
// to 25, 75 and 90 %, the minutes spent at or below 10 %).
#pragma once

#include <optional>
#include <vector>

#include "protocols/Run.h"

// The response levels of the endpoints, in percent of the unblocked response.
inline constexpr double kOnsetPercent = 10;  // onset, and the minutes at or below it
inline constexpr double kRecoveryPercents[3] = {25, 75, 90};

// An endpoint that does not exist for the run (not reached within the 120 minutes, a nadir at
// or above the level, no train-of-four model) is empty.
struct RunEndpoints {
    double totalDoseMg = 0;  // boluses and the amount infused over minutes 0 to 120
    std::optional<double> peakPlasmaMgPerL;
    std::optional<double> peakMinute;  // the first row of the peak
    // The first time the response is at or below kOnsetPercent.
    std::optional<double> onsetMinute;
    // The smallest response and the first row where it occurs.
    std::optional<double> nadirPercent;
    std::optional<double> nadirMinute;
    // Per level of kRecoveryPercents: the first time after the nadir that the response rises
    // through it; empty when the nadir is at or above the level or the level is not reached.
    std::optional<double> recoveryMinute[3];
    // Recovery to 75 % minus recovery to 25 %.
    std::optional<double> recoveryIndexMinutes;
    // The time spent at or below kOnsetPercent.
    std::optional<double> minutesAtOrBelowOnset;
};

// The train-of-four response (%) of each row as the plot takes it: from the effect-site
// concentration when the run modelled the effect site, else from the deep compartment. Empty
// for a data set without a train-of-four model (the Custom set).
std::vector<double> RunResponses(const TRun& run);

// The endpoints of a run. Crossing times are interpolated linearly between the two rows
// around them.
RunEndpoints Endpoints(const TRun& run);
