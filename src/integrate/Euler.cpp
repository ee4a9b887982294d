#include <memory>

#include "integrate/Integrate.h"

void Euler(int16_t N, double tStart, double tEnd, TStateVector y0, TDerivFunc deriv,
           int16_t Results, int16_t Intervals, TResultTable& table, uint8_t& err) {
    TStateVector y = y0;
    TStateVector dydt{};

    // The last failing check decides. The work table has rows 0..1200, so neither Results
    // nor Intervals may exceed 1200, nor N the three equations a state holds.
    err = kIntegrationOk;
    if (Results < 1 || Results > kMaxResults || Intervals > kMaxResults) {
        err = kBadResults;
    }
    if (Results > Intervals) {
        err = kTooFewIntervals;
    }
    if (N <= 0 || N > kMaxEquations) {
        err = kBadEquationCount;
    }
    if (tStart == tEnd) {
        err = kNoRange;
    }
    if (err != kIntegrationOk) {
        return;
    }

    auto work = std::make_unique<TResultTable>();
    const double h = (tEnd - tStart) / Intervals;
    for (int i = 1; i <= N; ++i) {
        (*work)[0][i] = y[i];
    }
    for (int j = 1; j <= Intervals; ++j) {
        // All N rates of a step come from the one call made before any element moves.
        deriv(h, dydt, y, static_cast<int16_t>(j));
        for (int i = 1; i <= N; ++i) {
            y[i] = static_cast<double>(static_cast<long double>(y[i]) +
                                       static_cast<long double>(h) * dydt[i]);
            (*work)[j][i] = y[i];
        }
    }
    if (Intervals % Results != 0) {
        err = kBadResults;  // the table is still filled, with the truncated stride
    }

    const int stride = Intervals / Results;
    for (int j = 0; j <= Results; ++j) {
        for (int i = 1; i <= N; ++i) {
            table[j][i] = (*work)[j * stride][i];
        }
    }
    // The work table is scoped, so the free-store balance of code 5 always holds.
}
