// The multi-piece runs, with no display installed (the hand-over then does nothing): the
// constant-concentration run with its 361 one-minute integrations (and with the fallback
// line in every minute), the two-dose and multiple-dose runs and the custom protocol with its
// default schedule (0.6 mg/kg with 0.6 mg/kg per hour). Each should take under 1 ms.
#include <benchmark/benchmark.h>

#include "BenchApplication.h"
#include "display/render/DisplayDocument.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Handover.h"
#include "protocols/Intermittent.h"
#include "protocols/ResultSet.h"
#include "protocols/TargetBlock.h"

namespace {

void Setup() {
    SetResultDisplay(nullptr);
    LoadDataSet(kDefaultHull);
}

void BM_ConstantConcentration(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        RunConstantConcentration(1.5);
        benchmark::DoNotOptimize(RateSeries->data());
    }
}

// A plasma that does not fall: every minute takes its rate from the line through 0 and a
// positive rate, since the rule's two trial rates are both 0.
void BM_ConstantConcentrationFallback(benchmark::State& state) {
    Setup();
    k10 = 0;
    k12 = 0;
    for (auto _ : state) {
        RunConstantConcentration(1.5);
        benchmark::DoNotOptimize(RateSeries->data());
    }
    LoadDataSet(kDefaultHull);
}

// The target block at 10 % of control on the default set: 3 780 one-minute integrations (the
// unit course, and a 30-minute course from each of the 121 minutes' states, besides the run's
// own 120 minutes); it should take under 10 ms.
void BM_TargetBlock(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        RunTargetBlock(1.139, 10);
        benchmark::DoNotOptimize(RateSeries->data());
    }
}

// The same with its plot: handed over to a Display window's document, which draws the
// picture and takes the run as the one on view; under 10 ms as well.
void BM_TargetBlockWithPlot(benchmark::State& state) {
    EnsureBenchApplication();  // the picture's fonts
    Setup();
    DisplayDocument document;
    UnshownDisplay display(document);
    SetResultDisplay(&display);
    for (auto _ : state) {
        RunTargetBlock(1.139, 10);
        benchmark::DoNotOptimize(document.Picture().constBits());
    }
    SetResultDisplay(nullptr);
}

void BM_TwoDoses(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        RunTwoDoses();
        benchmark::DoNotOptimize(ResultSeries->plasma.data());
    }
}

void BM_MultipleDoses(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        RunMultipleDoses();
        benchmark::DoNotOptimize(ResultSeries->plasma.data());
    }
}

void BM_CustomProtocolDefault(benchmark::State& state) {
    Setup();
    TProtocolSchedule schedule{};
    schedule[0] = {true, 42, 42};
    for (auto _ : state) {
        RunCustomProtocol(schedule);
        benchmark::DoNotOptimize(ResultSeries->plasma.data());
    }
}

}  // namespace

BENCHMARK(BM_ConstantConcentration)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstantConcentrationFallback)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TargetBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TargetBlockWithPlot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoDoses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MultipleDoses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CustomProtocolDefault)->Unit(benchmark::kMicrosecond);
