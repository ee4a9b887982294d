// What the Display window shows and writes, without any window: the exact picture of the plot
// on view, the calls that drew it, the view of the run on view and the runs held beside it,
// and the files made of them. The Display window shows one; a batch takes its runs into its
// own and writes its files from there.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "display/Canvas.h"
#include "display/DisplayView.h"
#include "display/render/PlotCanvas.h"
#include "integrate/Integrate.h"
#include "protocols/Handover.h"
#include "protocols/Run.h"

struct DisplayDocument {
    DisplayDocument();  // a blank picture

    // The hand-over of a run: a blank picture for the data set of the model state, the
    // dosing of the run about to be drawn, its axes and curves (the table released once
    // drawn). The plot on view (plotOnView) records what is drawn.
    void Init();
    void TakeDosing(const RunDosing& runDosing) { dosing = runDosing; }
    void Graph(uint8_t protocol, std::unique_ptr<TResultTable> table);
    // Everything of a run's plot but the curves, for the data set of the plot on view.
    void DrawAxes(uint8_t protocol);
    // What the plot on view is drawn with: its data set, the model state's flags and its own
    // protocol line.
    PlotSettings Settings() const;

    // The run on view; none for the test plot.
    const TRun* CurrentRun() const { return view.Current(); }
    // The print job's and PDF's title: "Tenavex - <set> - <protocol line>".
    QString DocumentName() const;
    // The files of the run on view: the picture, the minutes as CSV (empty without a run),
    // the handout of the run handed over and the fitted view as PDF.
    const QImage& Picture() const { return canvas.Image(); }
    std::string CsvText() const;
    QByteArray HandoutBytes() const;
    QByteArray PlotPdfBytes() const;
    // The fitted view as the window shows it (held runs, strip, legends, the choices of the
    // view), without the cursor and, as in every file, of the run handed over rather than a
    // preview: its calls and height, and its pictures for slides, a PNG of the given size
    // (ViewImageSize) and an SVG drawing.
    plot::Recording ViewDrawing() const;
    double ViewHeight() const;
    QImage ViewImage(QSize pixels) const;
    QByteArray ViewPngBytes(QSize pixels) const;
    QByteArray ViewSvgBytes() const;
    // The file Export image writes under name: the SVG for a name ending in ".svg" (in any
    // case), else the PNG of the given size.
    QByteArray ViewImageFile(const std::string& name, QSize pixels) const;

    TPlotCanvas canvas;       // the exact picture: files, clipboard, actual size
    plot::Recording drawing;  // the calls that drew it, for every other size
    DisplayView view;         // the run on view, the held runs, the preview, the layers, the cursor
    RunDosing dosing;         // of the run being handed over
};

// A document as the runs' result display, never shown.
class UnshownDisplay : public ResultDisplay {
  public:
    explicit UnshownDisplay(DisplayDocument& document) : document_(document) {}
    void Init() override { document_.Init(); }
    void TakeDosing(const RunDosing& dosing) override { document_.TakeDosing(dosing); }
    void graph(uint8_t protocol, std::unique_ptr<TResultTable> table) override {
        document_.Graph(protocol, std::move(table));
    }
    void ShowDisplay() override {}

  private:
    DisplayDocument& document_;
};
