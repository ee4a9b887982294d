#include "display/ui/EndpointsWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include "display/ClearOfPlot.h"
#include "platform/Platform.h"
#include "platform/SafeSave.h"
#include "platform/SaveDialog.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "platform/qt/OneWindow.h"
#include "platform/qt/TableWindow.h"
#include "platform/qt/ZoomFollow.h"

namespace {

constexpr int kRowsShown = 4;
constexpr const char* kCsvTitle = "Save CSV";
constexpr const char* kCsvName = "endpoints.csv";

// The table itself, copied whole by Ctrl+C.
class EndpointsTable : public WholeCopyTable {
  public:
    using WholeCopyTable::WholeCopyTable;

    // Every column, and rows for the current run and three held ones.
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        const int row = rowCount() > 0 ? rowHeight(0) : verticalHeader()->defaultSectionSize();
        return {horizontalHeader()->length() + frame,
                horizontalHeader()->sizeHint().height() + kRowsShown * row + frame};
    }
};

// A column name on two lines, broken at the space nearest its middle, so that fourteen
// columns fit a screen; short names stay on one line.
QString HeaderText(const std::string& name) {
    QString text = QString::fromStdString(name);
    if (text.size() <= 12) {
        return text;
    }
    const int middle = static_cast<int>(text.size()) / 2;
    int best = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && (best < 0 || std::abs(i - middle) < std::abs(best - middle))) {
            best = i;
        }
    }
    if (best >= 0) {
        text[best] = '\n';
    }
    return text;
}

// Whether a column holds a name (run, data set, protocol) rather than a number.
bool IsNameColumn(int column) {
    return column < 3;
}

}  // namespace

struct TEndpointsWindow::Controls {
    EndpointsTable* table = nullptr;
    QLabel* notes = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* closeButton = nullptr;
    std::string text;
    std::string csv;
};

TEndpointsWindow::TEndpointsWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Controls>()) {
    setObjectName("EndpointsWindow");
    setWindowTitle("Endpoints");

    ui_->table = new EndpointsTable(this);
    EndpointsTable* table = ui_->table;
    table->setObjectName("EndpointsTable");
    table->setAccessibleName("Endpoints of each run");
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setTabKeyNavigation(false);  // Tab leaves the table for the buttons
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->setColumnCount(static_cast<int>(EndpointsCaptions().size()));
    QStringList headers;
    for (const std::string& name : EndpointsCaptions()) {
        headers << HeaderText(name);
    }
    table->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < table->columnCount(); ++c) {
        QTableWidgetItem* header = table->horizontalHeaderItem(c);
        header->setToolTip(QString::fromStdString(EndpointsCaptions()[c]));
        header->setTextAlignment(Qt::AlignCenter);
    }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setHighlightSections(false);
    table->copyAll = [this] { CopyClick(); };

    ui_->notes = new QLabel(this);
    ui_->notes->setObjectName("EndpointsNotes");
    ui_->notes->setWordWrap(true);
    ui_->notes->setTextFormat(Qt::PlainText);

    ui_->copyButton =
        NewButton("&Copy", {}, this, "CopyButton", "Copy the whole table to the clipboard as text");
    ui_->saveButton =
        NewButton("Save CSV...", {}, this, "SaveCsvButton", "Write the table to a CSV file");
    ui_->helpButton = NewHelpButton(this, "What the endpoints are");
    ui_->closeButton = NewCloseButton(this);
    ConnectGuarded(ui_->copyButton, [this] { CopyClick(); });
    ConnectGuarded(ui_->saveButton, [this] { SaveCsvClick(); });
    ConnectGuarded(ui_->helpButton, [this] { HelpClick(); });
    ConnectGuarded(ui_->closeButton, [this] { CloseClick(); });

    CopyOnCtrlC(this, "CopyTable", [this] { CopyClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ui_->copyButton);
    buttons->addWidget(ui_->saveButton);
    buttons->addWidget(ui_->helpButton);
    buttons->addStretch(1);
    buttons->addWidget(ui_->closeButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(table, 1);
    column->addWidget(ui_->notes);
    column->addLayout(buttons);

    setTabOrder(table, ui_->copyButton);
    setTabOrder(ui_->copyButton, ui_->saveButton);
    setTabOrder(ui_->saveButton, ui_->helpButton);
    setTabOrder(ui_->helpButton, ui_->closeButton);
    CloseOnEscape(this, [this] { CloseClick(); });
    HelpOnF1(this, "compare");
    KeepOnScreenWhenShown(this);
    SetRuns({});
    // The whole window grows with the zoom, and takes the size of its table again.
    FollowZoom(this, [this] {
        SetZoomedFont(this, CurrentZoom());
        FitToTable();
    });
}

TEndpointsWindow::~TEndpointsWindow() = default;

void TEndpointsWindow::SetRuns(const std::vector<LabelledRun>& runs) {
    EndpointsTable* table = ui_->table;
    table->setRowCount(static_cast<int>(runs.size()));
    for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
        const std::vector<std::string> fields = EndpointsFields(runs[r], ProtocolField::RunName);
        for (int c = 0; c < static_cast<int>(fields.size()); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(fields[c]));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignVCenter |
                                   (IsNameColumn(c) ? Qt::AlignLeft : Qt::AlignRight));
            table->setItem(r, c, item);
        }
    }
    if (table->rowCount() > 0 && !table->currentIndex().isValid()) {
        // A cell to start from for the keyboard, without selecting it.
        table->selectionModel()->setCurrentIndex(table->model()->index(0, 0),
                                                 QItemSelectionModel::NoUpdate);
    }
    QStringList notes;
    for (const std::string& line : EndpointsNotes(runs)) {
        notes << QString::fromStdString(line);
    }
    ui_->notes->setText(notes.join('\n'));
    ui_->text = EndpointsText(runs);
    ui_->csv = EndpointsCsv(runs);

    if (!isVisible()) {
        FitToTable();
    } else {
        FitTable();
    }
}

void TEndpointsWindow::FitTable() {
    EndpointsTable* table = ui_->table;
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    table->updateGeometry();
    KeepRoom();
}

void TEndpointsWindow::FitToTable() {
    FitTable();
    // The whole table and the lines under it; a screen too small for it shrinks the window
    // when it is shown, and the table scrolls.
    resize(sizeHint().width(), height());
    KeepRoom();
    resize(width(), std::max(heightForWidth(width()), sizeHint().height()));
    KeepRoom();
    if (isVisible()) {
        FitOnScreen(this);
    }
}

void TEndpointsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    KeepRoom();
}

void TEndpointsWindow::KeepRoom() {
    // The table and the lines stand across the window inside the layout's margins.
    const QMargins margins = layout()->contentsMargins();
    const int across = width() - margins.left() - margins.right();
    // A wrapped label asks for no more height than at its widest; a narrower window makes it
    // wrap to more lines, which the window must then make room for.
    QLabel* notes = ui_->notes;
    const int lines = notes->heightForWidth(across);
    if (lines > 0 && lines != notes->minimumHeight()) {
        notes->setMinimumHeight(lines);
    }
    // The table keeps four runs in view, above its scroll bar when it scrolls across.
    EndpointsTable* table = ui_->table;
    const bool scrolls = table->horizontalHeader()->length() + 2 * table->frameWidth() > across;
    const int rows = table->sizeHint().height() +
                     (scrolls ? table->horizontalScrollBar()->sizeHint().height() : 0);
    if (rows != table->minimumHeight()) {
        table->setMinimumHeight(rows);
    }
}

const std::string& TEndpointsWindow::Text() const {
    return ui_->text;
}

const std::string& TEndpointsWindow::Csv() const {
    return ui_->csv;
}

void TEndpointsWindow::CopyClick() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(ui_->text));
}

void TEndpointsWindow::SaveCsvClick() {
    if (const std::optional<std::string> name =
            AskFileToWrite({kCsvFilter, kCsvTitle, kCsvName}, "csv")) {
        SaveFileSafely(*name, ui_->csv);
    }
}

void TEndpointsWindow::HelpClick() {
    platform().ShowHelp(kHelpFile, "compare");
}

void TEndpointsWindow::CloseClick() {
    close();
}

namespace {

// Places the window, as it stands on its screen, clear of the plot; by its client area, as
// FitOnScreen does, so that the window manager puts its frame around that.
void PlaceClearOf(QWidget& window, const PlotOnScreen& plot) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return;
    }
    // The height the lines take at the width the screen left.
    if (QLayout* layout = window.layout()) {
        layout->activate();
    }
    const QMargins frame = WindowFrame(window);
    const QPoint corner = PlaceClearOfPlot(screen->availableGeometry(), plot.frame, plot.kept,
                                           window.size().grownBy(frame));
    window.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window.size()));
}

}  // namespace

void ShowEndpoints(const std::vector<LabelledRun>& runs,
                   const std::optional<PlotOnScreen>& clearOf) {
    TEndpointsWindow& window = OneWindow<TEndpointsWindow>();
    const bool opening = !window.isVisible();
    window.SetRuns(runs);
    // Shown first, so that it has the size its screen leaves it.
    ShowInFront(window);
    if (opening && clearOf) {
        PlaceClearOf(window, *clearOf);
    }
}

void RefreshEndpoints(const std::vector<LabelledRun>& runs) {
    if (TEndpointsWindow* window = ExistingWindow<TEndpointsWindow>();
        window != nullptr && window->isVisible()) {
        window->SetRuns(runs);
    }
}

TEndpointsWindow* EndpointsWindow() {
    return ExistingWindow<TEndpointsWindow>();
}
