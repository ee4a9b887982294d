/*
 * Builds the Display window's controls and menus and carries out their commands on the plot. Runs
 * come in through graph, Hold, ShowPreview or OpenLesson and land in ui_, which holds the canvas
 * picture, the recorded drawing and the view. After such a change PictureChanged brings the
 * description, endpoints, export items, read-out and plot widget into step, while a moved cursor
 * takes the shorter path through CursorMoved. Exports ask for a name first, then build the bytes
 * and save them. The plot's identity lives in the shared plotOnView, which has to be set before
 * PictureChanged describes the plot.
 */
#include "display/ui/DisplayWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "app/MainScreen.h"
#include "app/Warning.h"
#include "display/ClearOfPlot.h"
#include "display/DisplayView.h"
#include "display/Layers.h"
#include "display/Lesson.h"
#include "display/Plot.h"
#include "display/SaveAs.h"
#include "display/render/DisplayDocument.h"
#include "display/render/PictureFile.h"
#include "display/render/PlotCanvas.h"
#include "display/render/VectorCanvas.h"
#include "display/render/ViewImage.h"
#include "display/ui/EndpointsWindow.h"
#include "display/ui/PlotWidget.h"
#include "display/ui/PrintOptionsDialog.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "platform/Platform.h"
#include "platform/Preferences.h"
#include "platform/SafeSave.h"
#include "platform/SaveDialog.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "platform/qt/ZoomFollow.h"
#include "protocols/Compare.h"
#include "protocols/PlotOnView.h"
#include "protocols/ResultSet.h"
#include "protocols/RunRequest.h"
#include "verify/ui/IntegrationTestScreen.h"

namespace {

// The column of buttons beside the plot.
constexpr int kButtonLeft = 8;
constexpr int kButtonWidth = 121;
constexpr int kButtonHeight = 33;
// The hint label gets this less a margin on both sides: 210 - 2 * 8 = 194 pixels.
constexpr int kColumnWidth = 210;  // the buttons, and the read-out under them

constexpr const char* kSaveHint = "Save image and data";
constexpr const char* kCopyHint = "Copy image to clipboard";
constexpr const char* kHelpHint = "Show help on saving files";
constexpr const char* kWarnHint = "Show warning data";
constexpr const char* kRunHint = "Run a protocol on the set chosen on the main screen";
constexpr const char* kCloseHint = "Exit this window";
constexpr const char* kPdfHint = "Write the plot to a PDF file";
// Caption and pattern alternate, parted by bars, so an entry added here needs both halves.
constexpr const char* kImageFilter =
    "PNG pictures (*.png)|*.png|SVG drawings (*.svg)|*.svg|All files|*.*";

}  // namespace

// The window's controls beside the document it shows: its picture, drawing, view and the
// dosing being handed over.
struct TForm2::Controls : DisplayDocument {
    // Hidden as a whole when the view has no rows to show, as on the test plot.
    QWidget* readOutPanel = nullptr;
    QLabel* readOutHint = nullptr;
    QTableWidget* readOut = nullptr;
    // The read-out as plain text, kept so that ReadOut() can give it whether it stands in the hint
    // or in the table's accessible description.
    QString readOutText;
    QScrollArea* scroller = nullptr;
    QWidget* column = nullptr;
    TImage* Image1 = nullptr;
    QPushButton* SaveAsButton = nullptr;
    QPushButton* Printbutton = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* WarnButton = nullptr;
    QPushButton* BitBtn2 = nullptr;
    // One of an exclusive pair with actualSize; its check mark is also what SaveLessonClick
    // records as the lesson's way of showing the plot.
    QAction* fitToWindow = nullptr;
    QAction* actualSize = nullptr;
    QAction* doses = nullptr;
    QAction* safeColours = nullptr;
    QAction* nameHeld = nullptr;
    // Kept, like exportHandout, because PictureChanged turns it on and off with the run on view.
    QAction* exportCsv = nullptr;
    QAction* exportHandout = nullptr;
    // Pairs each axis menu item with its choice, so that SetConcentrationAxis can tick the right
    // one when the choice comes from preferences or a lesson.
    std::vector<std::pair<QAction*, AxisChoice>> axisChoices;
};

// Makes the controls in the order they depend on each other: the plot widget before DescribePlot
// names it, the read-out before the zoom callback that refits it. PictureChanged touches the
// export items and the read-out, so nothing may call it until these exist.
TForm2::TForm2(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Controls>()) {
    setObjectName("Form2");
    setWindowTitle("Display");

    // The plot beside the column of buttons, over the read-out across the window; the plot
    // scrolls at actual size when the window is smaller than the picture.
    auto* client = new QWidget(this);
    auto* lines = new QVBoxLayout(client);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    lines->addLayout(row, 1);
    ui_->scroller = new QScrollArea(client);
    ui_->scroller->setObjectName("PlotArea");
    ui_->scroller->setFrameShape(QFrame::NoFrame);
    ui_->scroller->setAlignment(Qt::AlignCenter);
    ui_->column = new QWidget(client);
    ui_->column->setObjectName("ButtonColumn");
    ui_->column->setFixedWidth(kColumnWidth);
    // The last button starts at 224 and is 33 high, so it ends at 257, and 264 keeps the whole
    // column of buttons in view.
    ui_->column->setMinimumHeight(264);
    row->addWidget(ui_->scroller, 1);
    row->addWidget(ui_->column, 0);
    setCentralWidget(client);

    // Made without a parent; the scroll area takes ownership of it in setWidget below.
    ui_->Image1 = new TImage(ui_->canvas, ui_->drawing, ui_->view, nullptr);
    ui_->Image1->cursorTo = [this](int minute) { MoveCursor(minute); };
    // The view works out the step and reports whether to redraw; the read-out and the plot are
    // left alone when it answers false.
    ui_->Image1->cursorBy = [this](int minutes) {
        if (ui_->view.StepCursor(minutes)) {
            CursorMoved();
        }
    };
    ui_->scroller->setWidget(ui_->Image1);
    // The starting state is the fitted view, which agrees with the Fit to window item ticked
    // further down.
    ui_->scroller->setWidgetResizable(true);
    DescribePlot();

    // Makes one button of the column from its top edge and the member function it runs. The tops
    // are 40 apart and the buttons 33 high, which leaves a gap of 7 between neighbours.
    const auto button = [this](const char* name, const QIcon& icon, const QString& caption, int top,
                               const char* hint, void (TForm2::*handler)()) {
        QPushButton* b = NewButton(caption, {kButtonLeft, top, kButtonWidth, kButtonHeight},
                                   ui_->column, name, hint);
        b->setIcon(icon);
        b->setStatusTip(hint);
        // Reached with Tab but not focused by a click, so clicking a button does not take the
        // arrow keys away from the plot.
        b->setFocusPolicy(Qt::TabFocus);
        // The menu bar's mnemonics (Copy, Help, WARNING) take precedence over the buttons'
        // underlined letters, which would otherwise clash with them.
        b->setShortcut(QKeySequence());
        ConnectGuarded(b, [this, handler] { (this->*handler)(); });
        return b;
    };
    QStyle* look = style();
    ui_->SaveAsButton =
        button("SaveAsButton", QIcon(), "&Save As", 24, kSaveHint, &TForm2::SaveAs1Click);
    ui_->Printbutton =
        button("Printbutton", QIcon(), "&Print", 64, "print the image", &TForm2::Print1Click);
    ui_->CopyButton = button("CopyButton", QIcon(), "&Copy", 104, kCopyHint, &TForm2::Copy1Click);
    ui_->helpButton = button("helpButton", look->standardIcon(QStyle::SP_DialogHelpButton), "&Help",
                             144, kHelpHint, &TForm2::Help1Click);
    ui_->WarnButton = button("WarnButton", look->standardIcon(QStyle::SP_MessageBoxWarning),
                             "&WARNING !!", 184, kWarnHint, &TForm2::WarnClick);
    ui_->BitBtn2 = button("BitBtn2", look->standardIcon(QStyle::SP_DialogCloseButton), "Cl&ose",
                          224, kCloseHint, &TForm2::Close2Click);
    // The read-out of the cursor across the window under the plot: a table of one row per run
    // headed by the minute, which a screen reader reads as it changes; under the buttons, how to
    // place the cursor until it is placed.
    ui_->readOutHint = new QLabel(ui_->column);
    ui_->readOutHint->setObjectName("ReadOutHint");
    // Starts at 272, below the last button's end at 257.
    ui_->readOutHint->setGeometry(kButtonLeft, 272, kColumnWidth - 2 * kButtonLeft, 320);
    ui_->readOutHint->setTextFormat(Qt::PlainText);
    ui_->readOutHint->setWordWrap(true);
    ui_->readOutHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui_->readOutPanel = new QWidget(client);
    ui_->readOutPanel->setObjectName("ReadOutPanel");
    auto* readOutLine = new QHBoxLayout(ui_->readOutPanel);
    readOutLine->setContentsMargins(kButtonLeft, 4, kButtonLeft, 4);
    ui_->readOut = new QTableWidget(ui_->readOutPanel);
    QTableWidget* readOut = ui_->readOut;
    readOut->setObjectName("ReadOut");
    readOut->setAccessibleName("Read-out at the cursor");
    readOut->setEditTriggers(QAbstractItemView::NoEditTriggers);
    readOut->setSelectionMode(QAbstractItemView::NoSelection);
    readOut->setFocusPolicy(Qt::NoFocus);  // the plot keeps the keys that move the cursor
    readOut->setWordWrap(false);
    readOut->setAlternatingRowColors(true);
    readOut->verticalHeader()->hide();
    readOut->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // No vertical bar is needed because FitReadOutHeight makes the table tall enough for its rows.
    readOut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    readOut->horizontalHeader()->setHighlightSections(false);
    readOut->horizontalHeader()->setStretchLastSection(false);
    readOut->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The table as wide as its columns where the window allows.
    readOut->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    readOutLine->addWidget(readOut, 1);
    // Takes up the width left over once the table has reached the maximum that UpdateReadOut sets,
    // which keeps the table at the left.
    readOutLine->addStretch(0);
    ui_->readOutPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // A new panel width can make the table's horizontal scroll bar come or go, so eventFilter
    // refits the height on each resize. The destructor takes the filter off again.
    ui_->readOutPanel->installEventFilter(this);
    lines->addWidget(ui_->readOutPanel, 0);
    // Alt+S, Alt+P and Alt+O belong to the buttons alone (Alt+C is the menu bar's Copy).
    ui_->SaveAsButton->setShortcut(QKeySequence::mnemonic("&Save As"));
    ui_->Printbutton->setShortcut(QKeySequence::mnemonic("&Print"));
    ui_->BitBtn2->setShortcut(QKeySequence::mnemonic("Cl&ose"));
    FitToFont(ui_->column, 12);

    // Makes an action, wires it to a member function and adds it to its owner. A menu shows it as
    // an item; the menu bar shows it as an entry that acts at once, as Copy, Help and WARNING do.
    // It is returned so that the caller can add a shortcut or make it checkable.
    const auto item = [this](QWidget* owner, const char* name, const QString& caption,
                             const char* hint, void (TForm2::*handler)()) {
        auto* action = new QAction(caption, owner);
        action->setObjectName(name);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        ConnectGuarded(action, [this, handler] { (this->*handler)(); });
        owner->addAction(action);
        return action;
    };
    const auto separator = [](QMenu* menu, const char* name) {
        QAction* line = menu->addSeparator();
        line->setObjectName(name);
    };
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    QMenu* File1 = MainMenu1->addMenu("&File");
    File1->setObjectName("File1menu");
    File1->menuAction()->setObjectName("File1");
    File1->menuAction()->setToolTip("print the image");
    File1->menuAction()->setStatusTip("print the image");
    // Qt menus leave their items' tool tips off unless this is set.
    File1->setToolTipsVisible(true);
    item(File1, "OpenLesson1", "&Open lesson...",
         "Open a lesson: its runs made again and shown as they were saved",
         &TForm2::OpenLessonClick);
    item(File1, "SaveLesson1", "Save &lesson...",
         "Save this lesson: the runs, their names and the view, to be opened again",
         &TForm2::SaveLessonClick);
    separator(File1, "LessonItems");
    item(File1, "Saveas1", "&Save as", kSaveHint, &TForm2::SaveAs1Click);
    item(File1, "ExportPdf1", "Export P&DF...", kPdfHint, &TForm2::ExportPdf1Click)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    item(File1, "ExportImage1", "Export &image...",
         "Write the plot as it is shown to a PNG picture or an SVG drawing, for slides",
         &TForm2::ExportImage1Click);
    ui_->exportCsv = item(File1, "ExportCsv1", "Export CS&V...", "Write the run's minutes as CSV",
                          &TForm2::ExportCsv1Click);
    ui_->exportHandout = item(File1, "ExportHandout1", "Export &handout (PDF)...",
                              "Write a handout of the run (A4 PDF)", &TForm2::ExportHandout1Click);
    separator(File1, "Print1");
    // The object name Close1 belongs to the print item, and Close2 to the item that closes the
    // window; code that finds items by name has to keep to this.
    item(File1, "Close1", "&Print", "Print image", &TForm2::Print1Click);
    separator(File1, "N1");
    item(File1, "Close2", "&Close", kCloseHint, &TForm2::Close2Click);
    QMenu* View1 = MainMenu1->addMenu("&View");
    View1->setObjectName("View1menu");
    View1->menuAction()->setObjectName("View1");
    View1->menuAction()->setToolTip("Size of the plot");
    View1->menuAction()->setStatusTip("Size of the plot");
    // An action group is exclusive by default, so ticking one size unticks the other and the two
    // click handlers need to set just their own.
    auto* sizes = new QActionGroup(this);
    ui_->fitToWindow = item(View1, "FitToWindow", "&Fit to window", "Fit the plot to the window",
                            &TForm2::FitToWindowClick);
    ui_->actualSize = item(View1, "ActualSize", "&Actual size", "Show the picture's own pixels",
                           &TForm2::ActualSizeClick);
    for (QAction* size : {ui_->fitToWindow, ui_->actualSize}) {
        size->setCheckable(true);
        sizes->addAction(size);
    }
    ui_->fitToWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    ui_->actualSize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    ui_->fitToWindow->setChecked(true);
    // The concentration axis, one of three.
    QMenu* axes = View1->addMenu("Concentration a&xis");
    axes->setObjectName("ConcentrationAxis1menu");
    axes->menuAction()->setObjectName("ConcentrationAxis1");
    axes->menuAction()->setToolTip("The scale of the concentrations");
    axes->menuAction()->setStatusTip("The scale of the concentrations");
    auto* axisGroup = new QActionGroup(this);
    for (const auto& [choice, name, caption, hint] :
         {std::tuple{AxisChoice::AsPrinted, "AxisAsPrinted", "&As printed (0 to 16 mg/l)",
                     "The concentration axis of the picture, 0 to 16 mg/l"},
          std::tuple{AxisChoice::Fitted, "AxisFitted", "&Fit to the runs",
                     "The concentration axis up to just above the runs drawn"},
          std::tuple{AxisChoice::Logarithmic, "AxisLogarithmic", "Logarithmic &concentrations",
                     "The concentration axis from 0.01 to 100 mg/l, a decade a step"}}) {
        QAction* action = axes->addAction(caption);
        action->setObjectName(name);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setCheckable(true);
        action->setChecked(choice == AxisChoice::AsPrinted);
        axisGroup->addAction(action);
        // The choice is copied into the handler because the loop's own variable is gone by the
        // time of a click. Storing the preference belongs here and not in SetConcentrationAxis,
        // which ShowPreferences and OpenLesson also call without a choice by the user.
        ConnectGuarded(action, [this, choice = choice] {
            SetConcentrationAxis(choice);
            // Starts from the preferences in force and changes one field, so that the others are
            // written back as they were.
            Preferences chosen = ChosenPreferences();
            chosen.axis = choice;
            ChangePreferences(chosen);
        });
        ui_->axisChoices.push_back({action, choice});
    }
    View1->addSeparator();
    item(View1, "Hold", "&Hold this run", "Keep this run on the plot beside the next ones",
         &TForm2::HoldClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    item(View1, "ClearHeld", "C&lear held runs", "Take the held runs off the plot",
         &TForm2::ClearHeldClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    ui_->nameHeld = item(View1, "NameHeld", "&Name a held run...",
                         "Give a held run a name of its own in the legend and the endpoints",
                         &TForm2::NameHeldClick);
    item(View1, "Compare", "&Compare parameter sets",
         "Hold this protocol on Default ( Hull ), Alternate ( Hull ) and Marathe",
         &TForm2::CompareClick);
    item(View1, "GiveDoses", "&Give these doses to the other sets",
         "Hold what this run's doses do on each other built-in set's patient",
         &TForm2::GiveDosesClick);
    View1->addSeparator();
    ui_->doses = item(View1, "Doses", "&Doses and rates", "Show the doses and rates under the plot",
                      &TForm2::DosesClick);
    ui_->doses->setCheckable(true);
    ui_->doses->setChecked(true);
    ui_->doses->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    item(View1, "Endpoints", "&Endpoints...", "The endpoints of the run on view and the held runs",
         &TForm2::EndpointsClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    ui_->safeColours = item(View1, "SafeColours", "Colour-&blind-safe lines",
                            "Draw the lines in colours that colour-blind viewers tell apart",
                            &TForm2::SafeColoursClick);
    ui_->safeColours->setCheckable(true);
    item(View1, "CopyView", "Copy &view", "Copy the plot as it is shown to the clipboard",
         &TForm2::CopyViewClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // The one zoom of the read-out, the endpoints, the decrement times and the schedule
    // editor; its keys act in each of those windows.
    View1->addSeparator()->setObjectName("ZoomItems");
    // The font has to change before the read-out is filled again, because the column widths and
    // row heights are measured from it.
    const ZoomActions zoom = FollowZoom(this, [this] {
        SetZoomedFont(ui_->readOutPanel, CurrentZoom());
        UpdateReadOut();
    });
    View1->addActions({zoom.in, zoom.out, zoom.reset});
    // The main screen's Intermittent and Bolus/infusion menus in one, each item running the
    // main screen's own handler on the set chosen there.
    QMenu* Run1 = MainMenu1->addMenu("&Run");
    Run1->setObjectName("Run1menu");
    Run1->menuAction()->setObjectName("Run1");
    Run1->menuAction()->setToolTip(kRunHint);
    Run1->menuAction()->setStatusTip(kRunHint);
    const auto runItems = [Run1](std::span<const TRunMenuItem> items) {
        for (const TRunMenuItem& run : items) {
            // An entry without a caption stands for a separator and carries no handler to connect.
            if (run.caption == nullptr) {
                Run1->addSeparator();
                continue;
            }
            QAction* action = Run1->addAction(run.caption);
            action->setObjectName(run.handler);
            // The main screen is looked up at the click, not when the menu is built, so the item
            // does nothing while there is no main screen.
            ConnectGuarded(action, [handler = run.action] {
                if (Screen1Form != nullptr) {
                    (Screen1Form->*handler)();
                }
            });
        }
    };
    runItems(IntermittentMenuItems());
    Run1->addSeparator();
    runItems(BolusMenuItems());
    item(MainMenu1, "Copy1", "&Copy", kCopyHint, &TForm2::Copy1Click);
    item(MainMenu1, "Help1", "&Help", kHelpHint, &TForm2::Help1Click);
    item(MainMenu1, "Warn", "&WARNING !!", kWarnHint, &TForm2::WarnClick);

    statusBar()->setObjectName("hints");  // menu and button hints show here while pointed at

    // Escape closes the window as its Close button does.
    auto* escape = new QAction(this);
    escape->setObjectName("Escape");
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape acts wherever the focus is in this window, not just on the plot.
    escape->setShortcutContext(Qt::WindowShortcut);
    addAction(escape);
    ConnectGuarded(escape, [this] { Close2Click(); });
    HelpOnF1(this, "save");

    // Without a window manager to maximise it, the window takes the size of its contents: the
    // picture at actual size beside the buttons.
    resize(plot::kWidth + kColumnWidth,
           plot::kHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

// ui_ is destroyed before the base class deletes the child widgets, so a resize of the panel in
// between must not reach eventFilter, which reads ui_.
TForm2::~TForm2() {
    ui_->readOutPanel->removeEventFilter(this);  // its controls go before the panel does
    // Clears the shared pointer only if it means this window, so destroying another instance
    // leaves it standing.
    if (Form2 == this) {
        Form2 = nullptr;
    }
}

void TForm2::Init() {
    ui_->Init();
    PictureChanged();
}

// Takes over the result table and hands it on to the document, which draws the run; the window's
// other parts follow once that is done.
void TForm2::graph(uint8_t protocol, std::unique_ptr<TResultTable> table) {
    ui_->Graph(protocol, std::move(table));
    PictureChanged();
}

// Showing alone may leave the window behind others, so it is also raised and made the active one.
void TForm2::ShowDisplay() {
    showMaximized();
    raise();
    activateWindow();
}

// Puts the test plot on view. The protocol is set first because DescribePlot reads it, and
// Close2Click later uses it to go back to Form1. Clearing the current run is what turns the CSV
// and handout items off in PictureChanged.
void TForm2::Test() {
    plotOnView.protocol = kTestPlot;
    ui_->view.ClearCurrent();
    // Draws on the pixel picture and the recorded drawing at once, so that what is copied and what
    // is printed show the same plot.
    plot::BothCanvases both(ui_->canvas, ui_->drawing);
    DrawTestPlot(both, ResultSeries.get());
    PictureChanged();
}

// A reference to the canvas's own image, which later drawing changes; a caller that wants to keep
// this state takes a copy.
const QImage& TForm2::Picture() const {
    return ui_->canvas.Image();
}

uint8_t TForm2::protocol() const {
    return plotOnView.protocol;
}

int32_t TForm2::Tag() const {
    return plotOnView.Tag;
}

const std::string& TForm2::SaveName() const {
    return plotOnView.SaveName;
}

// Draws on both canvases and then refreshes the whole window, so a long series of lines is cheaper
// drawn through one BothCanvases with a single PictureChanged, as Test does.
void TForm2::DrawLine(int x1, int y1, int x2, int y2, plot::Colour colour, int width) {
    plot::BothCanvases both(ui_->canvas, ui_->drawing);
    both.DrawLine(x1, y1, x2, y2, colour, width);
    PictureChanged();
}

void TForm2::DrawAxes(uint8_t protocol) {
    ui_->DrawAxes(protocol);
    PictureChanged();
}

std::vector<LabelledRun> TForm2::LabelledRuns() const {
    return ui_->view.LabelledRuns();
}

// Finds the part of the plot from its title to the time axis in screen coordinates. It scales the
// picture's height by the view's width, cuts off what is scrolled or clipped out of sight, and
// moves the rest to global coordinates. The result is empty when none of that part is visible.
QRect TForm2::PlotTitleToTimeAxis() const {
    const TImage* image = ui_->Image1;
    // At actual size the picture stands at the widget's corner, one pixel a pixel.
    const QRectF view =
        image->ActualSize() ? QRectF(0, 0, plot::kWidth, plot::kHeight) : image->ViewRect();
    // A view one and a half times as wide as the picture gives 1.5, so the height kept is 1.5 *
    // kPlotTitleToTimeAxis.
    const double scale = view.width() / plot::kWidth;
    // toAlignedRect rounds outwards to whole pixels, so no edge of the part is lost.
    const QRect kept =
        QRectF(view.topLeft(), QSizeF(view.width(), kPlotTitleToTimeAxis * scale)).toAlignedRect();
    const QRect shown = kept & image->visibleRegion().boundingRect();
    return QRect(image->mapToGlobal(shown.topLeft()), shown.size());
}

// Hands over the runs with two rectangles, the window's frame and the plot's visible part, both in
// screen coordinates.
void TForm2::EndpointsClick() {
    ShowEndpoints(LabelledRuns(), PlotOnScreen{frameGeometry(), PlotTitleToTimeAxis()});
}

// Has to follow each change to the runs, the plot or the view's settings; without it the
// endpoints, menu items and read-out would still tell of the plot before. A cursor move does not
// need it.
void TForm2::PictureChanged() {
    DescribePlot();
    RefreshEndpoints(LabelledRuns());
    // The test plot has no minutes to export and no run for a handout.
    ui_->exportCsv->setEnabled(CurrentRun() != nullptr);
    ui_->exportHandout->setEnabled(CurrentRun() != nullptr);
    UpdateReadOut();
    ui_->Image1->Changed();
}

// Puts the run into the view as a preview, then leaves actual size if need be. EndPreview does not
// go back to actual size, so the window stays fitted afterwards.
void TForm2::ShowPreview(TRun run) {
    ui_->view.ShowPreview(std::move(run));
    if (ActualSize()) {
        FitToWindowClick();  // a preview is drawn in the fitted view only
    }
    PictureChanged();
}

void TForm2::EndPreview() {
    ui_->view.EndPreview();
    PictureChanged();
}

const TRun* TForm2::PreviewRun() const {
    return ui_->view.Preview();
}

// Passes the dosing to the document without a refresh, unlike graph.
void TForm2::TakeDosing(const RunDosing& dosing) {
    ui_->TakeDosing(dosing);
}

const TRun* TForm2::CurrentRun() const {
    return ui_->view.Current();
}

const std::vector<HeldRun>& TForm2::HeldRuns() const {
    return ui_->view.Held();
}

int TForm2::Cursor() const {
    return ui_->view.Cursor();
}

QString TForm2::ReadOut() const {
    return ui_->readOutText;
}

void TForm2::MoveCursor(int minute) {
    if (ui_->view.PlaceCursor(minute)) {
        CursorMoved();
    }
}

// Leaves out the endpoints, the description and the menu items, none of which depend on the
// cursor, so that holding down an arrow key stays quick.
void TForm2::CursorMoved() {
    UpdateReadOut();
    ui_->Image1->update();  // the plot is kept; only the cursor is drawn again
}

// Fills the read-out from the view in one of three states. Without rows the panel is hidden; with
// rows but a negative minute the table stands and the hint tells how to place the cursor; from
// minute 0 on the hint is empty and the text becomes the table's description.
void TForm2::UpdateReadOut() {
    const DisplayView& view = ui_->view;
    ui_->readOutText = QString::fromStdString(view.ReadOut());
    const ReadOutTable values = view.ReadOutRows();
    ui_->readOutPanel->setVisible(!values.rows.empty());
    // How to place the cursor, until it is placed; the table keeps its place either way.
    ui_->readOutHint->setText(values.minute >= 0 ? QString() : ui_->readOutText);
    if (values.rows.empty()) {
        return;  // the test plot
    }
    QTableWidget* table = ui_->readOut;
    if (values.minute >= 0) {
        table->setAccessibleDescription(ui_->readOutText);
    }
    // The minute over the runs, and each column's name and unit.
    const int columns = static_cast<int>(values.columns.size()) + 1;
    // One column more than the values, for the run's name: three values make four columns, with
    // value 0 in column 1.
    table->setColumnCount(columns);
    QStringList headers{values.minute >= 0 ? QString("Minute %1").arg(values.minute)
                                           : QString("Run")};
    for (const ReadOutTable::Column& column : values.columns) {
        headers << QString::fromStdString(column.name + " (" + column.unit + ")");
    }
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(static_cast<int>(values.rows.size()));
    // Sets one cell, making its item the first time and using it again afterwards, since this runs
    // on each cursor move. The table owns an item once it is set.
    const auto cell = [table](int r, int c, const std::string& text, Qt::Alignment align) {
        QTableWidgetItem* item = table->item(r, c);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            // Enabled alone: the cell can be neither selected nor edited, yet is not greyed.
            item->setFlags(Qt::ItemIsEnabled);
            table->setItem(r, c, item);
        }
        item->setText(QString::fromStdString(text));
        item->setTextAlignment(align | Qt::AlignVCenter);
    };
    for (int r = 0; r < table->rowCount(); ++r) {
        const ReadOutTable::Row& row = values.rows[static_cast<std::size_t>(r)];
        cell(r, 0, row.run, Qt::AlignLeft);
        for (int c = 1; c < columns; ++c) {
            const auto at = static_cast<std::size_t>(c - 1);
            // A row with fewer values than columns gets blanks, which also wipe what an earlier,
            // longer row left in the reused cell.
            cell(r, c, at < row.cells.size() ? row.cells[at] : "", Qt::AlignRight);
        }
    }
    // Room for the longest value a column may show, so that the columns keep their widths
    // as the cursor moves.
    table->resizeColumnsToContents();
    // The width of a seven-character value with the style's margin on both sides and 8 pixels to
    // spare: digits 49 wide and a margin of 3 give 49 + 6 + 8 = 63.
    const int number = table->fontMetrics().horizontalAdvance("000.000") +
                       2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    for (int c = 1; c < columns; ++c) {
        // Widens but does not narrow: with 63 as the least width, a column of 40 becomes 63 and
        // one with a heading of 80 stays at 80.
        table->setColumnWidth(c, std::max(table->columnWidth(c), number));
    }
    table->resizeRowsToContents();
    // No wider than its columns.
    const int wide = table->horizontalHeader()->length() + 2 * table->frameWidth();
    table->setMaximumWidth(wide);
    // The smaller of the two keeps the minimum from passing the maximum just set. With characters
    // 7 wide the limit is 112, so a table of 300 may shrink to 112 and scroll, while one of 90
    // stays at 90.
    table->setMinimumWidth(std::min(wide, 16 * table->fontMetrics().averageCharWidth()));
    // Comes last because it adds up the row heights and column widths settled above.
    FitReadOutHeight();
}

// Adds the heading, the frame and each row's height, plus the scroll bar when the columns do not
// fit, and fixes the table at that height. Both UpdateReadOut and a resize of the panel lead here.
void TForm2::FitReadOutHeight() {
    // Every row in view, above the scroll bar when the window is too narrow for the columns.
    QTableWidget* table = ui_->readOut;
    const int frame = 2 * table->frameWidth();
    int high = table->horizontalHeader()->sizeHint().height() + frame;
    for (int r = 0; r < table->rowCount(); ++r) {
        high += table->rowHeight(r);
    }
    const QMargins margins = ui_->readOutPanel->layout()->contentsMargins();
    const int room = ui_->readOutPanel->width() - margins.left() - margins.right();
    // Columns of 500 with a frame of 2 need 502 pixels; in a room of 450 the bar appears and would
    // cover the last row without this extra height.
    if (table->horizontalHeader()->length() + frame > room) {
        high += table->horizontalScrollBar()->sizeHint().height();
    }
    // Setting the height can resize the panel and so bring eventFilter back here; an unchanged
    // height is not set again, which ends the round.
    if (table->height() != high || table->minimumHeight() != high) {
        table->setFixedHeight(high);
    }
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->readOutPanel && event->type() == QEvent::Resize) {
        FitReadOutHeight();
    }
    // The event is only watched: it goes on to the panel unless the base class says otherwise.
    return QMainWindow::eventFilter(watched, event);
}

void TForm2::Hold(TRun run) {
    ui_->view.Hold(std::move(run));
    PictureChanged();
}

void TForm2::HoldClick() {
    if (const TRun* current = CurrentRun()) {
        // Passes a copy, since the run also stays on view; without a run on view the command does
        // nothing.
        Hold(*current);
    }
}

void TForm2::ClearHeldClick() {
    ui_->view.ClearHeld();
    PictureChanged();
}

// Asks for a held run's letter and then for its name. The view judges both answers, and the first
// refusal is shown and ends the command with no refresh.
void TForm2::NameHeldClick() {
    DisplayView& view = ui_->view;
    std::string label;
    // Proposes the run held last. With none held the question is skipped, and the empty label goes
    // straight to the view's check.
    if (!view.Held().empty()) {
        label = platform().InputBox("Name a held run", "Which held run (A, B or C) :",
                                    std::string(1, view.Held().back().label));
    }
    std::optional<std::string> refused = view.HeldLabelRefused(label);
    if (!refused) {
        // HeldRunOf is dereferenced without a test of its own, so it must stay behind the check
        // that the label was not refused.
        const HeldRun& chosen = *view.HeldRunOf(label);
        const std::string name = platform().InputBox(
            "Name a held run",
            std::string("Name of held run ") + chosen.label + " (at most " +
                std::to_string(kHeldNameLength) + " characters; empty for its set and protocol) :",
            chosen.name);
        refused = view.NameHeldRun(label, name);
    }
    if (refused) {
        platform().ShowMessage(*refused);
        return;
    }
    PictureChanged();
}

// Replaces the held runs by the current run's protocol on each built-in set. The run on view
// itself stays where it is.
void TForm2::CompareClick() {
    const TRun* current = CurrentRun();
    if (current == nullptr) {
        return;
    }
    // The new runs are made before the held ones are cleared, while the pointer to the current run
    // still stands for an unchanged view.
    std::vector<TRun> runs =
        RunOnSets(*current, {std::begin(kBuiltInSets), std::end(kBuiltInSets)});
    ClearHeldClick();
    for (TRun& run : runs) {
        Hold(std::move(run));
    }
}

// Works as CompareClick does, but with the runs that carry this run's doses over to the other
// sets; here too the earlier held runs go.
void TForm2::GiveDosesClick() {
    const TRun* current = CurrentRun();
    if (current == nullptr) {
        return;
    }
    std::vector<TRun> runs = GiveDosesToOtherSets(*current);
    ClearHeldClick();
    for (TRun& run : runs) {
        Hold(std::move(run));
    }
}

void TForm2::DosesClick() {
    // A checkable action has already switched its mark when its click arrives, so isChecked gives
    // the new state.
    ui_->view.SetStrip(ui_->doses->isChecked());
    PictureChanged();
    // Stored last, from the preferences in force with the one field changed.
    Preferences chosen = ChosenPreferences();
    chosen.strip = ui_->doses->isChecked();
    ChangePreferences(chosen);
}

void TForm2::SafeColoursClick() {
    ui_->view.SetSafeColours(ui_->safeColours->isChecked());
    PictureChanged();
    Preferences chosen = ChosenPreferences();
    chosen.safeColours = ui_->safeColours->isChecked();
    ChangePreferences(chosen);
}

// Brings the menu marks and the view to the given preferences without storing them again.
// SetConcentrationAxis goes last because its PictureChanged draws the strip and colour settings
// made before it.
void TForm2::ShowPreferences(const Preferences& preferences) {
    ui_->doses->setChecked(preferences.strip);
    ui_->view.SetStrip(preferences.strip);
    ui_->safeColours->setChecked(preferences.safeColours);
    ui_->view.SetSafeColours(preferences.safeColours);
    SetConcentrationAxis(preferences.axis);
}

// Ticks the item that matches and unticks the others, so the menu agrees with the view when the
// choice did not come from the menu. It refreshes the window but leaves the stored preferences
// alone.
void TForm2::SetConcentrationAxis(AxisChoice choice) {
    for (const auto& [action, itsChoice] : ui_->axisChoices) {
        action->setChecked(itsChoice == choice);
    }
    ui_->view.SetAxisChoice(choice);
    PictureChanged();
}

AxisChoice TForm2::ConcentrationAxisChoice() const {
    return ui_->view.GetAxisChoice();
}

void TForm2::DescribePlot() {
    ui_->Image1->setAccessibleName(QString::fromStdString(PlotDescription(plotOnView)));
}

QString TForm2::DocumentName() const {
    return ui_->DocumentName();
}

std::string TForm2::PdfName() const {
    // The leading :: picks the free function; without it the name would mean this member, which
    // takes no argument. The same holds for the two names below.
    return ::PdfName(plotOnView);
}

std::string TForm2::ImageName() const {
    return ::ImageName(plotOnView);
}

std::string TForm2::HandoutName() const {
    return ::HandoutName(plotOnView);
}

QSize TForm2::ViewImageSize() const {
    // ViewRect is in Qt's logical pixels, so the screen's ratio turns it into device pixels: 900
    // by 600 at a ratio of 1.5 gives 1350 by 900.
    const QSizeF area = ui_->Image1->ViewRect().size() * ui_->Image1->devicePixelRatioF();
    return ::ViewImageSize(area, ui_->ViewHeight());
}

const plot::Recording& TForm2::Drawing() const {
    return ui_->drawing;
}

bool TForm2::ActualSize() const {
    return ui_->Image1->ActualSize();
}

void TForm2::OpenLessonClick() {
    const FileChoice choice = platform().OpenFileDialog({kLessonFilter, "Open lesson", ""});
    if (choice.ok) {
        OpenLesson(choice.name);
    }
}

void TForm2::SaveLessonClick() {
    // Taken before the file is asked for, so the lesson holds the view as it was at the click.
    const Lesson lesson = LessonOfView(MainSetOfModelState(), ui_->view,
                                       ui_->fitToWindow->isChecked(), CurrentZoom().Percent());
    if (const std::optional<std::string> name =
            AskFileToWrite({kLessonFilter, "Save lesson", "lesson.tenavex"}, "tenavex")) {
        SaveLessonFile(*name, lesson);
    }
}

// Reads the file and makes its runs before touching the window, so a refused lesson leaves the
// plot, the set and the view as they were. Then it starts the current run, loads the lesson's set,
// and puts the runs and settings on view. Returns false after telling the user why it was refused.
bool TForm2::OpenLesson(const std::string& name) {
    const LessonRead read = ReadLessonFile(name);
    // Holds the reading error at first and, once a lesson was read, the error of making its runs.
    // An empty text is what lets the lesson be used below, so a failed read has to give a text.
    std::string refused = read.error;
    LessonRuns runs;
    if (read.lesson) {
        runs = MakeLessonRuns(*read.lesson);
        refused = runs.error;
    }
    if (!refused.empty()) {
        platform().ShowMessage("Cannot open the lesson " + name + ": " + refused + ".");
        return false;
    }
    const Lesson& lesson = *read.lesson;
    // The run on view is handed over as the main screen hands over a run, so that it is the
    // plot on view with its results, which Save As writes.
    if (lesson.current) {
        const std::optional<RunRequest> request = StartingRequest(*lesson.current);
        LoadRequestedSet(*request);
        // Needs the request's own set loaded, which the line before does.
        StartRequestedProtocol(*request);
    }
    // Loaded after the run has started, because the lesson's main set may differ from the run's
    // and this load would otherwise be replaced.
    LoadRequestedSet(lesson.set);
    // Follows the current run's request; a lesson without a current run gives 0.
    logscale = lesson.current && lesson.current->request.logscale ? 1 : 0;
    inf_rate = 0;
    // The main screen shows the set and the scale from shared state, so it is told after both have
    // been changed.
    if (Screen1Form != nullptr) {
        Screen1Form->ShowDataSet();
        Screen1Form->ShowLogScale();
    }
    const LessonView& chosen = lesson.view;
    // Follows the start of the protocol, so that the lesson's view has the last word over what the
    // start put on view.
    ShowLessonOnView(runs, chosen, ui_->view);
    // The menu shows what the view now holds.
    ui_->doses->setChecked(chosen.strip);
    ui_->safeColours->setChecked(chosen.safeColours);
    // Also ticks the axis item and refreshes the window. The strip, colours and axis of a lesson
    // do not go through ChangePreferences here, unlike the same choices made in the menu.
    SetConcentrationAxis(AxisOfLesson(chosen.axis));
    SetZoom(Zoom::OfPercent(chosen.zoomPercent));
    if (chosen.fitToWindow) {
        FitToWindowClick();
    } else {
        ActualSizeClick();
    }
    // Comes after the lesson's runs are in the view, since the cursor reads its values from them.
    MoveCursor(chosen.cursor);
    PictureChanged();
    // A lesson with held runs alone is loaded without bringing the window forward.
    if (lesson.current) {
        ShowDisplay();
    }
    return true;
}

// Lets the scroll area stretch the plot widget to the room it has. The menu item is ticked here
// because ShowPreview and OpenLesson call this without a click.
void TForm2::FitToWindowClick() {
    ui_->fitToWindow->setChecked(true);
    ui_->scroller->setWidgetResizable(true);
    ui_->Image1->SetActualSize(false);
}

void TForm2::ActualSizeClick() {
    ui_->actualSize->setChecked(true);
    // The scroll area now leaves the widget at its own size and scrolls when the window is
    // smaller.
    ui_->scroller->setWidgetResizable(false);
    ui_->Image1->SetActualSize(true);
}

void TForm2::SaveAs1Click() {
    // The picture is fetched when the sequence calls back with a name, not when the command is
    // chosen.
    SaveAsSequence([this](const std::string& name) { SavePictureFile(Picture(), name); });
}

void TForm2::Print1Click() {
    if (PrintDlg1 != nullptr) {
        // OK prints the plot on view then: a run may replace it while the dialog is open.
        PrintDlg1->Open([this] {
            // The run handed over, on the concentration axis chosen.
            DisplayView printed = ui_->view;
            // Ended on a copy of the view, so the print has no preview in it while the window goes
            // on showing one.
            printed.EndPreview();
            return PrintJob{printed.PlotDrawing(ui_->drawing), DocumentName(),
                            ui_->view.SafeColours()};
        });
    }
}

// Copies the canvas picture, without held runs or the chosen axis; CopyViewClick is the one that
// copies the plot as shown.
void TForm2::Copy1Click() {
    QGuiApplication::clipboard()->setImage(Picture());
    platform().ShowMessage("Graphic saved to clipboard.");
}

void TForm2::CopyViewClick() {
    QGuiApplication::clipboard()->setImage(ui_->ViewImage(ViewImageSize()));
}

namespace {

// The name an export writes to: asked with the save dialog, the extension added and a
// replacement agreed to; empty when the user gave up.
std::string ExportName(const char* filter, const char* title, const std::string& proposed,
                       const char* extension) {
    // Turns giving up into an empty name, which the callers test before they write.
    return AskFileToWrite({filter, title, proposed}, extension).value_or(std::string());
}

}  // namespace

void TForm2::ExportPdf1Click() {
    const std::string name = ExportName(kPdfFilter, "Export PDF", PdfName(), "pdf");
    if (!name.empty()) {
        WritePlotPdf(name);
    }
}

void TForm2::ExportImage1Click() {
    const std::string name = ExportName(kImageFilter, "Export image", ImageName(), "png");
    if (!name.empty()) {
        WriteViewImage(name);
    }
}

std::string TForm2::CsvText() const {
    return ui_->CsvText();
}

QByteArray TForm2::HandoutBytes() const {
    return ui_->HandoutBytes();
}

void TForm2::WriteCsv(const std::string& name) const {
    SaveFileSafely(name, CsvText());
}

void TForm2::WriteHandout(const std::string& name) const {
    const QByteArray bytes = HandoutBytes();
    // The length is passed along because PDF bytes may hold zeros, at which a plain C string would
    // end. The bytes have their own variable so that they outlive the view of them.
    SaveFileSafely(name, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QByteArray TForm2::PlotPdfBytes() const {
    return ui_->PlotPdfBytes();
}

namespace {

// Saves bytes with their exact length, zeros included; the PDF and the picture exports both end
// here.
void SaveBytes(const std::string& name, const QByteArray& bytes) {
    SaveFileSafely(name, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace

void TForm2::WritePlotPdf(const std::string& name) const {
    SaveBytes(name, PlotPdfBytes());
}

void TForm2::WriteViewImage(const std::string& name) const {
    SaveBytes(name, ui_->ViewImageFile(name, ViewImageSize()));
}

void TForm2::ExportCsv1Click() {
    // The menu item is off without a run, but the method tests it again for a call that does not
    // come through the menu.
    if (CurrentRun() == nullptr) {
        return;
    }
    const std::string name =
        ExportName(kCsvFilter, "Export CSV", ExportStem(plotOnView) + ".csv", "csv");
    if (!name.empty()) {
        WriteCsv(name);
    }
}

void TForm2::ExportHandout1Click() {
    if (CurrentRun() == nullptr) {
        return;
    }
    const std::string name = ExportName(kPdfFilter, "Export handout (PDF)", HandoutName(), "pdf");
    if (!name.empty()) {
        WriteHandout(name);
    }
}

void TForm2::Help1Click() {
    platform().ShowHelp(kHelpFile, "save");
}

void TForm2::WarnClick() {
    ShowWarningDialog();
}

// Hides the window, lets go of the rates handed over with the plot and brings back the screen it
// came from. The button, the menu, Escape and closeEvent share it, so what has to happen on
// closing belongs here.
void TForm2::Close2Click() {
    hide();
    // The protocol decides both steps below: whether the rates go, and which screen comes to the
    // front.
    const uint8_t onView = plotOnView.protocol;
    if (HandsOverRates(onView)) {
        RateSeries.reset();  // handed over with the plot, it goes when the plot is closed
    }
    // Back to the screen the plot came from.
    if (onView == kTestPlot) {
        BringToFront(Form1);
    } else {
        BringToFront(Screen1Form);
    }
}

void TForm2::closeEvent(QCloseEvent* event) {
    event->accept();
    // Close2Click hides the window, so a close event that reaches a hidden window is accepted
    // without releasing the rates or raising a screen a second time.
    if (isVisible()) {
        Close2Click();
    }
}
