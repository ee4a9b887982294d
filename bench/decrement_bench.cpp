// The whole decrement-time table (48 durations of 0.6 mg/kg/h, each decay until its levels are
// reached) on Default ( Hull ), on Marathe with the effect site, and on a set that never
// eliminates the drug, where every decay runs the full 600 minutes. It should take under
// 100 ms. Beside it the plainest computation of the same table: each duration's infusion from
// an empty patient and its whole 600-minute decay, every row kept, then the crossings.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "integrate/Integrate.h"
#include "model/DataSets.h"
#include "model/Equations.h"
#include "model/ModelState.h"
#include "protocols/DecrementTimes.h"

namespace {

constexpr int kDefaultSet = 0;
constexpr int kMaratheSet = 1;
constexpr int kNoElimination = 2;  // Default ( Hull ) with k10 = 0

void LoadBenchSet(int which) {
    LoadDataSet(which == kMaratheSet ? kMarathe : kDefaultHull);
    if (which == kNoElimination) {
        k10 = 0;
    }
}

void BM_DecrementTable(benchmark::State& state) {
    LoadBenchSet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DecrementTable table = ComputeDecrementTimes();
        benchmark::DoNotOptimize(table.rows.data());
    }
    LoadDataSet(kDefaultHull);
}
BENCHMARK(BM_DecrementTable)
    ->Arg(kDefaultSet)
    ->Arg(kMaratheSet)
    ->Arg(kNoElimination)
    ->Unit(benchmark::kMillisecond);

std::optional<double> PlainFall(const std::vector<double>& values, double fraction) {
    if (!(values[0] > 0)) {
        return std::nullopt;
    }
    const double level = fraction * values[0];
    for (std::size_t r = 1; r < values.size(); ++r) {
        if (values[r] <= level) {
            return (static_cast<double>(r - 1) +
                    (values[r - 1] - level) / (values[r - 1] - values[r])) /
                   10;
        }
    }
    return std::nullopt;
}

void BM_DecrementTablePlain(benchmark::State& state) {
    LoadBenchSet(static_cast<int>(state.range(0)));
    auto table = std::make_unique<TResultTable>();
    for (auto _ : state) {
        std::vector<DecrementRow> rows;
        for (int duration = 5; duration <= 240; duration += 5) {
            TStateVector y{0, 0, 0, 0};
            std::vector<double> plasma;
            std::vector<double> effect;
            for (int minute = 0; minute < duration + 600; ++minute) {
                inf_rate = minute < duration ? 42 : 0;
                uint8_t err = 0;
                RungeKutta(ModelEquationCount(), 0, 1, y, ModelDerivs(), 10, 10, *table, err);
                for (int j = minute == duration ? 0 : 1; minute >= duration && j <= 10; ++j) {
                    plasma.push_back((*table)[j][1]);
                    effect.push_back((*table)[j][3]);
                }
                y = (*table)[10];
            }
            rows.push_back(
                {duration, PlainFall(plasma, 0.5), PlainFall(plasma, 0.2), PlainFall(effect, 0.5)});
        }
        benchmark::DoNotOptimize(rows.data());
    }
    LoadDataSet(kDefaultHull);
}
BENCHMARK(BM_DecrementTablePlain)
    ->Arg(kDefaultSet)
    ->Arg(kMaratheSet)
    ->Unit(benchmark::kMillisecond);

}  // namespace
