/*
 * Builds a run as a value from a table and the model state, and works out rates and total dose
 * from its list of changes.
 */
#include "protocols/Run.h"

#include <utility>

#include "model/ModelState.h"
#include "protocols/ResultSet.h"

RunConstants CurrentConstants() {
    // Filled by position, so the order must match the fields of RunConstants.
    return {v1, v2, v3, k12, k21, k10, k20, k1e, ke0};
}

TRun MakeRun(uint8_t protocol, const TResultTable& table, int32_t tag, bool effectOn, bool logScale,
             RunDosing dosing) {
    TRun run;
    run.protocol = protocol;
    run.tag = tag;
    run.constants = CurrentConstants();
    run.effectOn = effectOn;
    run.logscale = logScale;
    run.dosing = std::move(dosing);
    run.rows.resize(kTableRows);
    for (int r = 0; r < kTableRows; ++r) {
        run.rows[r] = {table[r][kC1], table[r][kC2], table[r][kC3]};
    }
    return run;
}

double DoseChange::BolusMgPerKg() const {
    return bolusMg / kPatientWeightKg;
}

double DoseChange::RateMgPerKgPerHour() const {
    return rateMgPerHour / kPatientWeightKg;
}

double RateAt(const RunDosing& dosing, double minute) {
    double rate = 0;
    for (const DoseChange& change : dosing.changes) {
        // Relies on changes in minute order. A change exactly at the minute already counts; before
        // the first one the rate is 0.
        if (change.minute > minute) {
            break;
        }
        rate = change.RateMgPerKgPerHour();
    }
    return rate;
}

double TotalDoseMg(const RunDosing& dosing) {
    double total = 0;
    for (std::size_t i = 0; i < dosing.changes.size(); ++i) {
        const DoseChange& change = dosing.changes[i];
        // A rate lasts until the next change, the last one until minute 120. For 42 mg with 21
        // mg/h at 0 and 21 mg with no rate at 60: 42 + 21 + 21 = 84 mg.
        const double until = i + 1 < dosing.changes.size() ? dosing.changes[i + 1].minute : 120;
        total += change.bolusMg;
        total += change.rateMgPerHour * (until - change.minute) / 60;
    }
    return total;
}
