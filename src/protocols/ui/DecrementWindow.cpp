/*
 * Shows one DecrementTable as a chart, a grid and two texts for export. SetTable is where data
 * enters: it keeps a copy of the table, has the text and the CSV made from it once, and fills the
 * widgets, so Copy and Save CSV hand out what is on view without computing anything again. The
 * chart reads the kept copy through a pointer at each paint. Changes of zoom reach the window
 * through FollowZoom, which sets the font and then has FitGrid measure the grid anew.
 */
#include "protocols/ui/DecrementWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "display/DecrementChart.h"
#include "display/render/ChartCanvas.h"
#include "model/DataSets.h"
#include "model/FixedText.h"
#include "platform/Platform.h"
#include "platform/SafeSave.h"
#include "platform/SaveDialog.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "platform/qt/OneWindow.h"
#include "platform/qt/ZoomFollow.h"

namespace {

// The chart, drawn as vectors for whatever pixel ratio the screen has.
class DecrementChart : public QWidget {
  public:
    // Qt fills the background before paintEvent runs, so the paper is there even while no table is
    // set and paintEvent returns early.
    explicit DecrementChart(QWidget* parent) : QWidget(parent) {
        setObjectName("DecrementChart");
        SetPaper(this);
        setAutoFillBackground(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // Keeps the pointer and copies nothing, so the table must stay where it is as long as the
    // chart can be painted. A table changed in place needs this call again, since nothing else
    // here asks for a repaint.
    void SetTable(const DecrementTable* table) {
        table_ = table;
        update();
    }
    QSize sizeHint() const override { return {600, 420}; }
    QSize minimumSizeHint() const override { return {320, 240}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // The text and lines grow with the chart beyond the size it is laid out for, or by the
        // zoom (which the window's font has already) when that is more.
        const long double zoom = CurrentZoom().Factor();
        // The larger of the two is taken, so growth / zoom is at least 1 and the text never gets
        // smaller than the window's own font.
        const long double growth = std::max(zoom, DecrementChartGrowth(width(), height()));
        QFont grown = font();
        // A font has its size either in pixels or in points, and pixelSize() is -1 for one set in
        // points. The font is already multiplied by the zoom, so that is divided out first: 15
        // pixels at zoom 1.25 with a growth of 1.5 become 15 * 1.5 / 1.25 = 18.
        if (grown.pixelSize() > 0) {
            grown.setPixelSize(static_cast<int>(std::lround(grown.pixelSize() * growth / zoom)));
        } else {
            grown.setPointSizeF(static_cast<double>(grown.pointSizeF() * growth / zoom));
        }
        painter.setFont(grown);
        if (table_ == nullptr) {
            return;
        }
        const QFontMetrics metrics(grown, this);
        // The callback measures with the font the painter has been given, so the layout fits the
        // text as drawn. It holds metrics by reference, which must therefore live until the
        // drawing is done. The length is passed along because a string_view need not end in a NUL.
        const ChartFont chartFont{metrics.height(), [&metrics](std::string_view text) {
                                      return metrics.horizontalAdvance(QString::fromUtf8(
                                          text.data(), static_cast<qsizetype>(text.size())));
                                  }};
        // The chart is first recorded as drawing commands and then replayed through the painter,
        // so the layout code does not depend on Qt.
        plot::Recording drawing;
        DrawDecrementChart(drawing, *table_, width(), height(), chartFont,
                           DecrementChartLineWidth(growth));
        ChartCanvas canvas(painter);
        drawing.Replay(canvas);
    }

  private:
    const DecrementTable* table_ = nullptr;
};

// The file name proposed for saving; a data set without a word of its own gives
// "decrement-times.csv".
std::string CsvName(int32_t dataset) {
    const char* word = DataSetWord(dataset);
    return std::string("decrement-") + (word != nullptr ? word : "times") + ".csv";
}

// Both values go into one arg call, which replaces %1 and %2 together, so a percent sign within
// the name is not taken for a place marker. The "50 %" and "20 %" of the text stay as they are
// because no digit follows their percent signs.
QString Caption(const DecrementTable& table) {
    const char* name = DataSetName(table.dataset);
    return QString(
               "%1: an infusion of %2 mg/kg/h without a bolus for D minutes; the minutes "
               "from its stop until the concentration has fallen to 50 % (and the plasma to "
               "20 %) of its value at the stop.")
        .arg(name != nullptr ? name : "Data set",
             QString::fromStdString(FixedText(kDecrementRateMgPerKgPerHour, 0, 1)));
}

}  // namespace

// The window's widgets belong to it as their Qt parent, hence the plain pointers. text and csv are
// derived from table and are valid only together with it: change the three in SetTable and nowhere
// else.
struct TDecrementWindow::Controls {
    DecrementTable table;
    std::string text;
    std::string csv;
    QLabel* caption = nullptr;
    QLabel* overflow = nullptr;
    DecrementChart* chart = nullptr;
    QTableWidget* grid = nullptr;
    QLabel* notes = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* closeButton = nullptr;
};

// Builds the window without data; the grid has no columns and the chart no table until SetTable is
// called.
TDecrementWindow::TDecrementWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Controls>()) {
    setObjectName("DecrementWindow");
    setWindowTitle("Decrement times");

    ui_->caption = new QLabel(this);
    ui_->caption->setObjectName("DecrementCaption");
    ui_->caption->setWordWrap(true);
    ui_->caption->setTextFormat(Qt::PlainText);

    // Said when runs of the table overflow; in the place of the chart and the table when
    // every run does.
    ui_->overflow = new QLabel(this);
    ui_->overflow->setObjectName("DecrementOverflow");
    ui_->overflow->setWordWrap(true);
    ui_->overflow->setTextFormat(Qt::PlainText);
    ui_->overflow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = ui_->overflow->font();
    bold.setBold(true);
    ui_->overflow->setFont(bold);
    ui_->overflow->hide();

    ui_->chart = new DecrementChart(this);
    ui_->chart->setAccessibleName("Decrement times against the duration of the infusion");

    ui_->grid = new QTableWidget(this);
    QTableWidget* grid = ui_->grid;
    grid->setObjectName("DecrementTable");
    grid->setAccessibleName("Decrement times for each duration");
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection only marks a place for the keyboard; copying takes no notice of it.
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);  // Tab leaves the table for the buttons
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setHighlightSections(false);

    ui_->notes = new QLabel(
        "The model is linear: the times are the same at any rate of infusion. \"-\": the level "
        "is not reached within 600 minutes after the stop.",
        this);
    ui_->notes->setObjectName("DecrementNotes");
    ui_->notes->setWordWrap(true);
    ui_->notes->setTextFormat(Qt::PlainText);

    QStyle* look = style();
    ui_->copyButton =
        NewButton("&Copy", {}, this, "CopyButton", "Copy the whole table to the clipboard as text");
    ui_->saveButton =
        NewButton("Save CS&V...", {}, this, "SaveCsvButton", "Write the table to a CSV file");
    ui_->helpButton = NewButton("&Help", {}, this, "HelpButton", "What decrement times are");
    ui_->helpButton->setIcon(look->standardIcon(QStyle::SP_DialogHelpButton));
    ui_->closeButton = NewButton("Cl&ose", {}, this, "CloseButton", "Close this window");
    ui_->closeButton->setIcon(look->standardIcon(QStyle::SP_DialogCloseButton));
    ConnectGuarded(ui_->copyButton, [this] { CopyClick(); });
    ConnectGuarded(ui_->saveButton, [this] { SaveCsvClick(); });
    ConnectGuarded(ui_->helpButton, [this] { HelpClick(); });
    ConnectGuarded(ui_->closeButton, [this] { CloseClick(); });

    // Ctrl+C wherever the focus is, a cell of the table too: the whole table, never one cell.
    AddWindowShortcut(this, QKeySequence::Copy, "CopyTable", [this] { CopyClick(); });

    // The shares of 3 to 2 matter little once FitGrid has fixed the grid's width: the chart then
    // gets what is left.
    auto* middle = new QHBoxLayout;
    middle->addWidget(ui_->chart, 3);
    middle->addWidget(grid, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {ui_->copyButton, ui_->saveButton, ui_->helpButton}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(ui_->closeButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(ui_->caption);
    column->addWidget(ui_->overflow);
    column->addLayout(middle, 1);
    column->addWidget(ui_->notes);
    column->addLayout(buttons);

    setTabOrder(grid, ui_->copyButton);
    setTabOrder(ui_->copyButton, ui_->saveButton);
    setTabOrder(ui_->saveButton, ui_->helpButton);
    setTabOrder(ui_->helpButton, ui_->closeButton);
    CloseOnEscape(this, [this] { CloseClick(); });
    HelpOnF1(this, "decrement");
    KeepOnScreenWhenShown(this);
    resize(1000, 640);
    // Its texts and table grow with the zoom; the window keeps its size (the chart gives way).
    FollowZoom(this, [this] {
        SetZoomedFont(this, CurrentZoom());
        FitGrid();
        if (isVisible()) {
            FitOnScreen(this);
        }
    });
}

// Defined here and not in the header because unique_ptr needs the complete Controls to delete it.
TDecrementWindow::~TDecrementWindow() = default;

// The copy is stored first, as the chart is given its address. The address is the same at every
// call, but the chart must still be told so that it repaints. Widgets hidden for a table whose
// runs all overflow come back with the next table that has a usable run.
void TDecrementWindow::SetTable(const DecrementTable& table) {
    ui_->table = table;
    ui_->text = DecrementText(table);
    ui_->csv = DecrementCsv(table);
    ui_->caption->setText(Caption(table));
    ui_->chart->SetTable(&ui_->table);
    const std::optional<std::string> overflow = DecrementOverflowText(table);
    ui_->overflow->setText(QString::fromStdString(overflow.value_or("")));
    ui_->overflow->setVisible(overflow.has_value());
    const bool anyTime = !EveryDecrementRunOverflows(table);
    for (QWidget* part : {static_cast<QWidget*>(ui_->chart), static_cast<QWidget*>(ui_->grid),
                          static_cast<QWidget*>(ui_->notes)}) {
        part->setVisible(anyTime);
    }

    QTableWidget* grid = ui_->grid;
    // Both lists are walked by the same column number, so they must have the same length and order
    // for one value of effectModelled; tips[c] is not checked against its size.
    const std::vector<std::string> columns = DecrementCaptions(table.effectModelled);
    const std::vector<std::string> tips = DecrementColumns(table.effectModelled);
    // Removes the cells and the headers of the table before, but not the row and column counts,
    // which are set next.
    grid->clear();
    grid->setColumnCount(static_cast<int>(columns.size()));
    grid->setRowCount(static_cast<int>(table.rows.size()));
    // The unit on a line of its own under each name, so that the chart keeps most of the
    // width (a name of two words on two lines); the header's tool tip is the name that Copy
    // and CSV write.
    QStringList headers;
    for (const std::string& name : columns) {
        headers << QString::fromStdString(name)
                       .replace(" (min)", "\n(min)")
                       .replace("context-sensitive ", "context-sensitive\n");
    }
    // This creates the header items, so it has to come before the loop that puts tool tips on
    // them.
    grid->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < grid->columnCount(); ++c) {
        grid->horizontalHeaderItem(c)->setToolTip(QString::fromStdString(tips[c]));
    }
    for (int r = 0; r < grid->rowCount(); ++r) {
        const std::vector<std::string> fields =
            DecrementFields(table.rows[static_cast<std::size_t>(r)], table.effectModelled);
        for (int c = 0; c < static_cast<int>(fields.size()); ++c) {
            // setItem hands the item to the grid, which deletes it at the next clear().
            auto* item = new QTableWidgetItem(QString::fromStdString(fields[c]));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
    // Gives the arrow keys a cell to start from; a table without rows has none to select.
    if (grid->rowCount() > 0) {
        grid->setCurrentCell(0, 0);
    }
    FitGrid();
}

// Measures the cells as they are, so it has to run after the grid is filled and after each change
// of font. The width includes a vertical scroll bar whether or not one is showing, so that its
// appearing does not cover a column: columns of 300 pixels in all, a frame of 1 and a bar of 16
// give 300 + 2 + 16 = 318.
void TDecrementWindow::FitGrid() {
    QTableWidget* grid = ui_->grid;
    grid->resizeColumnsToContents();
    grid->resizeRowsToContents();
    // The table as wide as its columns; the chart takes the rest.
    grid->setFixedWidth(grid->horizontalHeader()->length() + 2 * grid->frameWidth() +
                        grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

const DecrementTable& TDecrementWindow::Table() const {
    return ui_->table;
}

const std::string& TDecrementWindow::Text() const {
    return ui_->text;
}

const std::string& TDecrementWindow::Csv() const {
    return ui_->csv;
}

void TDecrementWindow::CopyClick() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(ui_->text));
}

// Writes the string made in SetTable, so a model state changed since then does not alter the file.
// Without a name from the dialogue nothing is written.
void TDecrementWindow::SaveCsvClick() {
    if (const std::optional<std::string> name =
            AskFileToWrite({kCsvFilter, "Save CSV", CsvName(ui_->table.dataset)}, "csv")) {
        SaveFileSafely(*name, ui_->csv);
    }
}

void TDecrementWindow::HelpClick() {
    platform().ShowHelp(kHelpFile, "decrement");
}

void TDecrementWindow::CloseClick() {
    close();
}

// The table is set before the window is shown, so it comes up already filled. A second call
// replaces the table in the same window.
void ShowDecrementTimes() {
    TDecrementWindow& window = OneWindow<TDecrementWindow>();
    window.SetTable(ComputeDecrementTimes());
    ShowInFront(window);
}

TDecrementWindow* DecrementWindow() {
    return ExistingWindow<TDecrementWindow>();
}
