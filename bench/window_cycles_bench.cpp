// The resident memory of the program's newer windows opened and closed over and over, as a
// class does it over a session: one cycle is a run on view, four runs held beside it (the
// fourth in the place of the oldest), the endpoints window, a comparison on the three
// published sets, the decrement times window and the schedule editor with an edit previewed,
// each window closed again and the held runs cleared. After the warm-up (the allocator, Qt's
// caches and each window made once) the process must not grow from one cycle to the next.
//
// An iteration is one cycle; the counters give the resident memory after the warm-up and at
// the end, and the growth in between over all the cycles run since (--benchmark_min_time=120
// runs some two thousand on a window system): of the whole resident set, and of its anonymous
// part (the heap, which a leak grows; the rest is the program's files and the images it shares
// with the window system, which follow the windows' sizes: on Xvfb without a window manager
// those sizes stay the same from cycle to cycle).
//
// What Qt itself keeps is counted too: on a window system a signal connection at every
// activation of a window (some 70 bytes, four activations a cycle), and on Qt's offscreen
// platform some 150 bytes at every close of a window, a bare QWidget's too.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTableWidget>
#include <array>
#include <cstddef>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "BenchApplication.h"
#include "display/ui/DisplayWindow.h"
#include "display/ui/EndpointsWindow.h"
#include "model/DataSets.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Handover.h"
#include "protocols/Intermittent.h"
#include "protocols/ResultSet.h"
#include "protocols/ui/DecrementWindow.h"
#include "protocols/ui/ScheduleEditor.h"

namespace {

// The first cycles, in which the process reaches its size.
constexpr int kWarmUpCycles = 100;

// The resident memory of this process: all of it, and its anonymous part.
struct Resident {
    double kib = 0;
    double anonymousKib = 0;
};

// From /proc/self/status, whose fields VmRSS and RssAnon are in kB.
Resident ResidentNow() {
    std::ifstream status("/proc/self/status");
    Resident resident;
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string name;
        double kib = 0;
        fields >> name >> kib;
        if (name == "VmRSS:") {
            resident.kib = kib;
        } else if (name == "RssAnon:") {
            resident.anonymousKib = kib;
        }
    }
    return resident;
}

// Lets the windows paint and what they gave up be deleted, as the event loop would between
// two clicks.
void HandleEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TProtocolSchedule Schedule() {
    TProtocolSchedule schedule{};
    schedule[0] = {true, 42, 42};
    schedule[30] = {true, 10.5, 0};
    schedule[90] = {true, 0, 70};
    return schedule;
}

// The runs put on view in turn, one of each protocol.
const std::array<std::function<void()>, 6> kRuns = {
    [] { RunPreset(kSingleDosePreset); },
    [] { RunTwoDoses(); },
    [] { RunMultipleDoses(); },
    [] { RunPreset(kInfusionPresets[2]); },
    [] {
        NewRateSeries();
        RunCustomProtocol(Schedule());
    },
    [] { RunConstantConcentration(1.5); },
};

void Cycle(TForm2& display, TScheduleEditor& editor, int cycle) {
    // A run on view, and four held beside it.
    kRuns[static_cast<std::size_t>(cycle) % kRuns.size()]();
    HandleEvents();
    for (int held = 0; held < 4; ++held) {
        RunPreset(kInfusionPresets[static_cast<std::size_t>(held)]);
        display.HoldClick();
    }
    HandleEvents();

    display.EndpointsClick();
    HandleEvents();
    EndpointsWindow()->CloseClick();

    display.CompareClick();
    HandleEvents();

    ShowDecrementTimes();
    HandleEvents();
    DecrementWindow()->CloseClick();

    editor.ShowBesideDisplay();
    auto* table = editor.findChild<QTableWidget*>("ScheduleTable");
    table->item(0, 1)->setText(cycle % 2 == 0 ? "0.3" : "0.5");  // an edit, previewed
    HandleEvents();
    editor.close();

    display.ClearHeldClick();
    display.Close2Click();
    HandleEvents();
}

void BM_WindowCyclesResidentMemory(benchmark::State& state) {
    TForm2& display = BenchDisplayWindow();
    LoadDataSet(kDefaultHull);
    SetResultDisplay(&display);
    TScheduleEditor& editor = ScheduleEditor();
    Form2 = &display;  // where the editor previews

    // Once in the program, however often the benchmark is started.
    static int cycles = 0;
    static Resident afterWarmUp;
    if (cycles == 0) {
        for (; cycles < kWarmUpCycles; ++cycles) {
            Cycle(display, editor, cycles);
        }
        afterWarmUp = ResidentNow();
    }
    for (auto _ : state) {
        Cycle(display, editor, cycles++);
    }
    const Resident now = ResidentNow();
    state.counters["rss_after_warmup_mb"] = afterWarmUp.kib / 1024;
    state.counters["rss_mb"] = now.kib / 1024;
    state.counters["growth_kib"] = now.kib - afterWarmUp.kib;
    state.counters["heap_growth_kib"] = now.anonymousKib - afterWarmUp.anonymousKib;
    state.counters["cycles"] = cycles - kWarmUpCycles;

    Form2 = nullptr;
    SetResultDisplay(nullptr);
    LoadDataSet(kDefaultHull);
}
BENCHMARK(BM_WindowCyclesResidentMemory)->Unit(benchmark::kMillisecond);

}  // namespace
