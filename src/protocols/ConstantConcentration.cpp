#include "protocols/ConstantConcentration.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "model/Equations.h"
#include "model/ModelState.h"
#include "model/ParseReal.h"
#include "platform/Platform.h"
#include "protocols/Handover.h"
#include "protocols/Pieces.h"
#include "protocols/ResultSet.h"

namespace {

using Real = long double;  // the expressions are evaluated in extended precision

// One minute from y0 at the current inf_rate into the scratch table (rows 0..10); returns
// the plasma concentration at the end of the minute. y0 itself is not changed.
double IntegrateMinute(const TStateVector& y0, TResultTable& scratch) {
    uint8_t err = 0;
    RungeKutta(ModelEquationCount(), 0, 1, y0, ModelDerivs(), 10, 10, scratch, err);
    ReportIntegrationError(err);
    return scratch[10][kC1];
}

// The plasma concentration one minute from y0 with a constant rate rA and with rB, as a
// line through the two; the rate on that line that reaches the target. Empty when the two
// rates are equal or the line gives no finite rate.
std::optional<double> RateOnLine(double target, double rA, double rB, const TStateVector& y0,
                                 TResultTable& scratch) {
    if (rA == rB) {
        return std::nullopt;
    }
    inf_rate = rA;
    const double cA = IntegrateMinute(y0, scratch);
    inf_rate = rB;
    const double cB = IntegrateMinute(y0, scratch);
    const double slope =
        static_cast<double>((static_cast<Real>(cB) - cA) / (static_cast<Real>(rB) - rA));
    if (slope == 0 || !std::isfinite(slope)) {
        return std::nullopt;
    }
    const double intercept =
        static_cast<double>(static_cast<Real>(cA) - static_cast<Real>(slope) * rA);
    const double rate = static_cast<double>((static_cast<Real>(target) - intercept) / slope);
    if (!std::isfinite(rate)) {
        return std::nullopt;
    }
    return rate;
}

// How far the plasma may end a minute from the target before the rate is taken as not found:
// the line through the two trials is exact but for rounding, which stays far below this.
constexpr double kTargetTolerance = 1e-6;

// True when the minute just integrated into the scratch table ended at the target, with every
// concentration a number.
bool MinuteReachedTarget(double target, const TResultTable& scratch) {
    const TStateVector& end = scratch[10];
    return std::isfinite(end[kC1]) && std::isfinite(end[kC2]) && std::isfinite(end[kC3]) &&
           std::fabs(static_cast<Real>(end[kC1]) - target) <=
               kTargetTolerance * std::max<Real>(std::fabs(target), 1);
}

// Finds and integrates the rate of one minute from y0, leaving the minute in the scratch
// table and the rate in inf_rate. The trial rates are rA and rB = rA / 2 as a rule. Where
// those cannot give a rate (rA is 0, so that both are equal; the line through them is flat or
// not finite; or its rate misses the target), the line is drawn through 0 and the rate that
// would fill the central volume to the target within the minute, or 1 mg/h should that not be
// a usable rate. Empty when neither line gives a rate that reaches the target.
std::optional<double> RunMinute(double target, double rA, const TStateVector& y0,
                                TResultTable& scratch) {
    double fill = static_cast<double>(static_cast<Real>(target) * v1 * 60);
    if (!std::isfinite(fill) || fill <= 0) {
        fill = 1;
    }
    const double trials[2][2] = {{rA, rA / 2}, {0, fill}};
    for (const auto& trial : trials) {
        const std::optional<double> rate = RateOnLine(target, trial[0], trial[1], y0, scratch);
        if (!rate) {
            continue;
        }
        inf_rate = *rate;
        IntegrateMinute(y0, scratch);
        if (MinuteReachedTarget(target, scratch)) {
            return rate;
        }
    }
    return std::nullopt;
}

}  // namespace

double AskTarget() {
    double target = 0;
    for (;;) {
        const std::string answer = platform().InputBox(
            "Constant Concentration", "Enter target concentration [ 1..5 ] :", "1.5");
        if (ParseReal(answer, target) && target >= 1 && target <= 5) {
            break;
        }
    }
    return target;
}

void RunConstantConcentration(double target) {
    // The results become current only once the run is complete, so that a run that finds no
    // rate leaves the previous ones (and the plot they belong to) as they were.
    auto series = std::make_unique<TResultSeries>();
    auto rates = std::make_unique<TRateSeries>();
    auto table = std::make_unique<TResultTable>();
    auto scratch = std::make_unique<TResultTable>();

    // The plasma starts at the target, as after a loading dose; the other compartments empty.
    TStateVector y0{0, target, 0, 0};
    series->plasma[0] = target;
    series->deep[0] = 0;
    series->effect[0] = 0;

    // Trial rates for minute 0 from the fall of the plasma in one minute without infusion.
    inf_rate = 0;
    const double c0 = IntegrateMinute(y0, *scratch);
    double rA = static_cast<double>((static_cast<Real>(target) - c0) * v1 * 60 / 1000);

    bool found = true;
    for (int m = 0; m < 120; ++m) {
        if (m >= 1) {
            rA = (*rates)[m - 1];
        }
        const std::optional<double> rate = RunMinute(target, rA, y0, *scratch);
        if (!rate) {
            found = false;
            break;
        }
        (*rates)[m] = *rate;

        CopyConcentrations((*scratch)[10], y0);  // time stays 0
        series->plasma[m + 1] = (*scratch)[10][kC1];
        series->deep[m + 1] = (*scratch)[10][kC2];
        series->effect[m + 1] = (*scratch)[10][kC3];
        for (int j = 1; j <= 10; ++j) {
            CopyConcentrations((*scratch)[j], (*table)[10 * m + j]);
        }
    }

    if (found) {
        (*table)[0][kC1] = target;
        (*table)[0][kC2] = 0;
        (*table)[0][kC3] = 0;
        series->last_index = 120;
        // The rate of minute 119 corrected by what the last minute missed the target by.
        (*rates)[120] =
            static_cast<double>((static_cast<Real>(target) - (*scratch)[10][kC1]) * v1 * 60 / 1000 +
                                static_cast<Real>(inf_rate));
    }
    scratch.reset();

    dose = 42;
    inf_rate = 0;
    if (!found) {
        HideWaitForm();  // the message is not shown over "Please wait"
        platform().ShowMessage(kNoRateMessage);
        return;
    }
    // The plasma starts at the target as after a bolus of target x v1, then the rate changes
    // every minute.
    RunDosing dosing;
    dosing.targetMgPerL = target;
    for (int m = 0; m <= 120; ++m) {
        dosing.changes.push_back({static_cast<double>(m), m == 0 ? target * v1 : 0, (*rates)[m]});
    }
    ResultSeries = std::move(series);
    RateSeries = std::move(rates);
    HandOver(kConstantConcentration, std::move(table), dosing);
}
