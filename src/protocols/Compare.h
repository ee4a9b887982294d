// The run on view made again on other parameter sets, with the same schedule or target, and
// nothing of the program's state changed by it: the chosen set and its values, dose,
// inf_rate, effect_on, the current result and rates and the plot on view stay as they were.
// No question is asked; a set on which the run cannot be made is left out.
#pragma once

#include <cstdint>
#include <vector>

#include "protocols/Run.h"

std::vector<TRun> RunOnSets(const TRun& onView, const std::vector<uint8_t>& sets);
