#include <cstdint>

#include "integrate/Integrate.h"
#include "model/Equations.h"

namespace {

uint8_t CheckArguments(int16_t N, double tStart, double tEnd, int16_t Results, int16_t Intervals) {
    // Each failing check overwrites the code of an earlier one: the last one decides.
    uint8_t err = kIntegrationOk;
    if (Results <= 0 || Results > kMaxResults) {
        err = kBadResults;
    }
    if (Intervals < Results) {
        err = kTooFewIntervals;
    }
    if (N > kMaxEquations || N < 1) {
        err = kBadEquationCount;
    }
    if (tStart == tEnd) {
        err = kNoRange;
    }
    return err;
}

// The steps of RungeKutta for one derivative: rates(f, v) stores in f[1..N] the rates of
// change at v. kN is the number of equations when the derivative fixes it (the loops over
// the equations then have a known length), or 0 when N alone says it.
template <int kN, typename Rates>
void RungeKuttaSteps(int16_t N, double tStart, double tEnd, TStateVector y, Rates rates,
                     int16_t Results, int16_t Intervals, TResultTable& table, uint8_t& err) {
    err = CheckArguments(N, tStart, tEnd, Results, Intervals);
    if (err != kIntegrationOk) {
        return;
    }
    const int n = kN > 0 ? kN : N;
    const double h = (tEnd - tStart) / Intervals;
    const double half = h / 2;

    // Row j holds the state after step ceil(j * Intervals / Results), the earliest state at
    // or after the fraction j / Results of the range; it is written as soon as that step is
    // taken, so no state needs keeping. Steps s and rows j are compared as the whole-number
    // products s * Results and j * Intervals, which decide exactly as the quotients would.
    // As Intervals >= Results, no two rows fall on one step.
    auto writeRow = [&](int j) {
        for (int i = 0; i <= n; ++i) {
            table[j][i] = y[i];
        }
    };
    writeRow(0);
    int row = 1;

    // Each stage value, k and new state is stored as a double; the expressions that form
    // them are evaluated in extended precision.
    TStateVector f{}, k1{}, k2{}, k3{}, k4{}, u{};
    auto scaledDerivs = [&](const TStateVector& v, TStateVector& k) {
        rates(f, v);
        for (int i = 1; i <= n; ++i) {
            k[i] = static_cast<double>(static_cast<long double>(h) * f[i]);
        }
    };
    for (int s = 1; s <= Intervals; ++s) {
        scaledDerivs(y, k1);
        u[0] = static_cast<double>(static_cast<long double>(y[0]) + half);
        for (int i = 1; i <= n; ++i) {
            u[i] = static_cast<double>(0.5L * k1[i] + y[i]);
        }
        scaledDerivs(u, k2);
        for (int i = 1; i <= n; ++i) {
            u[i] = static_cast<double>(0.5L * k2[i] + y[i]);
        }
        scaledDerivs(u, k3);
        u[0] = static_cast<double>(static_cast<long double>(y[0]) + h);
        for (int i = 1; i <= n; ++i) {
            u[i] = static_cast<double>(static_cast<long double>(y[i]) + k3[i]);
        }
        scaledDerivs(u, k4);
        y[0] = static_cast<double>(static_cast<long double>(y[0]) + h);
        for (int i = 1; i <= n; ++i) {
            y[i] = static_cast<double>((2.0L * k2[i] + k1[i] + 2.0L * k3[i] + k4[i]) / 6.0L + y[i]);
        }
        if (int64_t{s} * Results >= int64_t{row} * Intervals) {
            writeRow(row);
            ++row;
        }
    }
}

}  // namespace

// The model's own routines run with their equations inline; any other derivative is called
// through its pointer, with x = 1.0 and step = 1. Both ways do the same arithmetic in the
// same order, so they give the same bytes.
void RungeKutta(int16_t N, double tStart, double tEnd, TStateVector y0, TDerivFunc deriv,
                int16_t Results, int16_t Intervals, TResultTable& table, uint8_t& err) {
    // Each lambda is a type of its own, so that each instantiation calls its rates directly.
    if (deriv == TwoCompartmentDerivs && N == 2) {
        auto rates = [](TStateVector& f, const TStateVector& v) { TwoCompartmentRates(f, v); };
        RungeKuttaSteps<2>(N, tStart, tEnd, y0, rates, Results, Intervals, table, err);
    } else if (deriv == EffectCompartmentDerivs && N == 3) {
        auto rates = [](TStateVector& f, const TStateVector& v) { EffectCompartmentRates(f, v); };
        RungeKuttaSteps<3>(N, tStart, tEnd, y0, rates, Results, Intervals, table, err);
    } else {
        auto rates = [deriv](TStateVector& f, const TStateVector& v) { deriv(1.0, f, v, 1); };
        RungeKuttaSteps<0>(N, tStart, tEnd, y0, rates, Results, Intervals, table, err);
    }
}
