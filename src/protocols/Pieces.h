// Helpers of the runs: those that assemble their 120-minute table from several integrations
// copy only the concentrations of a row (the time element of an assembled table is unset),
// and every run's per-minute series is every tenth row of its table.
#pragma once

#include "integrate/Integrate.h"
#include "protocols/ResultSet.h"

// Copies c1, c2 and c3 of one row into another.
inline void CopyConcentrations(const TStateVector& from, TStateVector& to) {
    for (int e = kC1; e <= kC3; ++e) {
        to[e] = from[e];
    }
}

// Entries first..120 of the series from rows 10 * m of the table; last_index 120.
inline void FillSeriesFromTable(const TResultTable& table, int first, TResultSeries& series) {
    for (int m = first; m <= 120; ++m) {
        series.plasma[m] = table[10 * m][kC1];
        series.deep[m] = table[10 * m][kC2];
        series.effect[m] = table[10 * m][kC3];
    }
    series.last_index = 120;
}
