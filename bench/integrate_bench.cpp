// A 120-minute RungeKutta run beside the plainest RK4 loop over the same 1200 steps with the
// same derivative routine; the counter "vs_plain" is the ratio of the two, the integrator's
// own overhead (argument checks, extended-precision stages, the stack of saved states, row
// extraction).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "model/DataSets.h"
#include "model/Equations.h"
#include "model/ModelState.h"

namespace {

void PlainRK4(int N, TDerivFunc deriv, TResultTable& table) {
    TStateVector y{0, 15, 0, 0}, k1{}, k2{}, k3{}, k4{}, u{};
    const double h = 0.1;
    table[0] = y;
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
        table[s] = y;
    }
}

void RunRungeKutta(int16_t N, TDerivFunc deriv, TResultTable& table) {
    uint8_t err = 0;
    RungeKutta(N, 0, 120, {0, 15, 0, 0}, deriv, 1200, 1200, table, err);
}

template <typename Run>
double SecondsPerRun(Run run, int repeats) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) {
        run();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           repeats;
}

void BM_RungeKutta(benchmark::State& state) {
    const auto N = static_cast<int16_t>(state.range(0));
    LoadDataSet(N == 3 ? kMarathe : kDefaultHull);
    auto table = std::make_unique<TResultTable>();
    const TDerivFunc deriv = ModelDerivs();
    for (auto _ : state) {
        RunRungeKutta(N, deriv, *table);
        benchmark::DoNotOptimize(table->data());
    }
    const double ours = SecondsPerRun([&] { RunRungeKutta(N, deriv, *table); }, 300);
    const double plain = SecondsPerRun([&] { PlainRK4(N, deriv, *table); }, 300);
    state.counters["vs_plain"] = ours / plain;
}

void BM_PlainRK4(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    LoadDataSet(N == 3 ? kMarathe : kDefaultHull);
    auto table = std::make_unique<TResultTable>();
    const TDerivFunc deriv = ModelDerivs();
    for (auto _ : state) {
        PlainRK4(N, deriv, *table);
        benchmark::DoNotOptimize(table->data());
    }
}

}  // namespace

BENCHMARK(BM_RungeKutta)->Arg(2)->Arg(3);
BENCHMARK(BM_PlainRK4)->Arg(2)->Arg(3);
