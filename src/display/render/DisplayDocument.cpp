/*
 * Takes a run over in steps, then makes pictures and files of it. Init blanks the picture and the
 * recorded calls, TakeDosing stores the doses, and Graph draws onto both and gives the run to the
 * view. That order matters, because Init clears the dosing and Graph moves it into the run. The
 * view's exports replay the recorded calls through a copy of the view with its preview ended, so
 * writing a file leaves the view itself as it was.
 */
#include "display/render/DisplayDocument.h"

#include <QDate>
#include <utility>

#include "display/Plot.h"
#include "display/RunCsv.h"
#include "display/render/Handout.h"
#include "display/render/PlotPdf.h"
#include "display/render/ViewImage.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/PlotOnView.h"
#include "protocols/ResultSet.h"
#include "protocols/RunName.h"
#include "tenavex/Version.h"

DisplayDocument::DisplayDocument() {
    canvas.NewPicture(plot::kWidth, plot::kHeight);
}

void DisplayDocument::Init() {
    plotOnView.SaveName.clear();
    canvas.NewPicture(plot::kWidth, plot::kHeight);
    // Emptied together with the picture, so that a replay never shows calls of the plot before.
    drawing.Clear();
    view.NewPlot();
    dosing = {};
    plotOnView.Tag = dataset;
    if (!HasLogScale(plotOnView.Tag)) {
        logscale = 0;  // the Custom set has no train-of-four scale; the main screen keeps its
                       // scale buttons as they are
    }
}

void DisplayDocument::Graph(uint8_t protocol, std::unique_ptr<TResultTable> table) {
    plotOnView.protocol = protocol;
    // Composed from the dosing only where ProtocolLine has no text for the protocol; otherwise
    // left empty. It must be set before DrawAxes, which gets it through Settings, and before the
    // dosing is moved away below.
    plotOnView.protocolLine = ProtocolLine(protocol) == nullptr && protocol != kTestPlot
                                  ? ProtocolLineOf(protocol, dosing, effect_on != 0)
                                  : std::string();
    DrawAxes(protocol);
    if (table) {
        const PlotSettings settings = Settings();
        plot::BothCanvases both(canvas, drawing);
        DrawPlotCurves(both, *table, settings);
        // The run takes the dosing with it, so nothing after this may read it. Without a table
        // this is skipped: the plot has axes only and the view gets no run.
        view.SetCurrent(MakeRun(protocol, *table, settings.tag, settings.effectOn,
                                settings.logscale, std::move(dosing)),
                        settings);
    }
    // The table is released once drawn: every later size is drawn again from the calls it
    // made.
    table.reset();
}

PlotSettings DisplayDocument::Settings() const {
    return {plotOnView.Tag, logscale != 0, effect_on != 0, plotOnView.protocolLine};
}

void DisplayDocument::DrawAxes(uint8_t protocol) {
    plot::BothCanvases both(canvas, drawing);
    DrawPlotAxes(both, protocol, Settings());
}

QString DisplayDocument::DocumentName() const {
    // The leading :: reaches the free function; the bare name would find this member instead.
    return QString::fromStdString(::DocumentName(plotOnView));
}

std::string DisplayDocument::CsvText() const {
    const TRun* current = CurrentRun();
    return current != nullptr ? RunCsvText(*current) : std::string();
}

QByteArray DisplayDocument::HandoutBytes() const {
    HandoutContent content;
    content.title = DocumentName();
    DisplayView handedOver = view;
    handedOver.EndPreview();  // a handout is of the run handed over
    handedOver.Draw(content.view, drawing);
    content.viewHeight = handedOver.Height();
    content.safeColours = handedOver.SafeColours();
    content.run = CurrentRun();
    content.runs = view.LabelledRuns();
    content.date = QDate::currentDate().toString(Qt::ISODate);
    content.version = QString::fromUtf8(kVersion);
    return HandoutPdf(content);
}

namespace {

// The view of the run handed over: a preview is not written.
DisplayView HandedOver(const DisplayView& view) {
    DisplayView handedOver = view;
    handedOver.EndPreview();
    return handedOver;
}

}  // namespace

plot::Recording DisplayDocument::ViewDrawing() const {
    plot::Recording shown;
    HandedOver(view).Draw(shown, drawing);
    return shown;
}

// Ends the preview just as ViewDrawing does, so that the height belongs to the calls it is passed
// with.
double DisplayDocument::ViewHeight() const {
    return HandedOver(view).Height();
}

QByteArray DisplayDocument::PlotPdfBytes() const {
    return PlotPdf(ViewDrawing(), DocumentName(), view.SafeColours(), ViewHeight());
}

QImage DisplayDocument::ViewImage(QSize pixels) const {
    return ::ViewImage(ViewDrawing(), ViewHeight(), pixels, view.SafeColours());
}

QByteArray DisplayDocument::ViewPngBytes(QSize pixels) const {
    return ViewPng(ViewDrawing(), ViewHeight(), pixels, view.SafeColours());
}

QByteArray DisplayDocument::ViewSvgBytes() const {
    return ViewSvg(ViewDrawing(), ViewHeight(), DocumentName(), view.SafeColours());
}

QByteArray DisplayDocument::ViewImageFile(const std::string& name, QSize pixels) const {
    // "plot.SVG" gives the drawing and ignores pixels; "plot.png" or a bare "plot" gives the PNG.
    if (QString::fromStdString(name).endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        return ViewSvgBytes();
    }
    return ViewPngBytes(pixels);
}
