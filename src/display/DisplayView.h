// What the Display window shows of its plot, without the window: the run on view, the runs
// held beside it (A, B, C), the preview, the layers drawn over and under the picture, the
// cursor and its read-out, and the texts that name the plot on view.
#pragma once

#include <string_view>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "display/Canvas.h"
#include "display/EndpointsTable.h"
#include "display/Layers.h"
#include "display/Plot.h"
#include "protocols/PlotOnView.h"
#include "protocols/Run.h"

// The longest name a held run may be given, in characters.
inline constexpr std::size_t kHeldNameLength = 40;

// The read-out at the cursor as a table: the minute, the columns that some run has values for,
// and one row per run (the run shown, then the held runs in label order).
struct ReadOutTable {
    struct Column {
        std::string name;   // "Plasma"
        std::string unit;   // "mg/l", "% of control"
        std::string brief;  // the unit where room is short: "mg/l", "%"
    };
    struct Row {
        std::string run;    // "Current", "Preview", or a held run's title without a full stop
        std::string label;  // "Current", "Preview", or the held run's label
        std::vector<std::string> cells;  // one per column, "-" where the run has no value
    };
    int minute = -1;  // -1 before the cursor is placed, when the rows have no cells

    std::vector<Column> columns;  // after the run's own column
    std::vector<Row> rows;
};

class DisplayView {
  public:
    // A new plot: no run on view (the test plot has none) and no preview. The held runs, the
    // layers chosen and the cursor stay.
    void NewPlot();
    // The run on view and what its plot was drawn with.
    void SetCurrent(TRun run, const PlotSettings& settings);
    void ClearCurrent();
    const TRun* Current() const { return current_ ? &*current_ : nullptr; }
    const PlotSettings& OnView() const { return onView_; }

    // Holds a run as A, B or C: the first free label, or the place and label of the run held
    // longest ago. Returns the label.
    char Hold(TRun run);
    void ClearHeld();
    // The held run of a label given in either case ("A", "b" ...), or null.
    const HeldRun* HeldRunOf(std::string_view label) const;
    // Why a label names no held run to be named (there is none, or none of it), or nullopt.
    std::optional<std::string> HeldLabelRefused(std::string_view label) const;
    // Gives the held run of a label ("A", "b" ...) a name of at most kHeldNameLength
    // characters, shown in place of its data set and protocol for as long as it is held (an
    // empty name gives them back). The message that refuses it, or nullopt when named.
    std::optional<std::string> NameHeldRun(std::string_view label, std::string_view name);
    // In label order.
    const std::vector<HeldRun>& Held() const { return held_; }
    // The held runs' labels, the one held longest ago first.
    std::vector<char> HoldOrder() const;
    // Holds a run as the given label (replacing the run held as it), with a name, as the run
    // held last.
    void HoldAs(char label, TRun run, std::string name);
    // The run on view as "current" and the held runs by their labels.
    std::vector<LabelledRun> LabelledRuns() const;

    // A run shown in place of the run on view without being handed over, with its own plot;
    // it lasts until EndPreview or the next NewPlot.
    void ShowPreview(TRun run);
    void EndPreview();
    const TRun* Preview() const { return preview_ ? &*preview_ : nullptr; }
    // The preview, or else the run on view.
    const TRun* Shown() const { return preview_ ? &*preview_ : Current(); }
    bool RunPlot() const { return Shown() != nullptr; }

    // The strip of doses and rates under the plot (shown by default), and the colour-blind-
    // safe lines of the view, the printout and the PDF.
    void SetStrip(bool shown) { strip_ = shown; }
    bool StripChosen() const { return strip_; }
    bool StripShown() const { return strip_ && RunPlot(); }
    void SetSafeColours(bool safe) { safeColours_ = safe; }
    bool SafeColours() const { return safeColours_; }
    // The concentration axis of the fitted view, the printout and the exports drawn from it
    // (as printed by default): the picture's, one fitted to the runs drawn, or the
    // logarithmic one. Over the test plot there is none.
    void SetAxisChoice(AxisChoice choice) { axisChoice_ = choice; }
    AxisChoice GetAxisChoice() const { return axisChoice_; }
    // The axis chosen as drawn now: fitted, up to RoundUp of the highest plasma, deep or
    // effect concentration of the run shown and the held runs after minute 5.
    ConcentrationAxis Axis() const;
    // The run shown's plot without its layers, on the axis chosen: the calls given (or the
    // preview's own plot) on the picture's axis.
    plot::Recording PlotDrawing(const plot::Recording& drawing) const;
    // How many held runs are drawn: none over the test plot.
    std::size_t HeldShown() const { return RunPlot() ? held_.size() : 0; }
    // The height of the fitted view in the picture's coordinates.
    double Height() const { return ViewHeight(StripShown(), HeldShown()); }

    // The fitted view without the cursor: the plot drawn by the given calls (or the preview's
    // own plot) and its layers.
    void Draw(plot::Canvas& canvas, const plot::Recording& drawing) const;
    // The cursor, when placed over a run's plot.
    void DrawCursorOn(plot::Canvas& canvas) const;

    // The cursor's minute, -1 when not placed. Placing it at a negative minute takes it away;
    // past minute 120 it stops at 120. A step moves it from where it is (from minute 0 when
    // not placed), within 0 to 120. Both tell whether it moved.
    int Cursor() const { return cursor_; }
    bool PlaceCursor(int minute);
    bool StepCursor(int minutes);
    // The minute under an x of the picture, within 5 pixels of the time axis' ends.
    static std::optional<int> MinuteAtX(double x);
    // The read-out of the minute at the cursor for the run shown and each held run, one per
    // line; a hint before the cursor is placed, nothing over the test plot.
    std::string ReadOut() const;
    // The same values as a table, and before the cursor is placed its rows without values, so
    // that the table keeps its place; no rows over the test plot.
    ReadOutTable ReadOutRows() const;
    // The tool tip at a point of the fitted view: the strip's whole caption over its caption
    // when the strip is shown, else nothing.
    std::string ToolTipAt(double x, double y) const;

  private:
    std::optional<TRun> current_;
    PlotSettings onView_;
    std::vector<HeldRun> held_;
    int holds_ = 0;  // how many runs were held, to find the oldest
    int heldWhen_[3] = {};
    std::optional<TRun> preview_;
    plot::Recording previewDrawing_;
    bool strip_ = true;
    bool safeColours_ = false;
    AxisChoice axisChoice_ = AxisChoice::AsPrinted;
    int cursor_ = -1;
};

// The texts that name a plot on view. The print job's and PDF's title: "Tenavex - <set> -
// <protocol line>", or "Tenavex - test plot".
std::string DocumentName(const TPlotOnView& plot);
// What the names of a plot's exports start with: "<set>-<protocol>" in the command line's
// words, or "test-plot"; Export CSV proposes it with ".csv".
std::string ExportStem(const TPlotOnView& plot);
// The names Export PDF, Export image and Export handout propose: "<stem>-plot.pdf",
// "<stem>-plot.png" and "<stem>-handout.pdf" (the test plot's are "test-plot.pdf" and
// "test-plot.png").
std::string PdfName(const TPlotOnView& plot);
std::string ImageName(const TPlotOnView& plot);
std::string HandoutName(const TPlotOnView& plot);
// What the plot shows, for a screen reader.
std::string PlotDescription(const TPlotOnView& plot);
