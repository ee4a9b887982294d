#include "display/ui/DisplayWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <algorithm>
#include <filesystem>

#include "display/Plot.h"
#include "display/PlotOnView.h"
#include "display/SaveAs.h"
#include "display/ui/PictureFile.h"
#include "display/ui/PlotCanvas.h"
#include "display/ui/PlotPdf.h"
#include "display/ui/PrintOptionsDialog.h"
#include "display/ui/VectorCanvas.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "platform/Platform.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "protocols/ResultSet.h"

TForm2* Form2 = nullptr;

namespace {

// The plot as the window shows it. Fitted (the default) it fills the widget, keeping the
// picture's 3:2 shape, drawn as vectors at the screen's resolution from the calls that made
// the picture; at actual size it shows the picture's own pixels 1:1.
class TImage : public QWidget {
  public:
    TImage(const TPlotCanvas& canvas, const plot::Recording& drawing, QWidget* parent)
        : QWidget(parent), canvas_(canvas), drawing_(drawing) {
        setObjectName("Image1");
        SetActualSize(false);
    }
    void SetActualSize(bool actual) {
        actual_ = actual;
        if (actual) {
            setFixedSize(canvas_.Image().size());
        } else {
            setMinimumSize(plot::kWidth / 4, plot::kHeight / 4);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        }
        updateGeometry();
        update();
    }
    bool ActualSize() const { return actual_; }
    // Where the fitted plot lies in the widget: the largest 3:2 rectangle, centred.
    QRectF PlotRect() const {
        const double scale =
            std::min(width() / double(plot::kWidth), height() / double(plot::kHeight));
        const QSizeF size(plot::kWidth * scale, plot::kHeight * scale);
        return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    }
    QSize sizeHint() const override { return QSize(plot::kWidth, plot::kHeight); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (actual_) {
            painter.drawImage(0, 0, canvas_.Image());
            return;
        }
        // Around the plot the window's own colour; the plot itself is white, like paper.
        painter.fillRect(rect(), palette().window());
        DrawVectors(painter, PlotRect(), drawing_);
    }

  private:
    const TPlotCanvas& canvas_;
    const plot::Recording& drawing_;
    bool actual_ = false;
};

// The column of buttons beside the plot.
constexpr int kButtonLeft = 8;
constexpr int kButtonWidth = 121;
constexpr int kButtonHeight = 33;
constexpr int kColumnWidth = kButtonLeft + kButtonWidth + 8;

constexpr const char* kSaveHint = "Save image and data";
constexpr const char* kCopyHint = "Copy image to clipboard";
constexpr const char* kHelpHint = "Show help on saving files";
constexpr const char* kWarnHint = "Show warning data";
constexpr const char* kCloseHint = "Exit this window";
constexpr const char* kPdfHint = "Write the plot to a PDF file";

}  // namespace

struct TForm2::Controls {
    TPlotCanvas canvas;       // the exact picture: files, clipboard, actual size
    plot::Recording drawing;  // the calls that drew it, for every other size
    QScrollArea* scroller = nullptr;
    QWidget* column = nullptr;
    TImage* Image1 = nullptr;
    QPushButton* SaveAsButton = nullptr;
    QPushButton* Printbutton = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* WarnButton = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QAction* fitToWindow = nullptr;
    QAction* actualSize = nullptr;
};

TForm2::TForm2(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Controls>()) {
    setObjectName("Form2");
    setWindowTitle("Display");

    // The plot beside the column of buttons; the plot scrolls at actual size when the window
    // is smaller than the picture.
    auto* client = new QWidget(this);
    auto* row = new QHBoxLayout(client);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    ui_->scroller = new QScrollArea(client);
    ui_->scroller->setObjectName("PlotArea");
    ui_->scroller->setFrameShape(QFrame::NoFrame);
    ui_->scroller->setAlignment(Qt::AlignCenter);
    ui_->column = new QWidget(client);
    ui_->column->setObjectName("ButtonColumn");
    ui_->column->setFixedWidth(kColumnWidth);
    ui_->column->setMinimumHeight(264);
    row->addWidget(ui_->scroller, 1);
    row->addWidget(ui_->column, 0);
    setCentralWidget(client);

    ui_->canvas.NewPicture(plot::kWidth, plot::kHeight);
    ui_->Image1 = new TImage(ui_->canvas, ui_->drawing, nullptr);
    ui_->scroller->setWidget(ui_->Image1);
    ui_->scroller->setWidgetResizable(true);
    DescribePlot();

    const auto button = [this](const char* name, const QIcon& icon, const QString& caption, int top,
                               const char* hint, void (TForm2::*handler)()) {
        QPushButton* b = NewButton(caption, {kButtonLeft, top, kButtonWidth, kButtonHeight},
                                   ui_->column, name, hint);
        b->setIcon(icon);
        b->setStatusTip(hint);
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
    // Alt+S, Alt+P and Alt+O belong to the buttons alone (Alt+C is the menu bar's Copy).
    ui_->SaveAsButton->setShortcut(QKeySequence::mnemonic("&Save As"));
    ui_->Printbutton->setShortcut(QKeySequence::mnemonic("&Print"));
    ui_->BitBtn2->setShortcut(QKeySequence::mnemonic("Cl&ose"));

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
    File1->setToolTipsVisible(true);
    item(File1, "Saveas1", "&Save as", kSaveHint, &TForm2::SaveAs1Click);
    item(File1, "ExportPdf1", "Export P&DF...", kPdfHint, &TForm2::ExportPdf1Click)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    separator(File1, "Print1");
    item(File1, "Close1", "&Print", "Print image", &TForm2::Print1Click);
    separator(File1, "N1");
    item(File1, "Close2", "&Close", kCloseHint, &TForm2::Close2Click);
    QMenu* View1 = MainMenu1->addMenu("&View");
    View1->setObjectName("View1menu");
    View1->menuAction()->setObjectName("View1");
    View1->menuAction()->setToolTip("Size of the plot");
    View1->menuAction()->setStatusTip("Size of the plot");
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
    item(MainMenu1, "Copy1", "&Copy", kCopyHint, &TForm2::Copy1Click);
    item(MainMenu1, "Help1", "&Help", kHelpHint, &TForm2::Help1Click);
    item(MainMenu1, "Warn", "&WARNING !!", kWarnHint, &TForm2::WarnClick);

    statusBar()->setObjectName("hints");  // menu and button hints show here while pointed at

    // Escape closes the window as its Close button does.
    auto* escape = new QAction(this);
    escape->setObjectName("Escape");
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    addAction(escape);
    ConnectGuarded(escape, [this] { Close2Click(); });

    // Without a window manager to maximise it, the window takes the size of its contents: the
    // picture at actual size beside the buttons.
    resize(plot::kWidth + kColumnWidth,
           plot::kHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

TForm2::~TForm2() {
    if (Form2 == this) {
        Form2 = nullptr;
    }
}

void TForm2::Init() {
    plotOnView.SaveName.clear();
    ui_->canvas.NewPicture(plot::kWidth, plot::kHeight);
    ui_->drawing.Clear();
    plotOnView.Tag = dataset;
    if (FamilyOf(plotOnView.Tag) == DataSetFamily::Custom) {
        logscale = 0;  // the Custom set has no train-of-four scale; the main screen keeps its
                       // scale buttons as they are
    }
    PictureChanged();
}

void TForm2::graph(uint8_t protocol, std::unique_ptr<TResultTable> table) {
    plotOnView.protocol = protocol;
    DrawAxes(protocol);
    if (table) {
        const PlotSettings settings{plotOnView.Tag, logscale != 0, effect_on != 0};
        plot::BothCanvases both(ui_->canvas, ui_->drawing);
        DrawPlotCurves(both, *table, settings);
    }
    // The table is the window's now, and is released once drawn: every later size is drawn
    // again from the calls it made.
    table.reset();
    PictureChanged();
}

void TForm2::ShowDisplay() {
    showMaximized();
    raise();
    activateWindow();
}

void TForm2::Test() {
    plotOnView.protocol = kTestPlot;
    plot::BothCanvases both(ui_->canvas, ui_->drawing);
    DrawTestPlot(both, ResultSeries.get());
    PictureChanged();
}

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

void TForm2::DrawLine(int x1, int y1, int x2, int y2, plot::Colour colour, int width) {
    plot::BothCanvases both(ui_->canvas, ui_->drawing);
    both.DrawLine(x1, y1, x2, y2, colour, width);
    PictureChanged();
}

void TForm2::DrawAxes(uint8_t protocol) {
    const PlotSettings settings{plotOnView.Tag, logscale != 0, effect_on != 0};
    plot::BothCanvases both(ui_->canvas, ui_->drawing);
    DrawPlotAxes(both, protocol, settings);
    PictureChanged();
}

void TForm2::PictureChanged() {
    DescribePlot();
    ui_->Image1->update();
}

void TForm2::DescribePlot() {
    QString description;
    if (plotOnView.protocol == kTestPlot) {
        description = "Plot of e^x ( green ) and e^(-x)( red )";
    } else {
        description = "Plot of Atracurium concentration ( mg / l ) versus time ( min )";
        for (const char* line : {DataSetLine(plotOnView.Tag), ProtocolLine(plotOnView.protocol)}) {
            if (line != nullptr) {
                description += QStringLiteral(". ") + line;
            }
        }
    }
    ui_->Image1->setAccessibleName(description);
}

QString TForm2::DocumentName() const {
    if (plotOnView.protocol == kTestPlot) {
        return "Tenavex - test plot";
    }
    QString name = "Tenavex";
    for (const char* part : {DataSetName(plotOnView.Tag), ProtocolLine(plotOnView.protocol)}) {
        if (part != nullptr) {
            name += QStringLiteral(" - ") + part;
        }
    }
    return name;
}

std::string TForm2::PdfName() const {
    if (plotOnView.protocol == kTestPlot) {
        return "test-plot.pdf";
    }
    const char* set = DataSetWord(plotOnView.Tag);
    const char* protocol = ProtocolWord(plotOnView.protocol);
    return std::string(set != nullptr ? set : "plot") + "-" +
           (protocol != nullptr ? protocol : "plot") + ".pdf";
}

const plot::Recording& TForm2::Drawing() const {
    return ui_->drawing;
}

bool TForm2::ActualSize() const {
    return ui_->Image1->ActualSize();
}

void TForm2::FitToWindowClick() {
    ui_->fitToWindow->setChecked(true);
    ui_->scroller->setWidgetResizable(true);
    ui_->Image1->SetActualSize(false);
}

void TForm2::ActualSizeClick() {
    ui_->actualSize->setChecked(true);
    ui_->scroller->setWidgetResizable(false);
    ui_->Image1->SetActualSize(true);
}

void TForm2::SaveAs1Click() {
    SaveAsSequence([this](const std::string& name) { SavePictureFile(Picture(), name); });
}

void TForm2::Print1Click() {
    if (PrintDlg1 != nullptr) {
        // OK prints the plot on view then: a run may replace it while the dialog is open.
        PrintDlg1->Open([this] { return PrintJob{ui_->drawing, DocumentName()}; });
    }
}

void TForm2::Copy1Click() {
    QGuiApplication::clipboard()->setImage(Picture());
    platform().ShowMessage("Graphic saved to clipboard.");
}

void TForm2::ExportPdf1Click() {
    const FileChoice choice = platform().SaveFileDialog(
        {"PDF files (*.pdf)|*.pdf|All files|*.*", "Export PDF", PdfName()});
    if (!choice.ok || choice.name.empty()) {
        return;
    }
    const std::string name = WithPdfExtension(choice.name);
    std::error_code ignored;
    if (std::filesystem::exists(name, ignored) &&
        !platform().Confirm(name + " already exists.\nDo you want to replace it?")) {
        return;
    }
    SavePlotPdf(ui_->drawing, DocumentName(), name);
}

void TForm2::Help1Click() {
    platform().ShowHelp(kHelpFile, "save");
}

void TForm2::WarnClick() {
    if (showWarning) {
        showWarning();
    }
}

void TForm2::Close2Click() {
    hide();
    const uint8_t onView = plotOnView.protocol;
    if (onView == kCustomProtocol || onView == kConstantConcentration) {
        RateSeries.reset();  // handed over with the plot, it goes when the plot is closed
    }
    const auto& next = onView == kTestPlot ? showTestScreen : showMainScreen;
    if (next) {
        next();
    }
}

void TForm2::closeEvent(QCloseEvent* event) {
    event->accept();
    if (isVisible()) {
        Close2Click();
    }
}
