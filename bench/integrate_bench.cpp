// A 120-minute RungeKutta run beside the plainest RK4 loop over the same 1200 steps with the
// same derivative routine; the ratio of the two is the integrator's own overhead (argument
// checks, the stack of saved states, row extraction).
#include <benchmark/benchmark.h>

#include <memory>

#include "model/DataSets.h"
#include "model/Equations.h"
#include "model/ModelState.h"

namespace {

void Setup(int equations) {
    LoadDataSet(equations == 3 ? kMarathe : kDefaultHull);
}

void BM_RungeKutta(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Setup(N);
    auto table = std::make_unique<TResultTable>();
    const TDerivFunc deriv = ModelDerivs();
    for (auto _ : state) {
        uint8_t err = 0;
        RungeKutta(N, 0, 120, {0, 15, 0, 0}, deriv, 1200, 1200, *table, err);
        benchmark::DoNotOptimize(table->data());
    }
}

void BM_PlainRK4(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Setup(N);
    auto table = std::make_unique<TResultTable>();
    const TDerivFunc deriv = ModelDerivs();
    for (auto _ : state) {
        TStateVector y{0, 15, 0, 0}, k1{}, k2{}, k3{}, k4{}, u{};
        const double h = 0.1;
        (*table)[0] = y;
        for (int s = 1; s <= 1200; ++s) {
            deriv(1, k1, y, 1);
            for (int i = 1; i <= N; ++i)
                u[i] = y[i] + h / 2 * k1[i];
            deriv(1, k2, u, 1);
            for (int i = 1; i <= N; ++i)
                u[i] = y[i] + h / 2 * k2[i];
            deriv(1, k3, u, 1);
            for (int i = 1; i <= N; ++i)
                u[i] = y[i] + h * k3[i];
            deriv(1, k4, u, 1);
            for (int i = 1; i <= N; ++i)
                y[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
            y[0] += h;
            (*table)[s] = y;
        }
        benchmark::DoNotOptimize(table->data());
    }
}

}  // namespace

BENCHMARK(BM_RungeKutta)->Arg(2)->Arg(3);
BENCHMARK(BM_PlainRK4)->Arg(2)->Arg(3);
