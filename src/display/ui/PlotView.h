// The plot as the Display window shows it: fitted to its widget as vectors, with the held
// runs, the strip of doses and rates and the cursor, or at the picture's actual size.
#pragma once

#include <QPixmap>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "display/Canvas.h"
#include "display/Layers.h"
#include "display/Plot.h"
#include "protocols/Run.h"

class TPlotCanvas;

// What the fitted view shows beside the picture's own calls.
struct ViewLayers {
    std::optional<TRun> current;  // the run on view; none for the test plot
    PlotSettings onView;          // what the plot on view was drawn with
    std::vector<HeldRun> held;    // in label order
    bool strip = true;            // the doses and rates under the plot
    bool safeColours = false;     // colour-blind-safe lines in the view, printout and PDF
    int cursor = -1;              // the cursor's minute, or none

    std::optional<TRun> preview;     // a run shown but not handed over
    plot::Recording previewDrawing;  // its plot

    const TRun* Shown() const { return preview ? &*preview : current ? &*current : nullptr; }
    bool RunPlot() const { return Shown() != nullptr; }
    bool StripShown() const { return strip && RunPlot(); }
    std::size_t HeldShown() const { return RunPlot() ? held.size() : 0; }
    double Height() const { return ViewHeight(StripShown(), HeldShown()); }
};

// The fitted view without the cursor: the plot (or the preview) and its layers.
void DrawView(plot::Canvas& canvas, const plot::Recording& drawing, const ViewLayers& layers);

// The plot as the window shows it. Fitted (the default) it fills the widget, keeping its
// shape, drawn as vectors at the screen's resolution from the calls that made the picture,
// with the held runs, the strip and the cursor; at actual size it shows the picture's own
// pixels 1:1 and nothing else.
class TImage : public QWidget {
  public:
    TImage(const TPlotCanvas& canvas, const plot::Recording& drawing, const ViewLayers& layers,
           QWidget* parent);
    void SetActualSize(bool actual);
    bool ActualSize() const { return actual_; }
    // The plot's content changed: drawn again at the next paint.
    void Changed();
    // Where the fitted view lies in the widget: as large as its shape allows, centred.
    QRectF ViewRect() const;
    QSize sizeHint() const override;

    std::function<void(int minute)> cursorTo;   // a minute under the mouse
    std::function<void(int minutes)> cursorBy;  // a step by the keys

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    const TPlotCanvas& canvas_;
    const plot::Recording& drawing_;
    const ViewLayers& layers_;
    QPixmap cache_;  // the plot with its layers, without the cursor
    bool actual_ = false;
};
