/*
 * Integrates a decaying and a growing exponential from 0 to 1 by two methods and turns the end
 * values into display texts. Both runs share one work table, so the Euler values are taken out
 * before Runge-Kutta overwrites it. The Runge-Kutta curves are then copied into a newly made
 * result series, and the last texts are read from there.
 */
#include "verify/IntegrationTestRun.h"

#include <cmath>
#include <memory>

#include "model/FixedText.h"
#include "protocols/ResultSet.h"

namespace {

constexpr int16_t kEquations = 2;
constexpr int16_t kResults = 100;
constexpr int16_t kSteps = 1000;

// |(value - exact) / exact * 100|, the percentage error shown in the boxes.
double PercentError(double value, double exact) {
    // The exact value must not be zero. The sign is dropped: 0.3677 against 0.3679 gives about
    // 0.054.
    const long double ratio = (static_cast<long double>(value) - exact) / exact;
    return static_cast<double>(std::fabs(ratio * 100));
}

std::string ValueText(double value) {
    return FixedText(value, 6, 4);
}

std::string PercentText(double percent) {
    return FixedText(percent, 6, 4) + "%";
}

}  // namespace

void ExponentialTestDerivs(double, TStateVector& dydt, const TStateVector& y, int16_t) {
    dydt[1] = -1.0 * y[1];
    dydt[2] = 1.0 * y[2];
}

IntegrationTestTexts ComputeIntegrationTest() {
    auto work = std::make_unique<TResultTable>();
    TResultSeries& series = NewResultSeries();  // effect stays zero: the test never writes it
    IntegrationTestTexts texts;

    const TStateVector y0{0.0, 1.0, 1.0, 0.0};
    uint8_t err = 0;
    Euler(kEquations, 0.0, 1.0, y0, ExponentialTestDerivs, kResults, kSteps, *work, err);
    ReportIntegrationError(err);
    // Row kResults is t = 1, and the equations count from column 1.
    const double e1 = (*work)[kResults][1];
    const double e2 = (*work)[kResults][2];

    texts.Edit2 = FixedText(y0[1], 4, 2);
    texts.Edit3 = FixedText(y0[2], 4, 2);
    texts.Edit5 = ValueText(e1);
    texts.Edit6 = ValueText(e2);
    const double x1 = std::exp(-1.0);
    const double x2 = std::exp(1.0);
    texts.Edit8 = ValueText(x1);
    texts.Edit9 = ValueText(x2);
    texts.Edit11 = PercentText(PercentError(e1, x1));
    texts.Edit12 = PercentText(PercentError(e2, x2));

    // The same work table, overwritten.
    RungeKutta(kEquations, 0.0, 1.0, y0, ExponentialTestDerivs, kResults, kSteps, *work, err);
    ReportIntegrationError(err);
    series.last_index = kResults;
    // The bound is inclusive: 100 intervals have 101 points, rows 0 to 100.
    for (int i = 0; i <= kResults; ++i) {
        series.plasma[i] = (*work)[i][1];
        series.deep[i] = (*work)[i][2];
    }
    work.reset();

    const double r1 = series.plasma[kResults];
    const double r2 = series.deep[kResults];
    texts.Edit1 = ValueText(r1);
    texts.Edit4 = ValueText(r2);
    texts.Edit7 = PercentText(PercentError(r1, x1));
    texts.Edit10 = PercentText(PercentError(r2, x2));
    texts.Edit13 = "Results = " + IntegerText(series.last_index, 4);
    // A fixed text, not built from kSteps, so the two must be changed together.
    texts.Edit14 = "Points = 1000";
    return texts;
}
