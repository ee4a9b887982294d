/*
 * Integrates the model over 120 minutes from a bolus already in the plasma and hands on the table,
 * the series and the dosing. The inputs are the shared dose and inf_rate, which each run resets,
 * so RunPreset sets both before every run.
 */
#include "protocols/BolusInfusion.h"

#include <memory>

#include "model/Equations.h"
#include "model/ModelState.h"
#include "protocols/Handover.h"
#include "protocols/Pieces.h"
#include "protocols/ResultSet.h"

void RunBolusInfusion(uint8_t protocol) {
    auto table = std::make_unique<TResultTable>();
    auto result = std::make_unique<TResultSeries>();  // current only once handed over
    TResultSeries& series = *result;

    // The bolus enters the central compartment only.
    const TStateVector y0{0, dose / v1, 0, 0};
    series.plasma[0] = y0[kC1];
    series.deep[0] = 0;
    series.effect[0] = 0;

    uint8_t err = 0;
    // 1200 steps over 120 minutes are 0.1 minute each, so minute 5 is reached after 50 steps.
    RungeKutta(ModelEquationCount(), 0, 120, y0, ModelDerivs(), 1200, 1200, *table, err);
    ReportIntegrationError(err);

    FillSeriesFromTable(*table, 1, series);

    // Recorded before the reset below, or every run would be handed over as 42 mg without an
    // infusion.
    const RunDosing dosing{{{0, dose, inf_rate}}};
    dose = 42;
    inf_rate = 0;
    HandOverRun(protocol, std::move(table), std::move(result), dosing);
}

void RunPreset(const BolusInfusionPreset& preset) {
    inf_rate = preset.rateMgPerHour;
    dose = preset.doseMg;
    RunBolusInfusion(preset.protocol);
}
