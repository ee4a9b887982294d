// The run on view made again on other parameter sets, with the same schedule or target, and
// nothing of the program's state changed by it: the chosen set and its values, dose,
// inf_rate, effect_on, the current result and rates and the plot on view stay as they were.
// No question is asked; a set on which the run cannot be made is left out.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "protocols/Run.h"

std::vector<TRun> RunOnSets(const TRun& onView, const std::vector<uint8_t>& sets);

// The run's dosing (its boluses and the rate of every minute, computed rates included) given
// unchanged to a built-in set, from the empty state: a run of kGivenDoses on that set that
// says where its doses came from (for doses given on again, the run that computed them).
// Nullopt when its concentrations overflow.
std::optional<TRun> GiveDosesTo(const TRun& run, uint8_t set);
// The run's dosing given to each built-in set other than the run's own, in the main screen's
// order (all three for a run on the Custom set).
std::vector<TRun> GiveDosesToOtherSets(const TRun& run);
