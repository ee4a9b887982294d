#include "protocols/ui/ScheduleEditor.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Platform.h"
#include "platform/SaveDialog.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "platform/qt/OneWindow.h"
#include "protocols/CustomPreview.h"
#include "protocols/Handover.h"
#include "protocols/ResultSet.h"
#include "protocols/Usable.h"

namespace {

constexpr const char* kCsvFilter = "CSV files (*.csv)|*.csv|All files|*.*";
constexpr int kColumns = 3;

const char* const kAllowedLine =
    "Minute a whole number from 0 to 119, bolus from 0 to 0.6 mg/kg, rate from 0 to 1.0 "
    "mg/kg/h. The row of minute 0 stays; its bolus and rate may be 0.";

QString CellText(const ScheduleRow& row, int column) {
    switch (column) {
        case 0:
            return QString::number(row.minute);
        case 1:
            return QString::fromStdString(ScheduleNumberText(row.bolusMgPerKg));
        default:
            return QString::fromStdString(ScheduleNumberText(row.rateMgPerKgPerHour));
    }
}

void SortByMinute(ScheduleRows& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const ScheduleRow& a, const ScheduleRow& b) {
        return a.minute < b.minute;
    });
}

bool HasMinute(const ScheduleRows& rows, int minute) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const ScheduleRow& r) { return r.minute == minute; });
}

double RateAtMinute(const ScheduleRows& rows, int minute) {
    double rate = 0;
    for (const ScheduleRow& row : rows) {
        if (row.minute <= minute) {
            rate = row.rateMgPerKgPerHour;
        }
    }
    return rate;
}

}  // namespace

struct TScheduleEditor::Controls {
    QTableWidget* table = nullptr;
    QLabel* message = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* undoButton = nullptr;
    QPushButton* redoButton = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* runButton = nullptr;
};

TScheduleEditor::TScheduleEditor(QWidget* parent)
    : QDialog(parent, Qt::Window), ui_(std::make_unique<Controls>()), rows_(DefaultScheduleRows()) {
    setObjectName("ScheduleEditor");
    setWindowTitle("Schedule editor");
    setFont(ScreenFont());
    setModal(false);

    auto* table = new QTableWidget(0, kColumns, this);
    ui_->table = table;
    table->setObjectName("ScheduleTable");
    table->setAccessibleName("Schedule: one row per minute at which something changes");
    table->setHorizontalHeaderLabels({"Minute", "Bolus (mg/kg)", "Rate (mg/kg/h)"});
    const char* const headerHints[kColumns] = {
        "The minute of the change, a whole number from 0 to 119",
        "The bolus given at that minute, from 0 to 0.6 mg/kg",
        "The infusion rate from that minute until the next change, from 0 to 1.0 mg/kg/h"};
    for (int c = 0; c < kColumns; ++c) {
        table->horizontalHeaderItem(c)->setToolTip(headerHints[c]);
    }
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setHighlightSections(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    table->setTabKeyNavigation(false);  // Tab leaves the table for the buttons
    table->setMinimumHeight(12 * table->verticalHeader()->defaultSectionSize());
    // Every header whole, and room for the numbers.
    int headers = 0;
    for (int c = 0; c < kColumns; ++c) {
        const QString text = table->horizontalHeaderItem(c)->text();
        headers += std::max(table->horizontalHeader()->fontMetrics().horizontalAdvance(text),
                            fontMetrics().horizontalAdvance("0.000000")) +
                   2 * fontMetrics().height();
    }
    table->setMinimumWidth(headers + 2 * table->frameWidth() + 4);
    connect(table, &QTableWidget::cellChanged, this,
            [this](int row, int column) { GuardHandler([&] { CellEdited(row, column); }); });
    connect(table, &QTableWidget::currentCellChanged, this, [this] {
        UpdateMessage();
        UpdateButtons();
    });

    ui_->message = new QLabel(kAllowedLine, this);
    ui_->message->setObjectName("ScheduleMessage");
    ui_->message->setWordWrap(true);
    ui_->message->setTextFormat(Qt::PlainText);
    ui_->message->setMinimumHeight(3 * fontMetrics().height());
    ui_->message->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QStyle* look = style();
    ui_->addButton = NewButton("&Add row", {}, this, "AddRowButton",
                               "Add a row after the current one: no change until you edit it");
    ui_->removeButton = NewButton("Re&move row", {}, this, "RemoveRowButton",
                                  "Remove the current row (not that of minute 0)");
    ui_->undoButton = NewButton("&Undo", {}, this, "UndoButton", "Undo the last edit (Ctrl+Z)");
    ui_->redoButton =
        NewButton("Re&do", {}, this, "RedoButton", "Redo the edit undone (Ctrl+Shift+Z)");
    ui_->openButton = NewButton("&Open...", {}, this, "OpenButton", "Open a schedule CSV file");
    ui_->saveButton =
        NewButton("&Save...", {}, this, "SaveButton", "Save the schedule as a CSV file");
    ui_->helpButton = NewButton("&Help", {}, this, "HelpButton", "Help on the schedule editor");
    ui_->helpButton->setIcon(look->standardIcon(QStyle::SP_DialogHelpButton));
    ui_->closeButton = NewButton("&Close", {}, this, "CloseButton",
                                 "Close the editor; the run on view stays as it was");
    ui_->closeButton->setIcon(look->standardIcon(QStyle::SP_DialogCloseButton));
    ui_->runButton = NewButton("&Run", {}, this, "RunButton",
                               "Run this schedule as the custom protocol (Enter)");
    ui_->runButton->setIcon(look->standardIcon(QStyle::SP_MediaPlay));
    // Enter outside a cell runs; a focused button still takes Enter itself.
    ui_->runButton->setDefault(true);

    ConnectGuarded(ui_->addButton, [this] { AddRowClick(); });
    ConnectGuarded(ui_->removeButton, [this] { RemoveRowClick(); });
    ConnectGuarded(ui_->undoButton, [this] { UndoClick(); });
    ConnectGuarded(ui_->redoButton, [this] { RedoClick(); });
    ConnectGuarded(ui_->openButton, [this] { OpenClick(); });
    ConnectGuarded(ui_->saveButton, [this] { SaveClick(); });
    ConnectGuarded(ui_->helpButton, [this] { HelpClick(); });
    ConnectGuarded(ui_->closeButton, [this] { close(); });
    ConnectGuarded(ui_->runButton, [this] { RunClick(); });

    // Undo and redo wherever the focus is, but not inside a cell being edited: its line
    // takes the keys for its own text first.
    AddWindowShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Z), "UndoAction",
                      [this] { UndoClick(); });
    AddWindowShortcut(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "RedoAction",
                      [this] { RedoClick(); });

    auto* editing = new QHBoxLayout;
    for (QPushButton* b : {ui_->addButton, ui_->removeButton, ui_->undoButton, ui_->redoButton}) {
        editing->addWidget(b);
    }
    editing->addStretch(1);
    auto* files = new QHBoxLayout;
    for (QPushButton* b : {ui_->openButton, ui_->saveButton, ui_->helpButton}) {
        files->addWidget(b);
    }
    files->addStretch(1);
    files->addWidget(ui_->closeButton);
    files->addWidget(ui_->runButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(table, 1);
    column->addWidget(ui_->message);
    column->addLayout(editing);
    column->addLayout(files);

    QWidget* const order[] = {
        table,           ui_->addButton,  ui_->removeButton, ui_->undoButton,  ui_->redoButton,
        ui_->openButton, ui_->saveButton, ui_->helpButton,   ui_->closeButton, ui_->runButton};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
    connect(this, &QDialog::finished, this, [this] { Closed(); });

    Fill(0, 1);
    resize(std::max(sizeHint().width(), 22 * fontMetrics().averageCharWidth() * kColumns),
           sizeHint().height());
}

TScheduleEditor::~TScheduleEditor() = default;

const ScheduleRows& TScheduleEditor::Rows() const {
    return rows_;
}

bool TScheduleEditor::HasRefusedCells() const {
    return !refused_.empty();
}

QString TScheduleEditor::Message() const {
    return ui_->message->text();
}

int TScheduleEditor::CurrentMinute() const {
    const int row = ui_->table->currentRow();
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row].minute : 0;
}

void TScheduleEditor::ShowBesideDisplay() {
    if (!isVisible()) {
        QWidget* display = preview.window ? preview.window() : nullptr;
        displayWasMaximized_ = display != nullptr && display->isVisible() && display->isMaximized();
        PlaceBesideDisplay();
    }
    show();
    raise();
    activateWindow();
    ui_->table->setFocus();
    ShowPreview();
}

void TScheduleEditor::Fill(int currentMinute, int currentColumn) {
    QTableWidget* table = ui_->table;
    filling_ = true;
    table->setRowCount(static_cast<int>(rows_.size()));
    int current = 0;
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const ScheduleRow& row = rows_[r];
        if (row.minute == currentMinute) {
            current = r;
        }
        for (int c = 0; c < kColumns; ++c) {
            // The items are kept and changed in place: Fill runs inside their change signal.
            QTableWidgetItem* item = table->item(r, c);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table->setItem(r, c, item);
            }
            const auto found = refused_.find({row.minute, c});
            if (found != refused_.end()) {
                item->setText(found->second.first);
                item->setToolTip(found->second.second);
                item->setBackground(QColor(255, 200, 200));
                // Seen also when the cell is selected, whose highlight hides the background.
                item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
                item->setForeground(QColor(Qt::black));
                item->setData(Qt::AccessibleDescriptionRole, found->second.second);
            } else {
                item->setText(CellText(row, c));
                item->setToolTip({});
                item->setIcon(QIcon());
                item->setBackground(QBrush());
                item->setForeground(QBrush());
                item->setData(Qt::AccessibleDescriptionRole, QVariant());
            }
            const bool fixed = r == 0 && c == 0;
            item->setFlags(fixed ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                 : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            if (fixed) {
                item->setToolTip("The first row is minute 0: its minute stays");
            }
        }
    }
    filling_ = false;
    table->setCurrentCell(current, std::clamp(currentColumn, 0, kColumns - 1));
    UpdateMessage();
    UpdateButtons();
}

void TScheduleEditor::UpdateMessage() {
    QString text;
    const int row = ui_->table->currentRow();
    if (row >= 0 && row < static_cast<int>(rows_.size())) {
        const auto found = refused_.find({rows_[row].minute, ui_->table->currentColumn()});
        if (found != refused_.end()) {
            text = found->second.second;
        }
    }
    if (text.isEmpty() && !refused_.empty()) {
        text = refused_.begin()->second.second;
    }
    if (text.isEmpty()) {
        text = note_;
    }
    ui_->message->setText(text.isEmpty() ? QString(kAllowedLine) : text);
}

void TScheduleEditor::UpdateButtons() {
    ui_->removeButton->setEnabled(ui_->table->currentRow() > 0);
    ui_->undoButton->setEnabled(!undo_.empty() || !refused_.empty());
    ui_->redoButton->setEnabled(!redo_.empty());
}

void TScheduleEditor::CellEdited(int row, int column) {
    if (filling_ || row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    QTableWidgetItem* item = ui_->table->item(row, column);
    const QString text = item != nullptr ? item->text() : QString();
    const int minute = rows_[row].minute;
    note_.clear();
    double value = 0;
    std::optional<std::string> error =
        ReadScheduleCell(static_cast<ScheduleColumn>(column), text.toStdString(), value);
    const int newMinute = static_cast<int>(value);
    if (!error && column == 0 && newMinute != minute && HasMinute(rows_, newMinute)) {
        error = DuplicateMinuteText(newMinute);
    }
    if (error) {
        // Kept as typed and marked; the schedule and its preview stay as they were.
        refused_[{minute, column}] = {text, QString::fromStdString(*error)};
        Fill(minute, column);
        return;
    }
    refused_.erase({minute, column});
    ScheduleRows rows = rows_;
    ScheduleRow& changed = rows[static_cast<std::size_t>(row)];
    int currentMinute = minute;
    if (column == 0) {
        changed.minute = newMinute;
        currentMinute = newMinute;
        // The row's other refused texts move with it.
        for (int c = 1; c < kColumns; ++c) {
            const auto found = refused_.find({minute, c});
            if (found != refused_.end()) {
                auto moved = found->second;
                refused_.erase(found);
                refused_[{newMinute, c}] = moved;
            }
        }
    } else if (column == 1) {
        changed.bolusMgPerKg = value;
    } else {
        changed.rateMgPerKgPerHour = value;
    }
    SortByMinute(rows);
    if (rows == rows_) {
        Fill(currentMinute, column);  // the same value, written as the table writes it
        return;
    }
    Accept(std::move(rows), currentMinute, column);
}

void TScheduleEditor::Accept(ScheduleRows rows, int currentMinute, int currentColumn) {
    undo_.push_back(std::move(rows_));
    redo_.clear();
    rows_ = std::move(rows);
    Fill(currentMinute, currentColumn);
    ShowPreview();
}

void TScheduleEditor::ShowPreview() {
    if (!isVisible()) {
        return;
    }
    if (const std::optional<std::string> unusable = UnusableParameterText()) {
        note_ = QString::fromStdString(*unusable);
        UpdateMessage();
        return;
    }
    const std::optional<TRun> run = PreviewCustom(ToProtocolSchedule(rows_));
    if (!run) {
        note_ = kRunOverflowText;
        UpdateMessage();
        return;
    }
    if (preview.window) {
        if (QWidget* display = preview.window(); display != nullptr && !display->isVisible()) {
            display->show();
            displayShownForPreview_ = true;
        }
    }
    if (preview.showPreview) {
        preview.showPreview(*run);
    }
}

void TScheduleEditor::AddRowClick() {
    const int from = CurrentMinute();
    int minute = -1;
    for (int m = from + 1; m <= kLastScheduleMinute && minute < 0; ++m) {
        if (!HasMinute(rows_, m)) {
            minute = m;
        }
    }
    for (int m = from - 1; m > 0 && minute < 0; --m) {
        if (!HasMinute(rows_, m)) {
            minute = m;
        }
    }
    if (minute < 0) {
        note_ = "Every minute from 0 to 119 has a row.";
        UpdateMessage();
        return;
    }
    note_ =
        QStringLiteral("Row added at minute %1: it changes nothing until you edit it.").arg(minute);
    ScheduleRows rows = rows_;
    rows.push_back({minute, 0, RateAtMinute(rows_, minute)});
    SortByMinute(rows);
    Accept(std::move(rows), minute, 0);
}

void TScheduleEditor::RemoveRowClick() {
    const int row = ui_->table->currentRow();
    if (row <= 0 || row >= static_cast<int>(rows_.size())) {
        note_ = "The row of minute 0 stays: set its bolus and rate to 0 for no initial dose.";
        UpdateMessage();
        return;
    }
    const int minute = rows_[row].minute;
    for (int c = 0; c < kColumns; ++c) {
        refused_.erase({minute, c});
    }
    note_ = QStringLiteral("Row of minute %1 removed.").arg(minute);
    ScheduleRows rows = rows_;
    rows.erase(rows.begin() + row);
    const int before = rows_[static_cast<std::size_t>(row - 1)].minute;
    Accept(std::move(rows), before, ui_->table->currentColumn());
}

void TScheduleEditor::UndoClick() {
    note_.clear();
    if (!refused_.empty()) {
        // The refused texts go first: the cells show the schedule again.
        refused_.clear();
        Fill(CurrentMinute(), ui_->table->currentColumn());
        return;
    }
    if (undo_.empty()) {
        return;
    }
    redo_.push_back(std::move(rows_));
    rows_ = std::move(undo_.back());
    undo_.pop_back();
    Fill(CurrentMinute(), ui_->table->currentColumn());
    ShowPreview();
}

void TScheduleEditor::RedoClick() {
    note_.clear();
    if (redo_.empty()) {
        return;
    }
    refused_.clear();
    undo_.push_back(std::move(rows_));
    rows_ = std::move(redo_.back());
    redo_.pop_back();
    Fill(CurrentMinute(), ui_->table->currentColumn());
    ShowPreview();
}

void TScheduleEditor::OpenClick() {
    const FileChoice choice = platform().OpenFileDialog({kCsvFilter, "Open schedule", saveName_});
    if (!choice.ok || choice.name.empty()) {
        return;
    }
    const ScheduleRead read = ReadScheduleFile(choice.name);
    if (!read.ok()) {
        platform().ShowMessage(read.line > 0 ? choice.name +
                                                   " is not a schedule file, and the table "
                                                   "stays as it was: " +
                                                   read.Message()
                                             : read.Message());
        return;
    }
    saveName_ = choice.name;
    refused_.clear();
    note_ = QString::fromStdString("Opened " + saveName_ + ".");
    if (read.rows == rows_) {
        Fill(CurrentMinute(), ui_->table->currentColumn());
        return;
    }
    Accept(read.rows, 0, 1);
}

void TScheduleEditor::SaveClick() {
    if (!refused_.empty()) {
        platform().ShowMessage(
            "A marked cell is not part of the schedule: correct it, or undo, "
            "before saving. " +
            refused_.begin()->second.second.toStdString());
        return;
    }
    const std::optional<std::string> chosen =
        AskFileToWrite({kCsvFilter, "Save schedule", saveName_}, "csv");
    if (!chosen) {
        return;
    }
    const std::string& name = *chosen;
    SaveScheduleFile(name, rows_);
    saveName_ = name;
    note_ = QString::fromStdString("Saved " + saveName_ + ".");
    UpdateMessage();
}

void TScheduleEditor::HelpClick() {
    platform().ShowHelp(kHelpFile, "schedule");
}

void TScheduleEditor::RunClick() {
    if (!refused_.empty()) {
        platform().ShowMessage(
            "A marked cell is not part of the schedule: correct it, or undo, "
            "before running. " +
            refused_.begin()->second.second.toStdString());
        return;
    }
    if (!ParametersUsable()) {
        return;
    }
    {
        struct HideAfterwards {
            ~HideAfterwards() { HideWaitForm(); }
        } hide;
        // As the question dialogue runs its schedule.
        NewRateSeries();
        ShowWaitForm();
        RunCustomProtocol(ToProtocolSchedule(rows_));
    }
    // It shows a run of its own now, maximised as a run handed over shows it, and goes back to
    // that when the editor closes.
    displayShownForPreview_ = false;
    displayWasMaximized_ = true;
    // The Display window came to the front with the run; the editor stays beside it.
    PlaceBesideDisplay();
    raise();
    activateWindow();
}

void TScheduleEditor::PlaceBesideDisplay() {
    QWidget* display = preview.window ? preview.window() : nullptr;
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // The frame of a window manager, or an allowance for one before it is known.
    QMargins frame(4, 28, 4, 4);
    if (isVisible() && frameGeometry() != geometry()) {
        frame = QMargins(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    }
    const int wide = std::min(std::max(width(), sizeHint().width()), area.width() / 2);
    const int high = area.height() - frame.top() - frame.bottom();
    setGeometry(area.right() - frame.right() - wide + 1, area.top() + frame.top(), wide, high);
    if (display != nullptr) {
        if (display->isMaximized() || display->isFullScreen()) {
            display->showNormal();
        }
        const int left = area.width() - wide - frame.left() - frame.right();
        display->setGeometry(area.left() + frame.left(), area.top() + frame.top(),
                             left - frame.left() - frame.right(), high);
    }
}

void TScheduleEditor::Closed() {
    if (preview.endPreview) {
        preview.endPreview();
    }
    // The Display window goes back to how it was: hidden when it was opened only for the
    // preview, maximised when it was so.
    QWidget* display = preview.window ? preview.window() : nullptr;
    if (display != nullptr && display->isVisible()) {
        if (displayShownForPreview_ && !display->isMaximized()) {
            display->hide();
        } else if (displayWasMaximized_) {
            display->showMaximized();
        }
    }
    displayShownForPreview_ = false;
    displayWasMaximized_ = false;
}

TScheduleEditor& ScheduleEditor() {
    return OneWindow<TScheduleEditor>();
}

TScheduleEditor* ScheduleEditorIfMade() {
    return ExistingWindow<TScheduleEditor>();
}
