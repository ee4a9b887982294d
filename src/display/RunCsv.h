// A run's per-minute values as CSV, for spreadsheets: UTF-8, comma separated, dot decimals,
// each number the shortest text that reads back to the same double, lines ended by CR LF.
#pragma once

#include <string>

#include "protocols/Run.h"

// The header line's fields, in order.
inline constexpr const char* kRunCsvHeader =
    "minute,plasma_mg_per_l,deep_mg_per_l,effect_mg_per_l,response_percent,rate_mg_per_kg_h";

// A line per minute 0..120; an empty field where the run has no such value (no effect site;
// no train-of-four model); the rate is the one in force at the minute.
std::string RunCsvText(const TRun& run);

// The shortest text that reads back to the same double ("15", "1e-04", "0.6").
std::string ShortestText(double value);
