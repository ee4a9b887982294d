// The Display window: the plot of the run on view, fitted to the window or at the picture's
// actual 600 x 400, with Save As, the exports, Print, Copy, Help, Warning and Close.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/Canvas.h"
#include "display/ConcentrationAxis.h"
#include "display/EndpointsTable.h"
#include "display/Layers.h"
#include "integrate/Integrate.h"
#include "protocols/Handover.h"

class QCloseEvent;
struct Preferences;

class TForm2 : public QMainWindow, public ResultDisplay {
    Q_OBJECT
  public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // The hand-over of a run: a blank picture, the plot of a table, the window shown.
    void Init() override;
    void TakeDosing(const RunDosing& dosing) override;
    void graph(uint8_t protocol, std::unique_ptr<TResultTable> table) override;
    void ShowDisplay() override;
    // The test plot of the first two series of ResultSeries.
    void Test();

    // The exact picture of the plot on view: the picture file, the clipboard, actual size.
    const QImage& Picture() const;
    // The calls that drew it, drawn again at every other size.
    const plot::Recording& Drawing() const;
    // The print job's and PDF's title: "Tenavex - <set> - <protocol line>", or
    // "Tenavex - test plot".
    QString DocumentName() const;
    // The names Export PDF, Export image and Export handout propose: "<set>-<protocol>-plot.pdf",
    // "<set>-<protocol>-plot.png" and "<set>-<protocol>-handout.pdf" in the command line's
    // words.
    std::string PdfName() const;
    std::string ImageName() const;
    std::string HandoutName() const;
    // The size of the picture Export image and Copy view make of the fitted view: twice the
    // plot's area on the screen in device pixels.
    QSize ViewImageSize() const;
    // Whether the plot is shown at actual size rather than fitted to the window.
    bool ActualSize() const;
    // The run on view (none for the test plot) and the runs held beside it, in label order.
    const TRun* CurrentRun() const;
    const std::vector<HeldRun>& HeldRuns() const;
    // The cursor's minute (-1 before it is placed), and the read-out's text.
    int Cursor() const;
    QString ReadOut() const;
    void MoveCursor(int minute);
    // Holds a run as A, B or C: the first free label, or the place of the oldest.
    void Hold(TRun run);
    // Shows a run in the fitted view without handing it over, marked "Preview - press Run":
    // the picture, the files, Copy, Print, Hold and the endpoints keep the run on view. The
    // next run handed over, or EndPreview, ends it.
    void ShowPreview(TRun run);
    void EndPreview();
    const TRun* PreviewRun() const;

    // The plot on view (held in plotOnView, which the data files and the train-of-four
    // response read): its protocol id, its data set and the name proposed to Save As.
    uint8_t protocol() const;
    int32_t Tag() const;
    const std::string& SaveName() const;

    // One solid line of the picture in a colour and a width in pixels; any coordinates.
    void DrawLine(int x1, int y1, int x2, int y2, plot::Colour colour, int width);
    // Everything of a run's plot but the curves, for the data set of the plot on view.
    void DrawAxes(uint8_t protocol);

    // Handlers of the buttons and menu items.
    void SaveAs1Click();
    void ExportPdf1Click();
    void ExportImage1Click();
    void ExportCsv1Click();
    void ExportHandout1Click();

    // The files of the run on view, as the File menu's exports write them (the command line
    // writes them by name): the minutes as CSV, the handout, the fitted view as PDF, and as a
    // PNG or SVG (by the name's extension).
    std::string CsvText() const;
    QByteArray HandoutBytes() const;
    QByteArray PlotPdfBytes() const;
    void WriteCsv(const std::string& name) const;
    void WriteHandout(const std::string& name) const;
    void WritePlotPdf(const std::string& name) const;
    void WriteViewImage(const std::string& name) const;
    void Print1Click();
    void Copy1Click();
    // The fitted view on the clipboard as an image, without a message (View > Copy view).
    void CopyViewClick();
    void Help1Click();
    void WarnClick();
    void Close2Click();
    // File > Open lesson... and Save lesson...: a lesson made again here and on the main
    // screen, or this window's lesson written.
    void OpenLessonClick();
    void SaveLessonClick();
    // Opens a lesson file: every run made again and shown as it was saved, the main screen's
    // set the lesson's, the run on view the plot on view. A file that cannot be opened is said,
    // naming it and what is wrong, and nothing changes. Whether it was opened.
    bool OpenLesson(const std::string& name);
    void FitToWindowClick();
    void ActualSizeClick();
    void HoldClick();
    void ClearHeldClick();
    // Asks which held run and its name (View > Name a held run...).
    void NameHeldClick();
    void CompareClick();
    // View > Give these doses to the other sets: the run on view's dosing, unchanged, given to
    // each other built-in set and held in place of the held runs.
    void GiveDosesClick();
    void DosesClick();
    void EndpointsClick();
    // Where the plot's title, its curves and its time axis are on the screen, inside the
    // window: what a window opened over this one must leave in view.
    QRect PlotTitleToTimeAxis() const;
    // The run on view as "current" and the held runs by their labels, for the endpoints.
    std::vector<LabelledRun> LabelledRuns() const;
    void SafeColoursClick();
    // View > Concentration axis: the axis of the fitted view, the printout and the exports
    // drawn from the view; the picture, Copy and Actual size keep the picture's own.
    void SetConcentrationAxis(AxisChoice choice);
    AxisChoice ConcentrationAxisChoice() const;
    // The View menu's lasting choices as given, shown at once (the zoom is the program's):
    // the strip of doses and rates, the colour-blind-safe lines and the concentration axis.
    void ShowPreferences(const Preferences& preferences);

  protected:
    // Closing from the title bar closes the window the way its Close button does.
    void closeEvent(QCloseEvent* event) override;
    // The read-out's table keeps the height of its rows as the window's width changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PictureChanged();
    void DescribePlot();  // the plot's accessible name
    void UpdateReadOut();
    void FitReadOutHeight();
    void CursorMoved();  // the read-out and the cursor drawn again, the plot kept

    struct Controls;
    std::unique_ptr<Controls> ui_;
};

extern TForm2*& Form2;  // the one instance, created at start-up
