// A custom schedule run for a look before it is run: on the current parameter set, as the
// Display window would draw it, with nothing of the program's state changed (ResultSeries,
// RateSeries, dose, inf_rate and every other model variable stay as they were) and nothing
// handed over or shown.
#pragma once

#include <optional>

#include "protocols/CustomProtocol.h"
#include "protocols/Run.h"

// The run of protocol kCustomProtocol, or nothing when its concentrations overflow (the
// model constants are beyond what the 0.1-minute step can follow).
std::optional<TRun> PreviewCustom(const TProtocolSchedule& schedule);
