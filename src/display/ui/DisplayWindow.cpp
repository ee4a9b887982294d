#include "display/ui/DisplayWindow.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>

#include "display/Plot.h"
#include "display/PlotOnView.h"
#include "display/SaveAs.h"
#include "display/ui/PictureFile.h"
#include "display/ui/PlotCanvas.h"
#include "display/ui/PrintOptionsDialog.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "platform/Platform.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "protocols/ResultSet.h"

TForm2* Form2 = nullptr;

namespace {

// The image control: shows the picture at its top-left corner and takes the picture's size.
class TImage : public QWidget {
  public:
    TImage(const TPlotCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
        setObjectName("Image1");
    }
    void PictureChanged() {
        setFixedSize(canvas_.Image().size());
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, canvas_.Image());
    }

  private:
    const TPlotCanvas& canvas_;
};

// The column of buttons beside the picture. It stands just right of the 600-pixel picture, so
// that no button covers the train-of-four scale's texts.
constexpr int kButtonLeft = plot::kWidth + 8;
constexpr int kButtonWidth = 121;
constexpr int kButtonHeight = 33;

constexpr const char* kSaveHint = "Save image and data";
constexpr const char* kCopyHint = "Copy image to clipboard";
constexpr const char* kHelpHint = "Show help on saving files";
constexpr const char* kWarnHint = "Show warning data";
constexpr const char* kCloseHint = "Exit this window";

}  // namespace

struct TForm2::Controls {
    TPlotCanvas canvas;
    QScrollArea* scroller = nullptr;
    QWidget* content = nullptr;
    TImage* Image1 = nullptr;
    QPushButton* SaveAsButton = nullptr;
    QPushButton* Printbutton = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* WarnButton = nullptr;
    QPushButton* BitBtn2 = nullptr;
};

TForm2::TForm2(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Controls>()) {
    setObjectName("Form2");
    setWindowTitle("Display");

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // The picture and the buttons lie on one panel, which scrolls when the window is smaller.
    ui_->scroller = new QScrollArea(this);
    ui_->scroller->setFrameShape(QFrame::NoFrame);
    ui_->scroller->setPalette(white);
    ui_->scroller->setBackgroundRole(QPalette::Window);
    ui_->content = new QWidget;
    ui_->content->setPalette(white);
    ui_->content->setAutoFillBackground(true);
    ui_->content->setFixedSize(kButtonLeft + kButtonWidth + 8, plot::kHeight);
    ui_->scroller->setWidget(ui_->content);
    setCentralWidget(ui_->scroller);

    ui_->canvas.NewPicture(plot::kWidth, plot::kHeight);
    ui_->Image1 = new TImage(ui_->canvas, ui_->content);
    ui_->Image1->move(0, 0);
    ui_->Image1->PictureChanged();

    const auto button = [this](const char* name, const QIcon& icon, const QString& caption, int top,
                               const char* hint, void (TForm2::*handler)()) {
        QPushButton* b = NewButton(caption, {kButtonLeft, top, kButtonWidth, kButtonHeight},
                                   ui_->content, name, hint);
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
    ui_->BitBtn2 = button("BitBtn2", look->standardIcon(QStyle::SP_DialogCloseButton), "&Close",
                          224, kCloseHint, &TForm2::Close2Click);
    // Alt+S and Alt+P belong to the buttons alone.
    ui_->SaveAsButton->setShortcut(QKeySequence::mnemonic("&Save As"));
    ui_->Printbutton->setShortcut(QKeySequence::mnemonic("&Print"));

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
    separator(File1, "Print1");
    item(File1, "Close1", "&Print", "Print image", &TForm2::Print1Click);
    separator(File1, "N1");
    item(File1, "Close2", "&Close", kCloseHint, &TForm2::Close2Click);
    item(MainMenu1, "Copy1", "&Copy", kCopyHint, &TForm2::Copy1Click);
    item(MainMenu1, "Help1", "&Help", kHelpHint, &TForm2::Help1Click);
    item(MainMenu1, "Warn", "&WARNING !!", kWarnHint, &TForm2::WarnClick);

    statusBar()->setObjectName("hints");  // menu and button hints show here while pointed at
}

TForm2::~TForm2() {
    if (Form2 == this) {
        Form2 = nullptr;
    }
}

void TForm2::Init() {
    plotOnView.SaveName.clear();
    ui_->canvas.NewPicture(plot::kWidth, plot::kHeight);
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
        DrawPlotCurves(ui_->canvas, *table, settings);
    }
    table.reset();  // the table is the window's now, and is released once drawn
    PictureChanged();
}

void TForm2::ShowDisplay() {
    showMaximized();
    raise();
    activateWindow();
}

void TForm2::Test() {
    plotOnView.protocol = kTestPlot;
    DrawTestPlot(ui_->canvas, ResultSeries.get());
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

void TForm2::DrawLine(int x1, int y1, int x2, int y2, QRgb colour, int width) {
    ui_->canvas.DrawLine(x1, y1, x2, y2, colour, width);
    PictureChanged();
}

void TForm2::DrawAxes(uint8_t protocol) {
    const PlotSettings settings{plotOnView.Tag, logscale != 0, effect_on != 0};
    DrawPlotAxes(ui_->canvas, protocol, settings);
    PictureChanged();
}

void TForm2::PictureChanged() {
    ui_->Image1->PictureChanged();
}

void TForm2::SaveAs1Click() {
    SaveAsSequence([this](const std::string& name) { SavePictureFile(Picture(), name); });
}

void TForm2::Print1Click() {
    if (PrintDlg1 != nullptr) {
        // OK prints the plot on view then: a run may replace it while the dialog is open.
        PrintDlg1->Open([this] { return Picture(); });
    }
}

void TForm2::Copy1Click() {
    QGuiApplication::clipboard()->setImage(Picture());
    platform().ShowMessage("Graphic saved to clipboard.");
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
