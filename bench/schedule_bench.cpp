// One edit in the schedule editor to the repainted preview in the Display window: the cell's
// text committed and checked, the schedule run on the current set, the preview drawn and the
// fitted view of a 1920 x 1080 Display window painted with its doses and rates strip. It
// should take under 16 ms, a frame at 60 Hz. Beside it, the preview's run alone (integration
// and the run value), the part of the edit no drawing can save.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLayout>
#include <QTableWidget>
#include <QWidget>
#include <memory>

#include "BenchApplication.h"
#include "display/ui/DisplayWindow.h"
#include "model/DataSets.h"
#include "protocols/BolusInfusion.h"
#include "protocols/Handover.h"
#include "protocols/RunRequest.h"
#include "protocols/ScheduleFile.h"
#include "protocols/ui/ScheduleEditor.h"

namespace {

void BM_ScheduleEditToRepaintedPreview(benchmark::State& state) {
    TForm2& window = BenchDisplayWindow();
    LoadDataSet(static_cast<uint8_t>(state.range(0)));
    SetResultDisplay(&window);
    RunPreset(kSingleDosePreset);  // the run on view, which the preview covers
    SetResultDisplay(nullptr);
    window.FitToWindowClick();
    window.showNormal();
    window.resize(1920, 1080);
    window.layout()->activate();
    auto* image = window.findChild<QWidget*>("Image1");
    QImage screen(image->size(), QImage::Format_RGB32);

    TScheduleEditor editor;
    Form2 = &window;  // where the editor previews
    editor.show();
    auto* table = editor.findChild<QTableWidget*>("ScheduleTable");
    editor.AddRowClick();
    table->item(1, 0)->setText("30");
    editor.AddRowClick();
    table->item(2, 0)->setText("60");
    bool other = false;
    for (auto _ : state) {
        other = !other;
        table->item(1, 1)->setText(other ? "0.3" : "0.2");  // the edit, committed
        image->render(&screen);                             // its repaint
        benchmark::DoNotOptimize(screen.constBits());
    }
    editor.hide();
    window.EndPreview();
    window.hide();
    Form2 = nullptr;
    LoadDataSet(kDefaultHull);
}
// Default Hull and Marathe (with the effect site).
BENCHMARK(BM_ScheduleEditToRepaintedPreview)
    ->Arg(kDefaultHull)
    ->Arg(kMarathe)
    ->Unit(benchmark::kMillisecond);

void BM_SchedulePreviewRunAlone(benchmark::State& state) {
    EnsureBenchApplication();
    LoadDataSet(kMarathe);
    const TProtocolSchedule schedule =
        ToProtocolSchedule({{0, 0.6, 0.6}, {30, 0.3, 0.6}, {60, 0, 0.2}});
    for (auto _ : state) {
        std::optional<TRun> run = PreviewCustom(schedule);
        benchmark::DoNotOptimize(run->rows.data());
    }
    LoadDataSet(kDefaultHull);
}
BENCHMARK(BM_SchedulePreviewRunAlone)->Unit(benchmark::kMillisecond);

}  // namespace
