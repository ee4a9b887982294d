/*
 * Lets the user edit a custom schedule in a grid, watch its course in the Display window and run
 * it. The rows, the refused cells and the undo history are held by editing_; the grid is only a
 * picture of them. Edits, undo, opening and saving go to editing_, which answers with an Outcome,
 * and ShowOutcome turns that into a new message, a refilled grid or a new preview. While the
 * editor is open it rearranges the Display window, and Closed puts that back, guided by two flags
 * kept since the editor was shown.
 */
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
#include <cmath>
#include <string>

#include "display/ui/DisplayWindow.h"
#include "model/ParameterCheck.h"
#include "platform/Platform.h"
#include "platform/SaveDialog.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "platform/qt/OneWindow.h"
#include "platform/qt/ZoomFollow.h"
#include "protocols/Handover.h"
#include "protocols/ResultSet.h"
#include "protocols/RunRequest.h"

namespace {

// Columns are numbered 0 minute, 1 bolus, 2 rate, the values of ScheduleColumn, and the same
// numbers are used in a ScheduleCell.
constexpr int kColumns = 3;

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
    // The row height before any zoom, read once in the constructor. LayOutForFont multiplies it
    // anew each time; storing the zoomed height here would make the growth pile up from one zoom
    // to the next.
    int designedRowHeight = 0;
};

// The signals are connected before the grid has rows, so the first Fill already runs with them;
// filling_ keeps its writes from being taken for edits. The dialog is not modal, so the Display
// window can be used beside it.
TScheduleEditor::TScheduleEditor(QWidget* parent)
    : QDialog(parent, Qt::Window), ui_(std::make_unique<Controls>()) {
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
    ui_->designedRowHeight = table->verticalHeader()->defaultSectionSize();
    // cellChanged is sent for a change of any property of an item, its colour or tool tip too, and
    // not just for typed text. That is why CellEdited has to tell Fill's own writes apart.
    connect(table, &QTableWidget::cellChanged, this,
            [this](int row, int column) { GuardHandler([&] { CellEdited(row, column); }); });
    // The message depends on the current cell and the Remove button on the current row, so both
    // follow the cursor.
    connect(table, &QTableWidget::currentCellChanged, this, [this] {
        UpdateMessage();
        UpdateButtons();
    });

    // There is no current cell yet; -1 is also what the table gives for row and column when it has
    // none.
    ui_->message = new QLabel(QString::fromStdString(editing_.Message({-1, -1})), this);
    ui_->message->setObjectName("ScheduleMessage");
    ui_->message->setWordWrap(true);
    ui_->message->setTextFormat(Qt::PlainText);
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
    HelpOnF1(this, "schedule");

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

    // Neighbours are linked in pairs, so ten widgets take nine calls. The order follows the layout
    // from top to bottom; a new button belongs both here and in its row.
    QWidget* const order[] = {
        table,           ui_->addButton,  ui_->removeButton, ui_->undoButton,  ui_->redoButton,
        ui_->openButton, ui_->saveButton, ui_->helpButton,   ui_->closeButton, ui_->runButton};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
    // QDialog sends finished for Escape, for the Close button and for the window's own close box,
    // so the Display window is put back whichever way the editor is closed.
    connect(this, &QDialog::finished, this, [this] { Closed(); });

    // Fill updates the message and the buttons, so they must exist by now. The cursor starts in
    // the bolus of the first row, as the minute there cannot be edited.
    Fill({0, 1});
    LayOutForFont();
    // Comes after LayOutForFont because the size hint depends on the minimum sizes set there. The
    // width asks for 22 average characters a column: at 7 pixels each that is 22 * 7 * 3 = 462.
    resize(std::max(sizeHint().width(), 22 * fontMetrics().averageCharWidth() * kColumns),
           sizeHint().height());
    // The whole editor grows with the zoom; shown, it stays beside the Display window.
    FollowZoom(this, [this] {
        SetZoomedFont(this, CurrentZoom(), ScreenFont());
        LayOutForFont();
        if (isVisible()) {
            PlaceBesideDisplay();
        }
    });
}

// Has to be called after each change of font, since it measures with the current one. With a
// designed row of 30 pixels, a zoom of 1.5 makes rows of 45, while the table's least height stays
// 12 * 30 = 360 pixels, room for 8 such rows at most.
void TScheduleEditor::LayOutForFont() {
    QTableWidget* table = ui_->table;
    // The rows as high as the style makes them for the designed font, grown by the zoom.
    table->verticalHeader()->setDefaultSectionSize(
        static_cast<int>(std::lround(ui_->designedRowHeight * CurrentZoom().Factor())));
    // Twelve rows at the designed size, fewer zoomed in: the buttons stay on the screen.
    table->setMinimumHeight(12 * ui_->designedRowHeight);
    // Every header whole, and room for the numbers.
    int headers = 0;
    // Each column gets the wider of its header and a number of six decimals, plus two line heights
    // of padding.
    for (int c = 0; c < kColumns; ++c) {
        const QString text = table->horizontalHeaderItem(c)->text();
        headers += std::max(table->horizontalHeader()->fontMetrics().horizontalAdvance(text),
                            fontMetrics().horizontalAdvance("0.000000")) +
                   2 * fontMetrics().height();
    }
    int least = headers + 2 * table->frameWidth() + 4;
    if (CurrentZoom() != Zoom() && screen() != nullptr) {
        // Zoomed in, the editor still fits the half of the screen it is given beside the
        // Display window; the headers give way.
        const QMargins margins = layout()->contentsMargins();
        // On a screen 1920 pixels wide with margins of 9 the limit is 960 - 9 - 9 - 16 = 926
        // pixels.
        least = std::min(least, screen()->availableGeometry().width() / 2 - margins.left() -
                                    margins.right() - 16);
    }
    table->setMinimumWidth(least);
    // Room for three lines is kept at all times, so a message that grows from one line to three
    // does not push the table about.
    ui_->message->setMinimumHeight(3 * fontMetrics().height());
}

TScheduleEditor::~TScheduleEditor() = default;

const ScheduleRows& TScheduleEditor::Rows() const {
    return editing_.Rows();
}

bool TScheduleEditor::HasRefusedCells() const {
    return editing_.HasRefusedCells();
}

// Reads the label and not editing_, so it gives what is on view, as UpdateMessage last set it.
QString TScheduleEditor::Message() const {
    return ui_->message->text();
}

// Row and column are -1 when the table has no current cell.
ScheduleCell TScheduleEditor::Current() const {
    return {ui_->table->currentRow(), ui_->table->currentColumn()};
}

void TScheduleEditor::ShowBesideDisplay() {
    // The state of the Display window is noted only when the editor comes up from hidden. On a
    // second call with the editor open, the Display window has already been taken out of its
    // maximised state by PlaceBesideDisplay, and noting that would lose what Closed is to restore.
    if (!isVisible()) {
        QWidget* display = Form2;
        displayWasMaximized_ = display != nullptr && display->isVisible() && display->isMaximized();
        PlaceBesideDisplay();
    }
    show();
    raise();
    activateWindow();
    ui_->table->setFocus();
    // Must follow show(), because ShowPreview does nothing while the editor is hidden.
    ShowPreview();
}

// Brings the grid into line with editing_ and puts the cursor on the given cell. Rows left over
// are dropped by setRowCount; the cells of new rows have no item yet and get one.
void TScheduleEditor::Fill(ScheduleCell current) {
    QTableWidget* table = ui_->table;
    const ScheduleRows& rows = editing_.Rows();
    // Every setter below would otherwise reach CellEdited as if the user had typed, and would be
    // entered as an edit in the middle of the refill.
    filling_ = true;
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // The items are kept and changed in place: Fill runs inside their change signal.
            QTableWidgetItem* item = table->item(r, c);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table->setItem(r, c, item);
            }
            item->setText(QString::fromStdString(editing_.CellText({r, c})));
            if (const ScheduleEditing::Refused* refused = editing_.RefusedAt({r, c})) {
                const QString reason = QString::fromStdString(refused->reason);
                item->setToolTip(reason);
                item->setBackground(QColor(255, 200, 200));
                // Seen also when the cell is selected, whose highlight hides the background.
                item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
                // The pink is fixed whatever the colour scheme, so the text is fixed to black as
                // well; a light text from a dark scheme would be hard to read on it.
                item->setForeground(QColor(Qt::black));
                item->setData(Qt::AccessibleDescriptionRole, reason);
            } else {
                // Items are reused, so the marks of an earlier refusal have to be taken off one by
                // one when the cell is in order again.
                item->setToolTip({});
                item->setIcon(QIcon());
                item->setBackground(QBrush());
                item->setForeground(QBrush());
                item->setData(Qt::AccessibleDescriptionRole, QVariant());
            }
            const bool fixed = ScheduleEditing::IsFixed({r, c});
            item->setFlags(fixed ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                 : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            // Comes after the branches above because the one for a cell in order clears the tool
            // tip.
            if (fixed) {
                item->setToolTip("The first row is minute 0: its minute stays");
            }
        }
    }
    filling_ = false;
    // This signals a change only when the cursor really moves to another cell, so the message and
    // the buttons are updated explicitly below for the case where it stays.
    table->setCurrentCell(current.row, current.column);
    UpdateMessage();
    UpdateButtons();
}

// Whoever sets a note in editing_ has to call this afterwards, as the label does not follow by
// itself.
void TScheduleEditor::UpdateMessage() {
    ui_->message->setText(QString::fromStdString(editing_.Message(Current())));
}

// Depends on the current row and on the undo history, so it is needed after a move of the cursor
// as well as after a refill.
void TScheduleEditor::UpdateButtons() {
    ui_->removeButton->setEnabled(editing_.CanRemoveRow(ui_->table->currentRow()));
    ui_->undoButton->setEnabled(editing_.CanUndo());
    ui_->redoButton->setEnabled(editing_.CanRedo());
}

// Passes the typed text on unread; editing_ judges it. Typing 0.3 as the bolus of the third row
// arrives as Edit({2, 1}, "0.3"), and the outcome says what to redraw. This runs inside the item's
// own change signal, so a refill from here must not delete that item.
void TScheduleEditor::CellEdited(int row, int column) {
    if (filling_) {
        return;
    }
    QTableWidgetItem* item = ui_->table->item(row, column);
    const QString text = item != nullptr ? item->text() : QString();
    ShowOutcome(editing_.Edit({row, column}, text.toStdString()));
}

// Fill already renews the message and the buttons, while the Message case leaves the buttons
// alone. The preview comes after Fill so that a note it sets is the last thing written to the
// label.
void TScheduleEditor::ShowOutcome(const ScheduleEditing::Outcome& outcome) {
    switch (outcome.refresh) {
        case ScheduleRefresh::Nothing:
            return;
        case ScheduleRefresh::Message:
            UpdateMessage();
            return;
        case ScheduleRefresh::Table:
            Fill(outcome.current);
            return;
        case ScheduleRefresh::TableAndPreview:
            Fill(outcome.current);
            ShowPreview();
            return;
    }
}

// Computes the course of the present rows and hands it to the Display window. With unusable
// parameters or an overflow it puts a note in the message instead, and the Display window is not
// given a new course.
void TScheduleEditor::ShowPreview() {
    if (!isVisible()) {
        return;
    }
    // Checked before the run, because PreviewCustom would integrate with these parameters.
    if (const std::optional<std::string> unusable = UnusableParameterText()) {
        editing_.SetNote(*unusable);
        UpdateMessage();
        return;
    }
    const std::optional<TRun> run = PreviewCustom(ToProtocolSchedule(editing_.Rows()));
    if (!run) {
        editing_.SetNote(kRunOverflowText);
        UpdateMessage();
        return;
    }
    if (Form2 != nullptr) {
        if (!Form2->isVisible()) {
            Form2->show();
            // Remembered so that Closed hides the window again; one that was already open is left
            // open.
            displayShownForPreview_ = true;
        }
        Form2->ShowPreview(*run);
    }
}

// The outcome carries the cell of the new row, and Fill has made its items by the time ShowOutcome
// returns, so the row can be looked up in the table.
void TScheduleEditor::AddRowClick() {
    const ScheduleEditing::Outcome outcome = editing_.AddRow(Current());
    ShowOutcome(outcome);
    if (outcome.refresh != ScheduleRefresh::Table &&
        outcome.refresh != ScheduleRefresh::TableAndPreview) {
        return;  // no row was added
    }
    // The keyboard goes on in the new row's minute, being edited: typing replaces it and Enter
    // commits it rather than pressing Add row again.
    QTableWidget* table = ui_->table;
    QTableWidgetItem* minute = table->item(outcome.current.row, 0);
    if (minute == nullptr) {
        return;
    }
    table->setFocus();
    table->setCurrentItem(minute);
    table->editItem(minute);
}

void TScheduleEditor::RemoveRowClick() {
    ShowOutcome(editing_.RemoveRow(Current()));
}

// The current cell goes in, and the outcome's own cell is where Fill puts the cursor afterwards.
void TScheduleEditor::UndoClick() {
    ShowOutcome(editing_.Undo(Current()));
}

void TScheduleEditor::RedoClick() {
    ShowOutcome(editing_.Redo(Current()));
}

void TScheduleEditor::OpenClick() {
    const FileChoice choice =
        platform().OpenFileDialog({kCsvFilter, "Open schedule", editing_.FileName()});
    if (!choice.ok || choice.name.empty()) {
        return;
    }
    // The file is read and checked as a whole before editing_ hears of it, so a bad line cannot
    // leave half a schedule in the table.
    const ScheduleRead read = ReadScheduleFile(choice.name);
    if (!read.ok()) {
        platform().ShowMessage(read.line > 0 ? choice.name +
                                                   " is not a schedule file, and the table "
                                                   "stays as it was: " +
                                                   read.Message()
                                             : read.Message());
        return;
    }
    ShowOutcome(editing_.Opened(read.rows, choice.name, Current()));
}

void TScheduleEditor::SaveClick() {
    if (const std::string refused = editing_.RefusedBefore("saving"); !refused.empty()) {
        platform().ShowMessage(refused);
        return;
    }
    const std::optional<std::string> chosen =
        AskFileToWrite({kCsvFilter, "Save schedule", editing_.FileName()}, "csv");
    if (!chosen) {
        return;
    }
    const std::string& name = *chosen;
    // Throws when the file cannot be written, so Saved is reached only after a successful write
    // and editing_ is not told of a save that failed.
    SaveScheduleFile(name, editing_.Rows());
    ShowOutcome(editing_.Saved(name));
}

void TScheduleEditor::HelpClick() {
    platform().ShowHelp(kHelpFile, "schedule");
}

void TScheduleEditor::RunClick() {
    // A non-empty text means that a cell still holds a refused entry; it is shown and nothing is
    // run.
    if (const std::string refused = editing_.RefusedBefore("running"); !refused.empty()) {
        platform().ShowMessage(refused);
        return;
    }
    if (!ParametersUsable()) {
        return;
    }
    {
        // The destructor takes the wait window down on each way out of the block, an exception
        // included. The block ends before the windows are arranged, so the wait window is gone by
        // then.
        struct HideAfterwards {
            ~HideAfterwards() { HideWaitForm(); }
        } hide;
        // As the question dialogue runs its schedule.
        NewRateSeries();
        ShowWaitForm();
        RunCustomProtocol(ToProtocolSchedule(editing_.Rows()));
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

// Splits the usable part of the screen between the two windows, the editor at the right and the
// Display window in the rest. Called before the editor is first shown, after a run and at a change
// of zoom while it is visible.
void TScheduleEditor::PlaceBesideDisplay() {
    QWidget* display = Form2;
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // The frames of the window manager, or an allowance for them before they are known.
    const QMargins frame = WindowFrame(*this);
    const int across = frame.left() + frame.right();
    // The editor, at the right, has the width it asks for up to half the screen, less a frame's
    // width that the allowance may overstate, and never less than its controls need; the
    // preview, the Display window, all the rest: at least half the screen, where the editor's
    // controls leave it that.
    const int asked = std::max(width(), sizeHint().width()) + across;
    // On an area 1920 wide with frames of 8 a side, across is 16. An editor 700 wide asks for 716
    // and gets it, leaving 1204 for the Display window; one asking for 1300 is held to 960 - 16 =
    // 944.
    const int editorFrame =
        std::max(std::min(asked, area.width() / 2 - across), minimumSizeHint().width() + across);
    // setGeometry places the inside of the window, so the frame is taken off. QRect::right() is
    // left + width - 1, hence the + 1: for the editor of 716 with its frame, 1919 - 716 + 1 + 8 =
    // 1212, and its frame ends at the last pixel, 1919.
    setGeometry(area.right() - editorFrame + 1 + frame.left(), area.top() + frame.top(),
                editorFrame - across, area.height() - frame.top() - frame.bottom());
    if (display != nullptr) {
        // A maximised window does not take up the geometry given to it, so it is made normal
        // first, and its frame is measured only after that.
        if (display->isMaximized() || display->isFullScreen()) {
            display->showNormal();
        }
        const QMargins around = WindowFrame(*display);
        display->setGeometry(area.left() + around.left(), area.top() + around.top(),
                             area.width() - editorFrame - around.left() - around.right(),
                             area.height() - around.top() - around.bottom());
    }
}

// Ends the preview first and then restores the window. One opened just for the preview is hidden,
// unless it has been maximised since; one that was maximised before, or that shows a run started
// here, is maximised. A window that is hidden by now is left so.
void TScheduleEditor::Closed() {
    if (Form2 != nullptr) {
        Form2->EndPreview();
    }
    // The Display window goes back to how it was: hidden when it was opened only for the
    // preview, maximised when it was so.
    QWidget* display = Form2;
    if (display != nullptr && display->isVisible()) {
        if (displayShownForPreview_ && !display->isMaximized()) {
            display->hide();
        } else if (displayWasMaximized_) {
            display->showMaximized();
        }
    }
    // Showing the editor again does not reset this flag, so one left over would make the next
    // closing hide a Display window the user had opened.
    displayShownForPreview_ = false;
    displayWasMaximized_ = false;
}

TScheduleEditor& ScheduleEditor() {
    return OneWindow<TScheduleEditor>();
}

TScheduleEditor* ScheduleEditorIfMade() {
    return ExistingWindow<TScheduleEditor>();
}
