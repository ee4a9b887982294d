// A bolus/infusion run handed to the Display window, as the main screen's preset buttons do
// it: integration, per-minute series, Init, the whole plot drawn and the window shown. It
// should take under 2 ms. The drawing alone (axes, texts and the four curves of a table) is
// measured too.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchApplication.h"
#include "display/Plot.h"
#include "display/ui/DisplayWindow.h"
#include "display/ui/PlotCanvas.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/Handover.h"
#include "protocols/ResultSet.h"

namespace {

void BM_BolusInfusionRunAndPlot(benchmark::State& state) {
    TForm2& window = BenchDisplayWindow();
    LoadDataSet(static_cast<uint8_t>(state.range(0)));
    logscale = static_cast<uint8_t>(state.range(1));
    SetResultDisplay(&window);
    for (auto _ : state) {
        RunPreset(kInfusionPresets[1]);  // 0.3 mg/kg with 0.6 mg/kg per hour
        benchmark::DoNotOptimize(window.Picture().constBits());
    }
    SetResultDisplay(nullptr);
    logscale = 0;
    LoadDataSet(kDefaultHull);
}
// Default Hull set on the linear scale, Marathe (with the effect site) on the logarithmic.
BENCHMARK(BM_BolusInfusionRunAndPlot)
    ->Args({kDefaultHull, 0})
    ->Args({kMarathe, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_DrawPlot(benchmark::State& state) {
    EnsureBenchApplication();
    LoadDataSet(kMarathe);
    SetResultDisplay(nullptr);
    RunPreset(kSingleDosePreset);  // fills ResultSeries; the table is built below
    auto table = std::make_unique<TResultTable>();
    for (int r = 0; r < kTableRows; ++r) {
        const int m = r / 10;
        (*table)[r] = {r / 10.0, ResultSeries->plasma[m], ResultSeries->deep[m],
                       ResultSeries->effect[m]};
    }
    const PlotSettings settings{kMarathe, true, true};
    TPlotCanvas canvas;
    for (auto _ : state) {
        canvas.NewPicture(plot::kWidth, plot::kHeight);
        DrawPlotAxes(canvas, kSingleDose, settings);
        DrawPlotCurves(canvas, *table, settings);
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
    LoadDataSet(kDefaultHull);
}
BENCHMARK(BM_DrawPlot)->Unit(benchmark::kMicrosecond);

}  // namespace
