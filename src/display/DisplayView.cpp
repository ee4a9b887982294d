/*
 * Keeps the runs shown in a plot and turns them into drawing calls and texts. A run comes in as
 * the run on view, as a preview or as one of up to three held runs; Shown() prefers the preview,
 * and the drawing, the read-out and the tool tip go by it. Draw takes one axis from Axis() for the
 * plot and the held runs over it, so that their curves share a scale. held_ stays in label order
 * while heldWhen_ records the order of holding, so a hold must update both. The functions at the
 * end build titles and file names from a plot on view alone.
 */
#include "display/DisplayView.h"

#include <cstddef>

#include <cctype>

#include <algorithm>
#include <cmath>
#include <memory>

#include "integrate/Integrate.h"
#include "model/DataSets.h"
#include "protocols/ResultSet.h"
#include "protocols/RunName.h"

// Sorts the labels by their stamps in heldWhen_. With A, B and C stamped 4, 2 and 3 the result is
// B, C, A.
std::vector<char> DisplayView::HoldOrder() const {
    std::vector<char> labels;
    for (const HeldRun& h : held_) {
        labels.push_back(h.label);
    }
    std::sort(labels.begin(), labels.end(),
              [this](char a, char b) { return heldWhen_[a - 'A'] < heldWhen_[b - 'A']; });
    return labels;
}

// The label must be a capital from 'A' to 'C', since it indexes the three stamps of heldWhen_
// directly. Erasing before adding keeps at most one run per label, and the fresh stamp makes this
// run the last in HoldOrder, whatever its label held before.
void DisplayView::HoldAs(char label, TRun run, std::string name) {
    const auto same = [label](const HeldRun& h) { return h.label == label; };
    held_.erase(std::remove_if(held_.begin(), held_.end(), same), held_.end());
    held_.push_back({label, std::move(run), std::move(name)});
    heldWhen_[label - 'A'] = ++holds_;
    std::sort(held_.begin(), held_.end(),
              [](const HeldRun& a, const HeldRun& b) { return a.label < b.label; });
}

namespace {

// The last setting carries a written-out protocol line only for a protocol that has no fixed line
// of its own; otherwise it stays empty.
PlotSettings PlotSettingsOf(const TRun& run) {
    return {run.tag, run.logscale, run.effectOn,
            ProtocolLine(run.protocol) == nullptr ? RunProtocolLine(run) : std::string()};
}

// A run's plot, its axes and curves, on an axis.
void DrawRunPlot(plot::Canvas& canvas, const TRun& run, const ConcentrationAxis& axis) {
    const PlotSettings settings = PlotSettingsOf(run);
    DrawPlotAxes(canvas, run.protocol, settings, axis);
    auto table = std::make_unique<TResultTable>();
    // Row r is minute r / 10, so row 305 is minute 30.5. Both bounds are needed: a run may have
    // fewer rows than the table, and the table has no room for more.
    for (int r = 0; r < kTableRows && r < static_cast<int>(run.rows.size()); ++r) {
        (*table)[r] = {r / 10.0, run.rows[r][0], run.rows[r][1], run.rows[r][2]};
    }
    DrawPlotCurves(canvas, *table, settings, axis);
}

// The highest concentration a run's curves reach after minute 5: plasma, deep and, when
// modelled, effect.
double HighestAfterMinute5(const TRun& run) {
    double highest = 0;
    // Row 50 is minute 5.0, so row 51 (minute 5.1) is the first one after it. A run of 51 rows or
    // fewer gives 0.
    for (std::size_t r = 51; r < run.rows.size(); ++r) {
        highest = std::max(
            {highest, run.rows[r][0], run.rows[r][1], run.effectOn ? run.rows[r][2] : 0.0});
    }
    return highest;
}

}  // namespace

// onView_ keeps its old settings; Draw reads them only while there is a current run and no
// preview, and SetCurrent sets run and settings together.
void DisplayView::NewPlot() {
    current_.reset();
    EndPreview();
}

// A preview stays in front: Shown() goes on returning it until EndPreview.
void DisplayView::SetCurrent(TRun run, const PlotSettings& settings) {
    current_ = std::move(run);
    onView_ = settings;
}

void DisplayView::ClearCurrent() {
    current_.reset();
}

// While fewer than three runs are held, one of the three labels must be free, so the loop is sure
// to find it and the initial 'A' is only a starting value.
char DisplayView::Hold(TRun run) {
    char label = 'A';
    if (held_.size() < 3) {
        for (const char candidate : {'A', 'B', 'C'}) {
            if (std::none_of(held_.begin(), held_.end(),
                             [&](const HeldRun& h) { return h.label == candidate; })) {
                label = candidate;
                break;
            }
        }
        held_.push_back({label, std::move(run), {}});
    } else {
        // A fourth hold takes the place, and the label, of the oldest.
        const int* oldest = std::min_element(std::begin(heldWhen_), std::end(heldWhen_));
        // The smallest stamp marks the oldest run, and its index gives the label: stamps 4, 2, 3
        // give index 1, so 'B'. With three runs held each stamp has been set, so no leftover 0 can
        // win.
        label = static_cast<char>('A' + (oldest - std::begin(heldWhen_)));
        for (HeldRun& h : held_) {
            if (h.label == label) {
                h.run = std::move(run);
                h.name.clear();  // the name went with the run it named
                break;
            }
        }
    }
    // holds_ only grows, so a later hold has a larger stamp than the earlier ones.
    heldWhen_[label - 'A'] = ++holds_;
    // A new run is added at the end, which can be out of order: with A and C held, the new B lands
    // behind C.
    std::sort(held_.begin(), held_.end(),
              [](const HeldRun& a, const HeldRun& b) { return a.label < b.label; });
    return label;
}

namespace {

// The held run of a label given in either case ("A", "b"), or null; for the held runs as they
// may be changed or only read.
template <typename HeldRuns>
auto* HeldRunIn(HeldRuns& held, std::string_view label) {
    // The decltype yields a pointer to const or to non-const to match the container. Its operand
    // is not evaluated, so front() is not called on an empty vector.
    decltype(&held.front()) none = nullptr;
    if (label.size() != 1) {
        return none;
    }
    // toupper is undefined for a negative char other than EOF, hence the cast to unsigned char
    // first.
    const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    const auto found =
        std::find_if(held.begin(), held.end(), [&](const HeldRun& h) { return h.label == wanted; });
    return found != held.end() ? &*found : none;
}

}  // namespace

// The pointer goes into held_, so it must not be kept across Hold, HoldAs or ClearHeld, which may
// move or remove the runs.
const HeldRun* DisplayView::HeldRunOf(std::string_view label) const {
    return HeldRunIn(held_, label);
}

std::optional<std::string> DisplayView::HeldLabelRefused(std::string_view label) const {
    if (held_.empty()) {
        return "There is no held run to name.";
    }
    if (HeldRunOf(label) != nullptr) {
        return std::nullopt;
    }
    std::string labels;
    for (const HeldRun& h : held_) {
        // The last run is recognised by its address, which is why the loop variable must be a
        // reference. Three runs give "A, B and C", two give "A and B", and one gives its label
        // alone.
        labels += labels.empty() ? "" : (&h == &held_.back() ? " and " : ", ");
        labels += h.label;
    }
    return "There is no held run \"" + std::string(label) + "\": the held runs are " + labels + ".";
}

// The label is checked before the name, so an unknown label is reported even when the name is too
// long as well. A refusal leaves the old name in place.
std::optional<std::string> DisplayView::NameHeldRun(std::string_view label, std::string_view name) {
    if (std::optional<std::string> refused = HeldLabelRefused(label)) {
        return refused;
    }
    // Characters, not bytes: every byte but a UTF-8 continuation byte starts one.
    const auto characters = std::count_if(name.begin(), name.end(), [](char c) {
        // Continuation bytes have the top bits 10. An e with an acute accent is the bytes C3 A9:
        // C3 counts, A9 masks to 80 and does not, which makes one character.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    if (characters > static_cast<std::ptrdiff_t>(kHeldNameLength)) {
        return "A held run's name has at most " + std::to_string(kHeldNameLength) +
               " characters; this one has " + std::to_string(characters) + ".";
    }
    // The check at the top has found this label, so the lookup cannot return null here.
    HeldRunIn(held_, label)->name = std::string(name);
    return std::nullopt;
}

// Clearing the stamps leaves holds_ as it is; later stamps still rise, which is all the order
// needs.
void DisplayView::ClearHeld() {
    held_.clear();
    std::fill(std::begin(heldWhen_), std::end(heldWhen_), 0);
}

// Goes by Current() and not Shown(), so a preview is left out of what is made from this list.
std::vector<LabelledRun> DisplayView::LabelledRuns() const {
    std::vector<LabelledRun> runs;
    if (const TRun* current = Current()) {
        runs.push_back({"current", *current});
    }
    for (const HeldRun& h : held_) {
        runs.push_back({std::string(1, h.label), h.run, h.name});
    }
    return runs;
}

void DisplayView::ShowPreview(TRun run) {
    previewDrawing_.Clear();
    // The preview is recorded on the printed axis because DrawShownPlot replays a recording only
    // on that one. It must be drawn before the run is moved away below.
    DrawRunPlot(previewDrawing_, run, PrintedAxis());
    preview_ = std::move(run);
}

void DisplayView::EndPreview() {
    preview_.reset();
    previewDrawing_.Clear();
}

ConcentrationAxis DisplayView::Axis() const {
    switch (axisChoice_) {
        case AxisChoice::Fitted: {
            // Starts from the run shown, the preview if there is one. A held run counts only when
            // it has a full table of rows; with nothing to show or hold the highest value is 0.
            double highest = Shown() != nullptr ? HighestAfterMinute5(*Shown()) : 0;
            for (const HeldRun& h : held_) {
                if (h.run.rows.size() >= static_cast<std::size_t>(kTableRows)) {
                    highest = std::max(highest, HighestAfterMinute5(h.run));
                }
            }
            return ConcentrationAxis::Fitted(highest);
        }
        case AxisChoice::Logarithmic:
            return ConcentrationAxis::Logarithmic();
        case AxisChoice::AsPrinted:
            break;
    }
    return PrintedAxis();
}

namespace {

// The plot shown on an axis: the calls kept when it is the picture's own, else the shown
// run's plot drawn again on it; and a target block's target over it.
void DrawShownPlot(plot::Canvas& canvas, const plot::Recording& kept, const TRun* shown,
                   const ConcentrationAxis& axis) {
    // The kept calls hold positions for the printed axis, so any other axis needs the curves drawn
    // again from the run. With no run there is nothing to redraw from, and the calls are replayed
    // whatever the axis.
    if (shown == nullptr || axis == PrintedAxis()) {
        kept.Replay(canvas);
    } else {
        DrawRunPlot(canvas, *shown, axis);
    }
    // Drawn last so that the target lies over the curves, whether these were replayed or redrawn.
    if (shown != nullptr) {
        DrawTargetLine(canvas, *shown, axis);
    }
}

}  // namespace

plot::Recording DisplayView::PlotDrawing(const plot::Recording& drawing) const {
    plot::Recording plot;
    DrawShownPlot(plot, preview_ ? previewDrawing_ : drawing, Shown(), Axis());
    return plot;
}

// The order of the calls is the order of the layers: plot, held curves, strip, legend, then the
// preview's mark. The legend's top depends on whether the strip is shown, so both must use the
// same StripShown().
void DisplayView::Draw(plot::Canvas& canvas, const plot::Recording& drawing) const {
    const ConcentrationAxis axis = Axis();
    DrawShownPlot(canvas, preview_ ? previewDrawing_ : drawing, Shown(), axis);
    if (RunPlot()) {
        // Over the plot shown: the preview's is drawn with its own run's settings.
        DrawHeldRuns(canvas, held_, preview_ ? PlotSettingsOf(*preview_) : onView_, axis);
        if (StripShown()) {
            DrawDosingStrip(canvas, Shown(), held_, StripTop());
        }
        DrawHeldLegend(canvas, held_, HeldLegendTop(StripShown()));
    }
    if (preview_) {
        canvas.SetFontColour(plot::kRed);
        canvas.TextOut(300, 384, "Preview - press Run");  // under the legend, clear of the rest
    }
}

void DisplayView::DrawCursorOn(plot::Canvas& canvas) const {
    if (RunPlot() && cursor_ >= 0) {
        DrawCursor(canvas, cursor_, StripShown());
    }
}

bool DisplayView::PlaceCursor(int minute) {
    // Every negative minute becomes -1, so taking away a cursor that is not placed compares equal
    // and reports no move.
    minute = minute < 0 ? -1 : std::min(minute, 120);
    if (minute == cursor_) {
        return false;
    }
    cursor_ = minute;
    return true;
}

bool DisplayView::StepCursor(int minutes) {
    // An unplaced cursor counts as minute 0: a step of 5 puts it at 5, and a step of -1 puts it at
    // 0, which still counts as a move. At 120 a step forward changes nothing and returns false.
    return PlaceCursor(std::clamp(std::max(cursor_, 0) + minutes, 0, 120));
}

std::optional<int> DisplayView::MinuteAtX(double x) {
    // The data area and its ticks, 5 pixels either side.
    if (x >= kPlotLeft - 5 && x <= kPlotRight + 5) {
        // One pixel is 0.3 minutes, so 100 pixels right of kPlotLeft is minute 30. The clamp
        // serves the margin: 5 pixels left of the axis gives -1.5, which rounds to -2 and becomes
        // 0.
        return std::clamp(static_cast<int>(std::lround((x - kPlotLeft) * 0.3)), 0, 120);
    }
    return std::nullopt;
}

namespace {

// A run's title as the name of its read-out row: a protocol line's closing full stop goes, so
// that the values follow the name and not the end of a sentence.
std::string RowName(std::string title) {
    if (!title.empty() && title.back() == '.') {
        title.pop_back();
    }
    return title;
}

}  // namespace

std::string DisplayView::ReadOut() const {
    if (!RunPlot()) {
        return "";
    }
    if (cursor_ < 0) {
        return "Point at the plot, or Tab to it and press Left or Right, to read its values.";
    }
    std::string text = "Minute " + std::to_string(cursor_);
    text += (preview_ ? "\nPreview: " : "\nCurrent: ") + ReadOutLine(*Shown(), cursor_);
    for (const HeldRun& h : held_) {
        // Appended piece by piece: "\n" + a temporary string makes GCC 12 at -O3 warn of an
        // overlapping copy inside std::string that cannot happen (-Wrestrict).
        text += "\n";
        text += RowName(HeldRunTitle(h));
        text += ": ";
        text += ReadOutLine(h.run, cursor_);
    }
    return text;
}

ReadOutTable DisplayView::ReadOutRows() const {
    ReadOutTable table;
    if (!RunPlot()) {
        return table;
    }
    table.minute = cursor_;
    // The values wait here until the columns are known, since those depend on all the runs
    // together.
    struct Named {
        std::string run;
        std::string label;
        ReadOutValues values;
    };
    std::vector<Named> runs;
    const char* shown = preview_ ? "Preview" : "Current";
    const auto values = [this](const TRun& run) {
        return cursor_ >= 0 ? ReadOutValuesAt(run, cursor_) : ReadOutValues();
    };
    runs.push_back({shown, shown, values(*Shown())});
    for (const HeldRun& h : held_) {
        runs.push_back({RowName(HeldRunTitle(h)), std::string(1, h.label), values(h.run)});
    }
    // The columns in the order of the line, those that no run has left out.
    using Field = std::string ReadOutValues::*;
    // Before the cursor is placed: what each run has, from its settings.
    const auto has = [](const TRun& run, Field field) {
        // Plasma, deep and rate exist for every run; effect needs the effect site switched on, and
        // response needs a train-of-four model for the run's data set.
        if (field == &ReadOutValues::effect) {
            return run.effectOn;
        }
        return field != &ReadOutValues::response || HasTrainOfFour(run.tag);
    };
    const struct {
        const char* name;
        const char* unit;
        const char* brief;
        Field field;
    } kColumns[] = {
        {"Plasma", "mg/l", "mg/l", &ReadOutValues::plasma},
        {"Deep", "mg/l", "mg/l", &ReadOutValues::deep},
        {"Effect", "mg/l", "mg/l", &ReadOutValues::effect},
        {"Response", "% of control", "%", &ReadOutValues::response},
        {"Rate", "mg/kg/h", "mg/kg/h", &ReadOutValues::rate},
    };
    std::vector<Field> fields;
    for (const auto& column : kColumns) {
        const bool some = has(*Shown(), column.field) ||
                          std::any_of(held_.begin(), held_.end(),
                                      [&](const HeldRun& h) { return has(h.run, column.field); });
        // Columns are chosen by the runs' settings and not by their values, so they stay the same
        // when the cursor is placed. The two lists must grow together, because the cells below
        // follow fields while the headings follow table.columns.
        if (some) {
            table.columns.push_back({column.name, column.unit, column.brief});
            fields.push_back(column.field);
        }
    }
    for (const Named& n : runs) {
        ReadOutTable::Row row{n.run, n.label, {}};
        if (cursor_ >= 0) {
            for (const Field field : fields) {
                const std::string& value = n.values.*field;
                row.cells.push_back(value.empty() ? "-" : value);
            }
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

namespace {

// The protocol line the plot on view writes, or null.
const char* LineOnView(const TPlotOnView& plot) {
    // The plot's own line goes before the protocol's fixed one. The pointer may lead into plot, so
    // it is good only as long as plot is unchanged.
    return !plot.protocolLine.empty() ? plot.protocolLine.c_str() : ProtocolLine(plot.protocol);
}

}  // namespace

std::string DocumentName(const TPlotOnView& plot) {
    if (plot.protocol == kTestPlot) {
        return "Tenavex - test plot";
    }
    std::string name = "Tenavex";
    // A part without a text is left out together with its dash.
    for (const char* part : {DataSetName(plot.Tag), LineOnView(plot)}) {
        if (part != nullptr) {
            name += std::string(" - ") + part;
        }
    }
    return name;
}

std::string ExportStem(const TPlotOnView& plot) {
    if (plot.protocol == kTestPlot) {
        return "test-plot";
    }
    const char* set = DataSetWord(plot.Tag);
    const char* protocol = ProtocolWord(plot.protocol);
    // A missing word becomes "plot", so the stem keeps its two parts: with neither word known it
    // is "plot-plot".
    return std::string(set != nullptr ? set : "plot") + "-" +
           (protocol != nullptr ? protocol : "plot");
}

namespace {

// The stem with what the file holds, once: the test plot's stem says it already.
std::string ExportName(const TPlotOnView& plot, const char* what, const char* extension) {
    std::string name = ExportStem(plot);
    // The string_view compares the characters, where two char pointers would compare addresses.
    // The test plot gives "test-plot.pdf" for a plot but "test-plot-handout.pdf" for a handout.
    if (plot.protocol != kTestPlot || std::string_view(what) != "plot") {
        name += std::string("-") + what;
    }
    return name + "." + extension;
}

}  // namespace

std::string PdfName(const TPlotOnView& plot) {
    return ExportName(plot, "plot", "pdf");
}

std::string ImageName(const TPlotOnView& plot) {
    return ExportName(plot, "plot", "png");
}

std::string HandoutName(const TPlotOnView& plot) {
    return ExportName(plot, "handout", "pdf");
}

std::string PlotDescription(const TPlotOnView& plot) {
    if (plot.protocol == kTestPlot) {
        return "Plot of e^x ( green ) and e^(-x)( red )";
    }
    std::string description = "Plot of Atracurium concentration ( mg / l ) versus time ( min )";
    for (const char* line : {DataSetLine(plot.Tag), LineOnView(plot)}) {
        if (line != nullptr) {
            description += std::string(". ") + line;
        }
    }
    return description;
}

std::string DisplayView::ToolTipAt(double x, double y) const {
    // StripShown() comes first because it also guarantees that Shown() is not null for the two
    // calls that use it.
    if (!StripShown() || !OverStripCaption(Shown(), x, y)) {
        return "";
    }
    return StripCaption(Shown());
}
