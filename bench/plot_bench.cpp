// A bolus/infusion run handed to the Display window, as the main screen's preset buttons do
// it: integration, per-minute series, Init, the whole plot drawn and the window shown. It
// should take under 2 ms. The drawing alone (axes, texts and the four curves of a table) is
// measured too, and the redraw of the fitted plot when a maximised 1920 x 1080 window is
// resized, which should take under 8 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QWidget>
#include <memory>

#include "BenchApplication.h"
#include "display/DisplayView.h"
#include "display/Plot.h"
#include "display/render/PlotCanvas.h"
#include "display/render/VectorCanvas.h"
#include "display/ui/DisplayWindow.h"
#include "display/ui/PlotWidget.h"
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

// The window goes between 1920 x 1080 and a pixel less each way; every size is painted at
// once, the plot drawn again as vectors from what drew it.
void BM_ResizeFittedPlot(benchmark::State& state) {
    TForm2& window = BenchDisplayWindow();
    LoadDataSet(kMarathe);
    SetResultDisplay(&window);
    RunPreset(kSingleDosePreset);
    SetResultDisplay(nullptr);
    window.FitToWindowClick();
    window.showNormal();
    auto* image = window.findChild<QWidget*>("Image1");
    QImage screen(1920, 1080, QImage::Format_RGB32);
    bool smaller = false;
    for (auto _ : state) {
        smaller = !smaller;
        window.resize(smaller ? QSize(1919, 1079) : QSize(1920, 1080));
        window.layout()->activate();
        image->render(&screen);  // the paint a resize causes
        benchmark::DoNotOptimize(screen.constBits());
    }
    window.hide();
    LoadDataSet(kDefaultHull);
}
BENCHMARK(BM_ResizeFittedPlot)->Unit(benchmark::kMillisecond);

// The Display window of a teacher comparing: three held runs and the doses strip under the
// plot, maximised at 1920 x 1080. Resized and drawn again it should take under 40 ms, a cursor
// move, which draws only the cursor over the plot kept, under 4 ms.
TForm2& ComparingWindow() {
    TForm2& window = BenchDisplayWindow();
    LoadDataSet(kDefaultHull);
    SetResultDisplay(&window);
    RunPreset(kSingleDosePreset);
    window.CompareClick();
    RunPreset(kInfusionPresets[2]);
    SetResultDisplay(nullptr);
    window.FitToWindowClick();
    window.showNormal();
    window.resize(1920, 1080);
    window.layout()->activate();
    return window;
}

void BM_RedrawWithHeldRunsAndStrip(benchmark::State& state) {
    TForm2& window = ComparingWindow();
    auto* image = window.findChild<QWidget*>("Image1");
    QImage screen(image->size(), QImage::Format_RGB32);
    bool smaller = false;
    for (auto _ : state) {
        smaller = !smaller;
        window.resize(smaller ? QSize(1919, 1079) : QSize(1920, 1080));
        window.layout()->activate();
        image->render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    window.ClearHeldClick();
    window.hide();
}
BENCHMARK(BM_RedrawWithHeldRunsAndStrip)->Unit(benchmark::kMillisecond);

void BM_CursorMove(benchmark::State& state) {
    TForm2& window = ComparingWindow();
    auto* image = window.findChild<QWidget*>("Image1");
    QImage screen(image->size(), QImage::Format_RGB32);
    image->render(&screen);  // the plot drawn once and kept
    int minute = 0;
    for (auto _ : state) {
        minute = (minute + 1) % 121;
        window.MoveCursor(minute);
        image->render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    window.ClearHeldClick();
    window.hide();
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMillisecond);

// Draws every line solid, the rest as given.
class SolidLines : public plot::Canvas {
  public:
    explicit SolidLines(plot::Canvas& canvas) : canvas_(canvas) {}
    using plot::Canvas::DrawLine;
    void DrawLine(const plot::Point& from, const plot::Point& to, plot::Colour colour,
                  int width) override {
        canvas_.DrawLine(from, to, colour, width);
    }
    void SetFontColour(plot::Colour colour) override { canvas_.SetFontColour(colour); }
    void TextOut(int x, int y, std::string_view text) override { canvas_.TextOut(x, y, text); }
    void DrawPolyline(const std::vector<plot::Point>& points, plot::Colour colour, int width,
                      plot::LinePattern) override {
        canvas_.DrawPolyline(points, colour, width, plot::LinePattern::Solid);
    }

  private:
    plot::Canvas& canvas_;
};

// The same window's whole view drawn again as the plot widget draws it after a change of the
// view, at 1920 x 1080 and pixel ratio 1: the plot, the three held runs in their patterns
// (or, for comparison, solid) and the strip. Should take under 4 ms with the patterns.
void BM_FullRedraw(benchmark::State& state) {
    TForm2& window = ComparingWindow();
    const auto* image = static_cast<const TImage*>(window.findChild<QWidget*>("Image1"));
    const TRun& current = *window.CurrentRun();
    DisplayView view;
    view.SetCurrent(current, {current.tag, current.logscale, current.effectOn});
    for (const HeldRun& h : window.HeldRuns()) {
        view.Hold(h.run);
    }
    const bool patterned = state.range(0) != 0;
    QImage screen(image->size(), QImage::Format_RGB32);
    DashCache dashes;
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.fillRect(screen.rect(), image->palette().window());
        VectorCanvas vectors(painter, image->ViewRect(), view.Height(), &dashes);
        vectors.Clear();
        SolidLines solid(vectors);
        view.Draw(patterned ? static_cast<plot::Canvas&>(vectors) : solid, window.Drawing());
        dashes.KeepOnlyUsed();
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.SetLabel(patterned ? "held runs in their patterns" : "held runs solid");
    window.ClearHeldClick();
    window.hide();
}
BENCHMARK(BM_FullRedraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
