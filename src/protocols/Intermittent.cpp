#include "protocols/Intermittent.h"

#include <memory>

#include "model/Equations.h"
#include "model/ModelState.h"
#include "protocols/Handover.h"
#include "protocols/Pieces.h"
#include "protocols/ResultSet.h"

namespace {

// Integrates the model in `pieces` equal pieces of `intervals` 0.1-minute steps. Between
// pieces a repeat bolus of 1/`fraction` of the initial central concentration is added to the
// central compartment only; the other compartments carry on. Row intervals * p of the
// 120-minute table holds the state just before the repeat bolus, which first shows one row
// later. Each piece starts again at time 0: the equations do not depend on time.
void RunRepeatedBolus(uint8_t protocol, int pieces, int16_t intervals, double fraction) {
    auto result = std::make_unique<TResultSeries>();  // current only once handed over
    TResultSeries& series = *result;
    auto piece = std::make_unique<TResultTable>();
    auto table = std::make_unique<TResultTable>();

    TStateVector y0{0, dose / v1, 0, 0};
    series.plasma[0] = y0[kC1];
    series.deep[0] = y0[kC2];
    series.effect[0] = y0[kC3];
    CopyConcentrations(y0, (*table)[0]);

    const double pieceMinutes = intervals / 10.0;
    for (int p = 0; p < pieces; ++p) {
        uint8_t err = 0;
        RungeKutta(ModelEquationCount(), 0, pieceMinutes, y0, ModelDerivs(), intervals, intervals,
                   *piece, err);
        ReportIntegrationError(err);

        const TStateVector& end = (*piece)[intervals];
        const long double repeat = static_cast<long double>((*table)[0][kC1]) / fraction;
        y0 = {0, static_cast<double>(repeat + end[kC1]), end[kC2], end[kC3]};
        for (int j = 1; j <= intervals; ++j) {
            CopyConcentrations((*piece)[j], (*table)[intervals * p + j]);
        }
    }

    FillSeriesFromTable(*table, 1, series);
    piece.reset();

    // The repeat bolus raises the central concentration by 1/fraction of the first one's.
    RunDosing dosing{{{0, dose, 0}}};
    for (int p = 1; p < pieces; ++p) {
        dosing.changes.push_back({pieceMinutes * p, dose / fraction, 0});
    }
    dose = 42;
    inf_rate = 0;
    HandOverRun(protocol, std::move(table), std::move(result), dosing);
}

}  // namespace

void RunTwoDoses() {
    // The bolus is the one the model state holds; half of it again at minute 60.
    inf_rate = 0;
    RunRepeatedBolus(kTwoDoses, 2, 600, 2);
}

void RunMultipleDoses() {
    // Always 42 mg, and a quarter of it again every 15 minutes up to minute 105.
    inf_rate = 0;
    dose = 42;
    RunRepeatedBolus(kMultipleDoses, 8, 150, 4);
}
