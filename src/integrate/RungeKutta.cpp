#include <cstdint>
#include <vector>

#include "integrate/Integrate.h"

namespace {

// The last-in-first-out store of every state of one call. Saved states are counted, so that
// a call that fails to release one reports it as the old free-memory comparison did.
class StateStack {
  public:
    explicit StateStack(int capacity) { nodes_.reserve(capacity); }
    void PushState(const TStateVector& y) {
        nodes_.push_back(y);
        ++outstanding_;
    }
    TStateVector PopState() {
        TStateVector top = nodes_.back();
        nodes_.pop_back();
        --outstanding_;
        return top;
    }
    long Outstanding() const { return outstanding_; }

  private:
    std::vector<TStateVector> nodes_;
    long outstanding_ = 0;
};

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

}  // namespace

void RungeKutta(int16_t N, double tStart, double tEnd, TStateVector y0, TDerivFunc deriv,
                int16_t Results, int16_t Intervals, TResultTable& table, uint8_t& err) {
    TStateVector y = y0;
    err = CheckArguments(N, tStart, tEnd, Results, Intervals);
    if (err != kIntegrationOk) {
        return;
    }
    const double h = (tEnd - tStart) / Intervals;
    const double half = h / 2;

    StateStack stack(Intervals + 1);
    stack.PushState(y);

    // Each stage value, k and new state is stored as a double; the expressions that form
    // them are evaluated in extended precision.
    TStateVector f{}, k1{}, k2{}, k3{}, k4{}, u{};
    auto scaledDerivs = [&](const TStateVector& v, TStateVector& k) {
        deriv(1.0, f, v, 1);
        for (int i = 1; i <= N; ++i) {
            k[i] = static_cast<double>(static_cast<long double>(h) * f[i]);
        }
    };
    for (int s = 1; s <= Intervals; ++s) {
        scaledDerivs(y, k1);
        u[0] = static_cast<double>(static_cast<long double>(y[0]) + half);
        for (int i = 1; i <= N; ++i) {
            u[i] = static_cast<double>(0.5L * k1[i] + y[i]);
        }
        scaledDerivs(u, k2);
        for (int i = 1; i <= N; ++i) {
            u[i] = static_cast<double>(0.5L * k2[i] + y[i]);
        }
        scaledDerivs(u, k3);
        u[0] = static_cast<double>(static_cast<long double>(y[0]) + h);
        for (int i = 1; i <= N; ++i) {
            u[i] = static_cast<double>(static_cast<long double>(y[i]) + k3[i]);
        }
        scaledDerivs(u, k4);
        y[0] = static_cast<double>(static_cast<long double>(y[0]) + h);
        for (int i = 1; i <= N; ++i) {
            y[i] = static_cast<double>((2.0L * k2[i] + k1[i] + 2.0L * k3[i] + k4[i]) / 6.0L + y[i]);
        }
        stack.PushState(y);
    }

    // ExtractRows: walk the stack from the newest state down; row j keeps the earliest state
    // at or after step j * Intervals / Results. The quotients j / Results and c / Intervals
    // are compared as the products j * Intervals and c * Results: two correctly rounded
    // quotients of equal fractions are equal, and unequal fractions with these small
    // denominators lie much further apart than any rounding, so the outcome is the same.
    TStateVector hold{};
    int c = Intervals;
    for (int j = Results; j >= 0; --j) {
        hold = stack.PopState();
        --c;
        while (c >= 0 && int64_t{j} * Intervals <= int64_t{c} * Results) {
            hold = stack.PopState();
            --c;
        }
        for (int i = 0; i <= N; ++i) {
            table[j][i] = hold[i];
        }
    }

    if (stack.Outstanding() != 0) {
        err = kHeapChanged;
    }
}
