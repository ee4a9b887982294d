/*
 * Builds a text report that checks both integrators against exact solutions, first on two
 * exponentials and then on a two-compartment decay after a bolus. Each test integrates into its
 * own table, works out the reference values separately, and appends its lines to the list the
 * caller passes in, so the order of calls is the order of the report. The model test also changes
 * shared model state: it loads the default data set and then sets the dose and infusion rate.
 */
#include "verify/ModelTestReport.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "model/DataSets.h"
#include "model/Equations.h"
#include "model/FixedText.h"
#include "model/ModelState.h"
#include "verify/IntegrationTestRun.h"

namespace {

// The closed-form reference keeps its own constants, independent of the model state: k10 and
// k12 are the repeating decimals 0.1336666... and 0.1796666... in extended precision, where
// parameter set 0 holds them rounded to seven decimals.
constexpr long double kRefV1 = 2800.0L;  // ml
constexpr long double kRefK10 = 401.0L / 3000.0L;
constexpr long double kRefK12 = 539.0L / 3000.0L;
constexpr long double kRefK21 = 0.093L;
constexpr long double kRefDose = 42.0L;  // mg
constexpr long double kRootTolerance = 1e-8L;

// Picks the integrator by method number and fills the table in place. An unknown method throws
// before the table is touched; an integration error does not throw here but is handed on as a code
// to ReportIntegrationError.
void Integrate(uint8_t method, int16_t n, double tStart, double tEnd, const TStateVector& y0,
               TDerivFunc deriv, int16_t results, int16_t intervals, TResultTable& table) {
    uint8_t err = 0;
    if (method == kEulerMethod) {
        Euler(n, tStart, tEnd, y0, deriv, results, intervals, table, err);
    } else if (method == kRungeKuttaMethod) {
        RungeKutta(n, tStart, tEnd, y0, deriv, results, intervals, table, err);
    } else {
        throw std::invalid_argument("integration method must be 1 (Euler) or 2 (Runge-Kutta)");
    }
    ReportIntegrationError(err);
}

// fmt(x): 8 decimals in a field of 12.
std::string Fmt(double x) {
    return FixedText(x, 12, 8);
}

// The smaller root beta of x^2 - S x + P = 0 by the fixed-point iteration x := (P + x^2) / S
// from 0, stopping once a step is below the relative tolerance.
double SmallerHybridRoot(long double s, long double p) {
    double x = 0.0;
    double xOld = 0.0;
    do {
        xOld = x;
        // Starting from 0, x climbs towards the nearer root, which is the smaller one. With S =
        // 0.40633 and P = 0.012431 it goes 0, 0.03059, 0.03290 and on to about 0.03333. P must be
        // positive, since at P = 0 x stays 0 and the loop condition 0 <= 0 holds for ever, and the
        // roots must be real.
        x = static_cast<double>((p + static_cast<long double>(x) * x) / s);
    } while (kRootTolerance * x <= std::fabs(static_cast<long double>(x) - xOld));
    return x;
}

}  // namespace

void RunExponentialTest(uint8_t method, ReportLines& lines) {
    auto table = std::make_unique<TResultTable>();
    const TStateVector y0{0.0, 100.0, 100.0, 0.0};
    // Comes before the first line is appended, so a bad method throws with the report unchanged,
    // and the heading below need only tell two methods apart.
    Integrate(method, 2, 0.0, 1.0, y0, ExponentialTestDerivs, 100, 1000, *table);

    lines.push_back(std::string("Equations evaluated by ") +
                    (method == kEulerMethod ? "Euler's algorithm ( 1000 steps ) are:- "
                                            : "Runge-Kutta algorithm ( 1000 steps ) are:- "));
    lines.push_back("");
    const struct {
        const char* heading;
        const char* name;
        long double exponent;
    } functions[] = {{"                    f1 = 100 * e^( -1 )", "f1", -1.0L},
                     {"                    f2 = 100 * e^(  1 )", "f2", 1.0L}};
    for (int f = 0; f < 2; ++f) {
        // The values at t = 1 against 100 e^(-1) and 100 e.
        const double integrated = (*table)[100][f + 1];
        const double direct = static_cast<double>(100 * std::exp(functions[f].exponent));
        const double percent = static_cast<double>(
            std::fabs((static_cast<long double>(integrated) - direct) * 100 / direct));
        const std::string name = functions[f].name;
        lines.push_back(functions[f].heading);
        lines.push_back("");
        lines.push_back(name + " integrated          = " + Fmt(integrated));
        lines.push_back(name + " directly calculated = " + Fmt(direct));
        lines.push_back("Error                  = " + Fmt(percent) + "%");
        lines.push_back("");
    }
    lines.push_back("");
}

void RunModelTest(uint8_t method, ReportLines& lines) {
    // Checked here although Integrate checks too, because by then the data set, dose and rate
    // would already have been replaced.
    if (method != kEulerMethod && method != kRungeKuttaMethod) {
        throw std::invalid_argument("integration method must be 1 (Euler) or 2 (Runge-Kutta)");
    }
    LoadDataSet(kDefaultHull);
    // Set after the load, so these values hold whatever the data set brings. The rate must be zero
    // because the closed form below has no infusion term.
    dose = 42.0;
    inf_rate = 0.0;

    auto table = std::make_unique<TResultTable>();
    auto integrated = std::make_unique<TModelSeries>();
    auto direct = std::make_unique<TModelSeries>();
    // The bolus of 42 mg in the central volume of 2.8 l.
    const TStateVector y0{0.0, 15.0, 0.0, 0.0};
    // As many results as intervals, so each step of 0.1 is stored and row i is t = i / 10, the
    // times at which the direct curve is worked out.
    Integrate(method, 2, 0.0, 120.0, y0, TwoCompartmentDerivs, 1200, 1200, *table);

    // Hybrid rate constants: beta the smaller root, alpha = P / beta the larger.
    const long double s = kRefK10 + kRefK12 + kRefK21;
    const long double p = kRefK10 * kRefK21;
    const double beta = SmallerHybridRoot(s, p);
    // The product of the roots is P, so the larger follows by division: 0.012431 / 0.03333 is
    // about 0.373.
    const double alpha = static_cast<double>(p / static_cast<long double>(beta));

    // C(t) = A e^(-alpha t) + B e^(-beta t) in mg per ml, with C(0) = dose / v1.
    const double c0 = static_cast<double>(kRefDose / kRefV1);
    // The roots must differ, or this divides by zero. Here a is about 0.01237 and b takes the rest
    // of c0 = 42 / 2800 = 0.015, about 0.00263, so the direct curve starts at exactly the bolus
    // concentration of 15 mg/l, up to rounding.
    const double a =
        static_cast<double>((kRefK21 - alpha) * c0 / (static_cast<long double>(beta) - alpha));
    const double b = static_cast<double>(static_cast<long double>(c0) - a);

    double sum = 0.0;
    double maxErr = 0.0;
    double atDirect = 0.0;  // stay 0 when no point differs at all
    double atIntegrated = 0.0;
    for (int i = 0; i < kTableRows; ++i) {
        const double t = i / 10.0;
        // The factor 1000 turns mg per ml into mg/l.
        (*direct)[i] = static_cast<double>((a * std::exp(-static_cast<long double>(alpha) * t) +
                                            b * std::exp(-static_cast<long double>(beta) * t)) *
                                           1000);
        (*integrated)[i] = (*table)[i][1];
        // The error is relative to the direct value, which stays above zero because a and b are
        // both positive. It is kept as a fraction and multiplied by 100 only when printed.
        const double e = static_cast<double>(
            std::fabs(static_cast<long double>((*direct)[i]) - (*integrated)[i]) / (*direct)[i]);
        // Added in long double but cut back to double at each point; carrying the wider sum
        // through could change the last printed digits.
        sum = static_cast<double>(static_cast<long double>(sum) + e);
        // Strictly greater: among equal maxima the earliest point is reported.
        if (e > maxErr) {
            maxErr = e;
            atDirect = (*direct)[i];
            atIntegrated = (*integrated)[i];
        }
    }
    // The correlation starts at point 1, whereas the mean and maximum errors also take in point 0,
    // the starting value.
    const double r = CorrelationCoefficient(*integrated, *direct, kMaxResults);

    lines.push_back("Testing two-compartment atracurium decay model against direct calculation:-");
    lines.push_back(method == kEulerMethod ? "Euler method." : "Runge-Kutta method.");
    lines.push_back("");
    lines.push_back("Mean error             = " +
                    Fmt(static_cast<double>(static_cast<long double>(sum) / kTableRows * 100)) +
                    "%");
    lines.push_back("Maximum single error   = " +
                    Fmt(static_cast<double>(static_cast<long double>(maxErr) * 100)) + "%");
    lines.push_back("        at direct      = " + Fmt(atDirect));
    lines.push_back("        &  integrated  = " + Fmt(atIntegrated));
    lines.push_back("R-squared              = " +
                    Fmt(static_cast<double>(static_cast<long double>(r) * r)));
    lines.push_back("");
}

// Pearson's r over points 1 to n, in two passes: the means first, then the sums of products of the
// deviations from them. Point 0 is never read. An n outside 1 to kMaxResults gives NaN rather than
// an exception.
double CorrelationCoefficient(const TModelSeries& x, const TModelSeries& y, int n) {
    if (n < 1 || n > kMaxResults) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double sumX = 0.0;
    double sumY = 0.0;
    for (int i = 1; i <= n; ++i) {
        sumX = static_cast<double>(static_cast<long double>(sumX) + x[i]);
        sumY = static_cast<double>(static_cast<long double>(sumY) + y[i]);
    }
    const double meanX = static_cast<double>(static_cast<long double>(sumX) / n);
    const double meanY = static_cast<double>(static_cast<long double>(sumY) / n);

    double sxy = 0.0;
    double sxx = 0.0;
    double syy = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double dx = static_cast<double>(static_cast<long double>(x[i]) - meanX);
        const double dy = static_cast<double>(static_cast<long double>(y[i]) - meanY);
        sxy = static_cast<double>(sxy + static_cast<long double>(dx) * dy);
        sxx = static_cast<double>(sxx + static_cast<long double>(dx) * dx);
        syy = static_cast<double>(syy + static_cast<long double>(dy) * dy);
    }
    const long double spread = std::sqrt(static_cast<long double>(sxx) * syy);
    // A series without variation has no correlation, and dividing would be 0 / 0. This also
    // catches n = 1, where the single point equals its mean.
    if (spread == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return static_cast<double>(sxy / spread);
}

ReportLines FullResultsReport() {
    ReportLines lines;
    RunExponentialTest(kEulerMethod, lines);
    RunExponentialTest(kRungeKuttaMethod, lines);
    RunModelTest(kEulerMethod, lines);
    RunModelTest(kRungeKuttaMethod, lines);
    // The caller is left with the default data set loaded, not with the one in use before the
    // report.
    LoadDataSet(kDefaultHull);
    return lines;
}
