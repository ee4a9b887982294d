// Every protocol the main screen starts, run and drawn in the Display window as a user sees
// it: integration, result series, the whole plot and the window shown. Per parameter set:
// Default ( Hull ) (two equations) and Marathe (with the effect site). The figures go into
// the README's performance section.
#include <benchmark/benchmark.h>

#include <functional>

#include "BenchApplication.h"
#include "display/ui/DisplayWindow.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Handover.h"
#include "protocols/Intermittent.h"
#include "protocols/ResultSet.h"

namespace {

// The custom protocol with the answers' defaults: 0.6 mg/kg with 0.6 mg/kg per hour.
void RunDefaultCustomProtocol() {
    TProtocolSchedule schedule{};
    schedule[0] = {true, 0.6 * 70, 0.6 * 70};
    NewRateSeries();
    RunCustomProtocol(schedule);
}

void RunAndPlot(benchmark::State& state, const std::function<void()>& run) {
    TForm2& window = BenchDisplayWindow();
    LoadDataSet(static_cast<uint8_t>(state.range(0)));
    SetResultDisplay(&window);
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(window.Picture().constBits());
    }
    SetResultDisplay(nullptr);
    LoadDataSet(kDefaultHull);
}

#define TENAVEX_RUN_BENCHMARK(name, ...)                 \
    void BM_RunAndPlot_##name(benchmark::State& state) { \
        RunAndPlot(state, __VA_ARGS__);                  \
    }                                                    \
    BENCHMARK(BM_RunAndPlot_##name)->Arg(kDefaultHull)->Arg(kMarathe)->Unit(benchmark::kMicrosecond)

TENAVEX_RUN_BENCHMARK(SingleDose, [] { RunPreset(kSingleDosePreset); });
TENAVEX_RUN_BENCHMARK(TwoDoses, [] {
    dose = 42;
    RunTwoDoses();
});
TENAVEX_RUN_BENCHMARK(MultipleDoses, [] { RunMultipleDoses(); });
TENAVEX_RUN_BENCHMARK(Bolus02Infusion, [] { RunPreset(kInfusionPresets[0]); });
TENAVEX_RUN_BENCHMARK(Bolus03Infusion, [] { RunPreset(kInfusionPresets[1]); });
TENAVEX_RUN_BENCHMARK(Bolus04Infusion, [] { RunPreset(kInfusionPresets[2]); });
TENAVEX_RUN_BENCHMARK(Bolus05Infusion, [] { RunPreset(kInfusionPresets[3]); });
TENAVEX_RUN_BENCHMARK(Bolus06Infusion, [] { RunPreset(kInfusionPresets[4]); });
TENAVEX_RUN_BENCHMARK(CustomProtocol, RunDefaultCustomProtocol);
TENAVEX_RUN_BENCHMARK(ConstantConcentration, [] { RunConstantConcentration(1.5); });

}  // namespace
