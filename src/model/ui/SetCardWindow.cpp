/*
 * Turns the model state's current set into lines of name, value and unit, and shows them in a
 * read-only table that can be copied as text. Fill alone reads the model: it renews the cells, the
 * kept text, the title and the smallest size together, so a copy matches what is on view. It runs
 * at the end of construction, after a zoom and whenever the free functions below ask for it. Those
 * share one window, which ShowSetCard makes or reuses and RefreshSetCard updates only while it is
 * visible.
 */
#include "model/ui/SetCardWindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/SetCard.h"
#include "platform/Platform.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "platform/qt/OneWindow.h"
#include "platform/qt/TableWindow.h"
#include "platform/qt/ZoomFollow.h"

namespace {

constexpr const char* kHelpTopic = "sets";

}  // namespace

// The widget pointers do not own: Qt deletes the widgets with the window, their parent. text is
// the card as of the last Fill.
struct TSetCardWindow::Controls {
    WholeCopyTable* table = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* closeButton = nullptr;
    std::string text;
};

TSetCardWindow::TSetCardWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Controls>()) {
    setObjectName("SetCardWindow");
    setWindowTitle("Set card");

    ui_->table = new WholeCopyTable(this);
    WholeCopyTable* table = ui_->table;
    table->setObjectName("SetCardTable");
    table->setAccessibleName("Figures of the parameter set");
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the Copy button instead of stepping through the cells; the arrow
    // keys still move between them.
    table->setTabKeyNavigation(false);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({"Figure", "Value", "Unit"});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    // Whatever calls copyAll gets the whole card, as from the button, and not just the selected
    // cell.
    table->copyAll = [this] { CopyClick(); };

    ui_->copyButton = NewButton("&Copy", {}, this, "CopyButton",
                                "Copy the card to the clipboard as tab-separated text");
    ui_->helpButton = NewHelpButton(this, "What the figures are");
    ui_->closeButton = NewCloseButton(this);
    ConnectGuarded(ui_->copyButton, [this] { CopyClick(); });
    ConnectGuarded(ui_->helpButton, [this] { HelpClick(); });
    ConnectGuarded(ui_->closeButton, [this] { CloseClick(); });

    CopyOnCtrlC(this, "CopyCard", [this] { CopyClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ui_->copyButton);
    buttons->addWidget(ui_->helpButton);
    buttons->addStretch(1);
    buttons->addWidget(ui_->closeButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(table, 1);
    column->addLayout(buttons);

    setTabOrder(table, ui_->copyButton);
    setTabOrder(ui_->copyButton, ui_->helpButton);
    setTabOrder(ui_->helpButton, ui_->closeButton);
    CloseOnEscape(this, [this] { CloseClick(); });
    HelpOnF1(this, kHelpTopic);
    KeepOnScreenWhenShown(this);
    // Last of the building steps, because Fill needs the table and ends by sizing the window from
    // its layout.
    Fill();
    // The whole card grows with the zoom, and takes the size of its rows again.
    FollowZoom(this, [this] {
        // The font comes first: Fill measures rows and columns in the font then set.
        SetZoomedFont(this, CurrentZoom());
        Fill();
    });
}

// Defined here, where Controls is complete, as the unique_ptr must be able to delete it.
TSetCardWindow::~TSetCardWindow() = default;

void TSetCardWindow::Fill() {
    const std::vector<CardLine> lines = SetCardLines(modelState, dataset);
    WholeCopyTable* table = ui_->table;
    table->setRowCount(static_cast<int>(lines.size()));
    for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
        const CardLine& line = lines[static_cast<std::size_t>(r)];
        const std::string* cells[3] = {&line.name, &line.value, &line.unit};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(*cells[c]));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignVCenter | (c == 1 ? Qt::AlignRight : Qt::AlignLeft));
            // The table owns the item and deletes the one it replaces, so filling again leaks
            // nothing.
            table->setItem(r, c, item);
        }
    }
    ui_->text = CardText(lines);
    const char* name = DataSetName(dataset);
    // A set without a name leaves the title ending after the dash.
    setWindowTitle(QString("Set card - ") + (name != nullptr ? name : ""));
    // Every row and column shown without scrolling.
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    const int frame = 2 * table->frameWidth();
    // Without word wrap the rows are taken to be as high as the first. Ten rows of 20 pixels under
    // a header of 25, with a frame of 1 on each side, need 25 + 200 + 2 = 227. An empty table has
    // no row 0 to measure, hence the 0.
    const int rows = table->rowCount() > 0 ? table->rowHeight(0) * table->rowCount() : 0;
    table->setMinimumSize(table->horizontalHeader()->length() + frame + 24,
                          table->horizontalHeader()->sizeHint().height() + rows + frame);
    adjustSize();
}

const std::string& TSetCardWindow::Text() const {
    return ui_->text;
}

void TSetCardWindow::CopyClick() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(ui_->text));
}

void TSetCardWindow::HelpClick() {
    platform().ShowHelp(kHelpFile, kHelpTopic);
}

void TSetCardWindow::CloseClick() {
    close();
}

void ShowSetCard() {
    TSetCardWindow& window = OneWindow<TSetCardWindow>();
    // Needed for a reused window too: RefreshSetCard passes over a hidden one, so its figures may
    // be old.
    window.Fill();
    ShowInFront(window);
}

void RefreshSetCard() {
    // Looks the window up without making it, so typing in the constants editor never opens a card.
    if (TSetCardWindow* window = ExistingWindow<TSetCardWindow>();
        window != nullptr && window->isVisible()) {
        window->Fill();
    }
}

TSetCardWindow* SetCardWindow() {
    return ExistingWindow<TSetCardWindow>();
}
