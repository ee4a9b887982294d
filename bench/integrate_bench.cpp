// A 120-minute RungeKutta run of each built-in set beside two loops over the same 1200 steps:
// - "vs_plain": the plainest RK4 loop, in double precision, calling the derivative routine
//   through its pointer; the ratio is the integrator's whole overhead (argument checks,
//   extended-precision stages, row writing).
// - "vs_same_arithmetic": a loop of exactly the integrator's arithmetic (the same equations
//   inline in the same order, long double expressions, every rate, k and stage state stored
//   as a double) that writes each state straight into its row; the ratio is what the
//   integrator costs beyond its arithmetic. The loop's table must equal the integrator's to
//   the byte, or the benchmark fails.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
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

// RungeKutta's stages written out for N equations with the rates inline. The range and the
// number of steps come in at run time, as they do to the integrator: a step the compiler
// knew would let it keep h and h / 2 as constants, which the integrator can never do.
template <int N, typename Rates>
void SameArithmeticRK4(Rates rates, double tStart, double tEnd, int steps, TResultTable& table) {
    TStateVector y{0, 15, 0, 0}, f{}, k1{}, k2{}, k3{}, k4{}, u{};
    const double h = (tEnd - tStart) / steps;
    const double half = h / 2;
    auto scaled = [&](const TStateVector& v, TStateVector& k) {
        rates(f, v);
        for (int i = 1; i <= N; ++i) {
            k[i] = static_cast<double>(static_cast<long double>(h) * f[i]);
        }
    };
    table[0] = y;
    for (int s = 1; s <= steps; ++s) {
        scaled(y, k1);
        u[0] = static_cast<double>(static_cast<long double>(y[0]) + half);
        for (int i = 1; i <= N; ++i) {
            u[i] = static_cast<double>(0.5L * k1[i] + y[i]);
        }
        scaled(u, k2);
        for (int i = 1; i <= N; ++i) {
            u[i] = static_cast<double>(0.5L * k2[i] + y[i]);
        }
        scaled(u, k3);
        u[0] = static_cast<double>(static_cast<long double>(y[0]) + h);
        for (int i = 1; i <= N; ++i) {
            u[i] = static_cast<double>(static_cast<long double>(y[i]) + k3[i]);
        }
        scaled(u, k4);
        y[0] = static_cast<double>(static_cast<long double>(y[0]) + h);
        for (int i = 1; i <= N; ++i) {
            y[i] = static_cast<double>((2.0L * k2[i] + k1[i] + 2.0L * k3[i] + k4[i]) / 6.0L + y[i]);
        }
        table[s] = y;
    }
}

void SameArithmetic(int16_t N, TResultTable& table) {
    // Read as volatile, so that the compiler cannot know them.
    const volatile double tStart = 0, tEnd = 120;
    const volatile int steps = 1200;
    if (N == 3) {
        SameArithmeticRK4<3>(
            [](TStateVector& f, const TStateVector& v) { EffectCompartmentRates(f, v); }, tStart,
            tEnd, steps, table);
    } else {
        SameArithmeticRK4<2>(
            [](TStateVector& f, const TStateVector& v) { TwoCompartmentRates(f, v); }, tStart, tEnd,
            steps, table);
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

// The fastest round of ours over the fastest round of theirs, a round being a batch of runs.
// The rounds of the two alternate, so that both see the same state of the machine.
template <typename Ours, typename Theirs>
double Ratio(Ours ours, Theirs theirs) {
    double bestOurs = 1e300, bestTheirs = 1e300;
    for (int round = 0; round < 20; ++round) {
        bestOurs = std::min(bestOurs, SecondsPerRun(ours, 25));
        bestTheirs = std::min(bestTheirs, SecondsPerRun(theirs, 25));
    }
    return bestOurs / bestTheirs;
}

// The argument is the built-in data set.
void BM_RungeKutta(benchmark::State& state) {
    LoadDataSet(static_cast<uint8_t>(state.range(0)));
    const int16_t N = ModelEquationCount();
    const TDerivFunc deriv = ModelDerivs();
    auto table = std::make_unique<TResultTable>();
    auto other = std::make_unique<TResultTable>();
    RunRungeKutta(N, deriv, *table);
    SameArithmetic(N, *other);
    for (int j = 0; j <= 1200; ++j) {
        if (std::memcmp(&(*table)[j], &(*other)[j], sizeof(double) * (N + 1)) != 0) {
            state.SkipWithError("the same-arithmetic loop differs from RungeKutta");
            return;
        }
    }
    for (auto _ : state) {
        RunRungeKutta(N, deriv, *table);
        benchmark::DoNotOptimize(table->data());
    }
    state.counters["vs_plain"] =
        Ratio([&] { RunRungeKutta(N, deriv, *table); }, [&] { PlainRK4(N, deriv, *other); });
    state.counters["vs_same_arithmetic"] =
        Ratio([&] { RunRungeKutta(N, deriv, *table); }, [&] { SameArithmetic(N, *other); });
    benchmark::DoNotOptimize(other->data());
}

void BM_PlainRK4(benchmark::State& state) {
    LoadDataSet(static_cast<uint8_t>(state.range(0)));
    const int N = ModelEquationCount();
    auto table = std::make_unique<TResultTable>();
    const TDerivFunc deriv = ModelDerivs();
    for (auto _ : state) {
        PlainRK4(N, deriv, *table);
        benchmark::DoNotOptimize(table->data());
    }
}

void BM_SameArithmeticRK4(benchmark::State& state) {
    LoadDataSet(static_cast<uint8_t>(state.range(0)));
    const auto N = ModelEquationCount();
    auto table = std::make_unique<TResultTable>();
    for (auto _ : state) {
        SameArithmetic(N, *table);
        benchmark::DoNotOptimize(table->data());
    }
}

}  // namespace

BENCHMARK(BM_RungeKutta)->Arg(kDefaultHull)->Arg(kAlternateHull)->Arg(kMarathe);
BENCHMARK(BM_PlainRK4)->Arg(kDefaultHull)->Arg(kAlternateHull)->Arg(kMarathe);
BENCHMARK(BM_SameArithmeticRK4)->Arg(kDefaultHull)->Arg(kAlternateHull)->Arg(kMarathe);
