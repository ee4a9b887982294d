// The block endpoints of a run, read off its 0.1-minute table (rows 0..1200, minute r / 10):
// what was given, the plasma peak and the times a teacher asks about (onset, nadir, recovery
// to 25, 75 and 90 %, the minutes spent at or below 10 %), and the endpoints table of several
// runs as the text Copy puts on the clipboard and as CSV.
#pragma once

#include <optional>
#include <string>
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

// A run of the endpoints table with its label ("current", "A", "B", "C").
struct LabelledRun {
    std::string label;
    const TRun& run;
};

// The table's column names, in order.
const std::vector<std::string>& EndpointsColumns();
// One run's fields, as the table shows them: times to 0.1 minute, concentrations to 3
// decimals, percentages and the total dose to 1 decimal, dot decimals, "-" for a missing
// value; the data set as the main screen names it and the plot's protocol line.
std::vector<std::string> EndpointsFields(const LabelledRun& run);
// The table as Copy puts it on the clipboard: the column names, then a line per run, fields
// separated by tabs, every line ended by LF.
std::string EndpointsText(const std::vector<LabelledRun>& runs);
// The same fields comma-separated, a field holding a comma or a quote in quotes (a quote
// inside doubled), every line ended by CR LF.
std::string EndpointsCsv(const std::vector<LabelledRun>& runs);

// The two lines shown under the table: that after a repeat bolus the times may belong to
// different doses, and which concentration drives the response of each run.
std::vector<std::string> EndpointsNotes(const std::vector<LabelledRun>& runs);
