// The Display window: the hand-over of a run, Init and the test plot, where Close leads and
// what it releases, the controls, and the commands that leave the window (Save As, Print,
// Copy, Help, Warning).
#include "display/ui/DisplayWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainScreen.h"
#include "app/Warning.h"
#include "display/DisplayView.h"
#include "display/Layers.h"
#include "display/Lesson.h"
#include "display/Plot.h"
#include "display/SafeColours.h"
#include "display/render/PlotCanvas.h"
#include "display/render/VectorCanvas.h"
#include "display/ui/EndpointsWindow.h"
#include "display/ui/PlotWidget.h"
#include "display/ui/PrintOptionsDialog.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/TrainOfFour.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/Modal.h"
#include "platform/qt/Printer.h"
#include "platform/qt/ZoomFollow.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Intermittent.h"
#include "protocols/PlotOnView.h"
#include "protocols/ResultSet.h"
#include "protocols/TargetBlock.h"
#include "support/OtherScreen.h"
#include "support/TestSupport.h"
#include "tenavex/Version.h"
#include "verify/ui/IntegrationTestScreen.h"

namespace {

using plot::kBlue;
using plot::kWhite;

QRgb Pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xff000000u;
}

bool IsBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (Pixel(image, x, y) != kWhite) {
                return false;
            }
        }
    }
    return true;
}

// The windows the Display window leads to, by the names the tests give them, in the order
// they were shown; cleared, the windows are hidden again so that the next showing counts.
class ShownWindows : public QObject {
  public:
    // Installs the windows and the modal hook; the program's state is reset before each test.
    void Install() {
        Screen1Form = &mainScreen;
        Form1 = &testScreen;
        BtnBottomDlg = &warning;
        mainScreen.installEventFilter(this);
        testScreen.installEventFilter(this);
        SetModalHook([this](QDialog& dialog) {
            if (&dialog == &warning) {
                names.push_back("warning");
            }
            return 0;
        });
    }
    ~ShownWindows() override {
        SetModalHook({});
        Screen1Form = nullptr;
        Form1 = nullptr;
        BtnBottomDlg = nullptr;
    }
    void clear() {
        names.clear();
        mainScreen.hide();
        testScreen.hide();
    }
    bool operator==(const std::vector<std::string>& other) const { return names == other; }
    friend std::ostream& operator<<(std::ostream& out, const ShownWindows& shown) {
        for (const std::string& name : shown.names) {
            out << name << ' ';
        }
        return out;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            names.push_back(watched == &mainScreen ? "main" : "test");
        }
        return false;
    }

  private:
    TScreen1Form mainScreen;
    TForm1 testScreen;
    TBtnBottomDlg warning;
    std::vector<std::string> names;
};

// The Display window installed as the display runs hand their results to.
class DisplayWindowTest : public ProgramStateTest {
  protected:
    void SetUp() override {
        ProgramStateTest::SetUp();
        SetResultDisplay(&form);
        shown.Install();
    }
    void TearDown() override {
        form.hide();
        ProgramStateTest::TearDown();
    }

    template <typename T>
    T* Child(const char* name) {
        T* found = form.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    TForm2 form;
    ShownWindows shown;
};

TEST_F(DisplayWindowTest, RunIsHandedToTheWindow) {
    RunPreset(kSingleDosePreset);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.protocol(), kSingleDose);
    EXPECT_EQ(form.Tag(), kDefaultHull);
    EXPECT_EQ(form.SaveName(), "");
    const QImage& picture = form.Picture();
    ASSERT_EQ(picture.size(), QSize(600, 400));
    // The picture is the plot of the run's table: the same run handed to a recording display
    // and drawn directly gives the same pixels.
    SetResultDisplay(&display);
    RunPreset(kSingleDosePreset);
    ASSERT_EQ(display.handed.size(), 1u);
    TPlotCanvas direct;
    direct.NewPicture(600, 400);
    DrawPlotAxes(direct, kSingleDose, {kDefaultHull, false, false});
    DrawPlotCurves(direct, *display.handed[0].table, {kDefaultHull, false, false});
    EXPECT_EQ(picture, direct.Image());
    EXPECT_EQ(Pixel(picture, 74, 198), kBlue);  // about 2.18 mg/l at minute 10
    // At actual size the picture on screen is the picture drawn, pixel for pixel.
    Child<QAction>("ActualSize")->trigger();
    EXPECT_TRUE(form.ActualSize());
    auto* image = Child<QWidget>("Image1");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(600, 400));
    EXPECT_EQ(image->grab().toImage().convertToFormat(QImage::Format_RGB32),
              picture.convertToFormat(QImage::Format_RGB32));
}

TEST_F(DisplayWindowTest, InitStartsABlankPlotOfTheCurrentDataSet) {
    plotOnView.SaveName = "RUN";
    form.Init();
    form.DrawLine(0, 0, 10, 10, plot::kRed, 2);
    LoadDataSet(kMarathe);
    logscale = 1;
    form.Init();
    EXPECT_EQ(form.SaveName(), "");
    EXPECT_EQ(form.Tag(), kMarathe);
    EXPECT_EQ(logscale, 1);
    EXPECT_TRUE(IsBlank(form.Picture()));
    EXPECT_EQ(form.Picture().size(), QSize(600, 400));

    // The Custom set has no train-of-four scale: Init switches the logarithmic one off.
    dataset = kCustom;
    form.Init();
    EXPECT_EQ(form.Tag(), kCustom);
    EXPECT_EQ(logscale, 0);
}

TEST_F(DisplayWindowTest, PlotKeepsItsDataSetWhenTheMainScreenChangesIt) {
    LoadDataSet(kAlternateHull);
    RunPreset(kInfusionPresets[1]);
    const QImage before = form.Picture();
    LoadDataSet(kDefaultHull);
    EXPECT_EQ(form.Tag(), kAlternateHull);
    EXPECT_EQ(form.protocol(), kBolus03Infusion);
    EXPECT_EQ(TrainOfFour(0.5), TrainOfFour(0.5, kAlternateHull));
    EXPECT_EQ(form.Picture(), before);
}

TEST_F(DisplayWindowTest, TestPlotOfTheIntegrationTest) {
    TResultSeries& series = NewResultSeries();
    for (int i = 0; i <= 100; ++i) {
        series.plasma[i] = std::exp(-i / 100.0);
        series.deep[i] = std::exp(i / 100.0);
    }
    series.last_index = 100;
    form.Init();
    form.Test();
    EXPECT_EQ(form.protocol(), kTestPlot);
    const QImage& picture = form.Picture();
    EXPECT_EQ(Pixel(picture, 439, 231), plot::kRed);   // e^(-1) at x = 1
    EXPECT_EQ(Pixel(picture, 439, 43), plot::kGreen);  // e^1 at x = 1
    EXPECT_EQ(Pixel(picture, 200, 164), kWhite);       // no reference levels
}

TEST_F(DisplayWindowTest, CloseLeadsBackToWhereThePlotCameFrom) {
    struct Case {
        uint8_t protocol;
        const char* next;
        bool releasesRates;
    };
    const Case cases[] = {{kSingleDose, "main", false},
                          {kTwoDoses, "main", false},
                          {kMultipleDoses, "main", false},
                          {kBolus02Infusion, "main", false},
                          {kBolus06Infusion, "main", false},
                          {kCustomProtocol, "main", true},
                          {kConstantConcentration, "main", true},
                          {kTargetBlock, "main", true},
                          {kGivenDoses, "main", true},
                          {kTestPlot, "test", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.protocol));
        shown.clear();
        NewRateSeries();
        form.Init();
        if (c.protocol == kTestPlot) {
            form.Test();
        } else {
            form.graph(c.protocol, std::make_unique<TResultTable>());
        }
        form.ShowDisplay();
        form.Close2Click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(shown, std::vector<std::string>{c.next});
        EXPECT_EQ(RateSeries == nullptr, c.releasesRates);
    }
}

TEST_F(DisplayWindowTest, CloseButtonAndMenuItemCloseThePlot) {
    const auto closeWith = [this](const std::function<void()>& click) {
        shown.clear();
        NewRateSeries();
        form.Init();
        form.graph(kCustomProtocol, std::make_unique<TResultTable>());
        form.ShowDisplay();
        EXPECT_TRUE(form.isMaximized());
        click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(RateSeries, nullptr);
        EXPECT_EQ(shown, std::vector<std::string>{"main"});
    };
    closeWith([this] { Child<QPushButton>("BitBtn2")->click(); });
    closeWith([this] { Child<QAction>("Close2")->trigger(); });
}

TEST_F(DisplayWindowTest, TitleBarCloseActsAsTheCloseButton) {
    NewRateSeries();
    form.Init();
    form.graph(kConstantConcentration, std::make_unique<TResultTable>());
    form.ShowDisplay();
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(RateSeries, nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"main"});
}

TEST_F(DisplayWindowTest, ButtonsAndMenu) {
    EXPECT_EQ(form.windowTitle(), "Display");
    form.show();
    struct ButtonCase {
        const char* name;
        int top;
        const char* caption;
        const char* hint;
    };
    const ButtonCase buttons[] = {{"SaveAsButton", 24, "&Save As", "Save image and data"},
                                  {"Printbutton", 64, "&Print", "print the image"},
                                  {"CopyButton", 104, "&Copy", "Copy image to clipboard"},
                                  {"helpButton", 144, "&Help", "Show help on saving files"},
                                  {"WarnButton", 184, "&WARNING !!", "Show warning data"},
                                  {"BitBtn2", 224, "Cl&ose", "Exit this window"}};
    const int plotRight = Child<QWidget>("PlotArea")->geometry().right();
    QPushButton* previous = nullptr;
    for (const ButtonCase& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = Child<QPushButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->toolTip(), b.hint);
        EXPECT_EQ(button->size(), QSize(121, 33));
        EXPECT_EQ(button->y(), b.top);
        // The column stands beside the plot, not over it.
        EXPECT_GT(button->mapTo(&form, QPoint(0, 0)).x(), plotRight);
        if (previous != nullptr) {
            EXPECT_EQ(button->x(), previous->x());
        }
        previous = button;
    }
    EXPECT_FALSE(Child<QPushButton>("WarnButton")->icon().isNull());

    struct ItemCase {
        const char* name;
        const char* caption;
        const char* hint;
    };
    const auto expectItems = [](const QList<QAction*>& actions,
                                const std::vector<ItemCase>& items) {
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size()));
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(items[i].name);
            EXPECT_EQ(actions[i]->objectName(), items[i].name);
            EXPECT_EQ(actions[i]->isSeparator(), items[i].caption == nullptr);
            if (items[i].caption != nullptr) {
                EXPECT_EQ(actions[i]->text(), items[i].caption);
                EXPECT_EQ(actions[i]->toolTip(), items[i].hint);
                EXPECT_EQ(actions[i]->statusTip(), items[i].hint);
            }
        }
    };
    const QList<QAction*> bar = form.menuBar()->actions();
    expectItems(bar, {{"File1", "&File", "print the image"},
                      {"View1", "&View", "Size of the plot"},
                      {"Run1", "&Run", "Run a protocol on the set chosen on the main screen"},
                      {"Copy1", "&Copy", "Copy image to clipboard"},
                      {"Help1", "&Help", "Show help on saving files"},
                      {"Warn", "&WARNING !!", "Show warning data"}});
    ASSERT_NE(bar[0]->menu(), nullptr);
    expectItems(
        bar[0]->menu()->actions(),
        {{"OpenLesson1", "&Open lesson...",
          "Open a lesson: its runs made again and shown as they were saved"},
         {"SaveLesson1", "Save &lesson...",
          "Save this lesson: the runs, their names and the view, to be opened again"},
         {"LessonItems", nullptr, nullptr},
         {"Saveas1", "&Save as", "Save image and data"},
         {"ExportPdf1", "Export P&DF...", "Write the plot to a PDF file"},
         {"ExportImage1", "Export &image...",
          "Write the plot as it is shown to a PNG picture or an SVG drawing, for slides"},
         {"ExportCsv1", "Export CS&V...", "Write the run's minutes as CSV"},
         {"ExportHandout1", "Export &handout (PDF)...", "Write a handout of the run (A4 PDF)"},
         {"Print1", nullptr, nullptr},
         {"Close1", "&Print", "Print image"},
         {"N1", nullptr, nullptr},
         {"Close2", "&Close", "Exit this window"}});
    ASSERT_NE(bar[1]->menu(), nullptr);
    expectItems(
        bar[1]->menu()->actions(),
        {{"FitToWindow", "&Fit to window", "Fit the plot to the window"},
         {"ActualSize", "&Actual size", "Show the picture's own pixels"},
         {"ConcentrationAxis1", "Concentration a&xis", "The scale of the concentrations"},
         {"", nullptr, nullptr},
         {"Hold", "&Hold this run", "Keep this run on the plot beside the next ones"},
         {"ClearHeld", "C&lear held runs", "Take the held runs off the plot"},
         {"NameHeld", "&Name a held run...",
          "Give a held run a name of its own in the legend and the endpoints"},
         {"Compare", "&Compare parameter sets",
          "Hold this protocol on Default ( Hull ), Alternate ( Hull ) and Marathe"},
         {"GiveDoses", "&Give these doses to the other sets",
          "Hold what this run's doses do on each other built-in set's patient"},
         {"", nullptr, nullptr},
         {"Doses", "&Doses and rates", "Show the doses and rates under the plot"},
         {"Endpoints", "&Endpoints...", "The endpoints of the run on view and the held runs"},
         {"SafeColours", "Colour-&blind-safe lines",
          "Draw the lines in colours that colour-blind viewers tell apart"},
         {"CopyView", "Copy &view", "Copy the plot as it is shown to the clipboard"},
         {"ZoomItems", nullptr, nullptr},
         {"ZoomIn", "Zoom &in", "Larger text in the panels beside the plots"},
         {"ZoomOut", "Zoom &out", "Smaller text in the panels beside the plots"},
         {"ResetZoom", "&Reset zoom", "The panels beside the plots at their own size (100 %)"}});

    // Each key belongs to one command: Alt+O closes (Alt+C is Copy's), Ctrl+E exports.
    EXPECT_EQ(Child<QPushButton>("BitBtn2")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_O));
    EXPECT_EQ(Child<QAction>("ExportPdf1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(Child<QAction>("CopyView")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_EQ(Child<QAction>("FitToWindow")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    EXPECT_EQ(Child<QAction>("ActualSize")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
}

TEST_F(DisplayWindowTest, HelpShowsTheSavingTopicFromButtonAndMenu) {
    script.ExpectHelp("QUORVANE.HLP", "save");
    script.ExpectHelp("QUORVANE.HLP", "save");
    Child<QPushButton>("helpButton")->click();
    Child<QAction>("Help1")->trigger();
}

TEST_F(DisplayWindowTest, WarningFromButtonAndMenu) {
    Child<QPushButton>("WarnButton")->click();
    Child<QAction>("Warn")->trigger();
    EXPECT_EQ(shown, (std::vector<std::string>{"warning", "warning"}));
}

TEST_F(DisplayWindowTest, CopyPutsThePictureOnTheClipboard) {
    RunPreset(kSingleDosePreset);
    QGuiApplication::clipboard()->clear();
    script.ExpectMessage("Graphic saved to clipboard.");
    Child<QPushButton>("CopyButton")->click();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              form.Picture().convertToFormat(QImage::Format_RGB32));

    script.ExpectMessage("Graphic saved to clipboard.");
    Child<QAction>("Copy1")->trigger();
}

TEST_F(DisplayWindowTest, SaveAsWritesThePictureAsABitmap) {
    RunPreset(kSingleDosePreset);
    const std::string name = (TempDir() / "plot.PCX").string();
    const char* pictureFilter = "PCX files (*.pcx)|*.pcx|BMP files (*.bmp)|*.bmp|All files|*.*";
    script.ExpectSaveDialog({pictureFilter, "Save graphic file", "*.PCX"}, {true, name});
    script.ExpectSaveDialog(
        {"Text files (*.txt)|*.txt|All files|*.*", "Save ASCII text data file", "*"}, {});
    script.ExpectSaveDialog(
        {"dBase3 files (*.dbf)|*.dbf|All files|*.*", "Save dBase3 data file", "*.DBF"}, {});
    Child<QPushButton>("SaveAsButton")->click();
    const std::string bytes = ReadFile(name);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    QImage read;
    ASSERT_TRUE(read.load(QString::fromStdString(name), "BMP"));
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
              form.Picture().convertToFormat(QImage::Format_RGB32));

    // The menu item runs the same sequence; the picture dialog now proposes "*".
    script.ExpectSaveDialog({pictureFilter, "Save graphic file", "*"}, {});
    script.ExpectSaveDialog(
        {"Text files (*.txt)|*.txt|All files|*.*", "Save ASCII text data file", "*"}, {});
    script.ExpectSaveDialog(
        {"dBase3 files (*.dbf)|*.dbf|All files|*.*", "Save dBase3 data file", "*.DBF"}, {});
    Child<QAction>("Saveas1")->trigger();
}

TEST_F(DisplayWindowTest, PictureThatCannotBeWrittenGoesToTheErrorReport) {
    RunPreset(kSingleDosePreset);
    const std::string name = (TempDir() / "missing" / "plot.bmp").string();
    script.ExpectSaveDialog({"PCX files (*.pcx)|*.pcx|BMP files (*.bmp)|*.bmp|All files|*.*",
                             "Save graphic file", "*.PCX"},
                            {true, name});
    script.ExpectError("plot.bmp");  // and the rest of the sequence is abandoned
    Child<QAction>("Saveas1")->trigger();
    EXPECT_FALSE(std::filesystem::exists(name));
}

// A painting at the picture's own size.
QImage Painted(const Printer::Painting& painting) {
    QImage image(plot::kWidth, plot::kHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painting(painter, QRectF(0, 0, plot::kWidth, plot::kHeight));
    return image;
}

// A printer that keeps what it is asked, and may have gone missing.
class FakePrinter : public Printer {
  public:
    void SetOrientation(PrintOrientation orientation) override {
        if (missing) {
            throw PlatformError("No printer is installed");
        }
        orientation_ = orientation;
    }
    PrintOrientation Orientation() const override { return orientation_; }
    int PageWidth() override { return 2400; }
    int PageHeight() override { return 3300; }
    void BeginDoc(const QString& documentName) override { names.push_back(documentName); }
    void Draw(const QRect& target, const Painting& painting) override {
        targets.push_back(target);
        drawn = Painted(painting);
    }
    void EndDoc() override {}
    void AbortDoc() override {}

    bool missing = false;
    std::vector<QString> names;
    std::vector<QRect> targets;
    QImage drawn;  // what was painted, at the picture's size

  private:
    PrintOrientation orientation_ = PrintOrientation::Landscape;
};

class DisplayWindowPrintTest : public DisplayWindowTest {
  protected:
    void SetUp() override {
        DisplayWindowTest::SetUp();
        SetPrinter(&device);
        previousDialog_ = PrintDlg1;
        PrintDlg1 = &dialog;
    }
    void TearDown() override {
        dialog.hide();
        PrintDlg1 = previousDialog_;
        SetPrinter(nullptr);
        DisplayWindowTest::TearDown();
    }

    FakePrinter device;
    TPrintDlg1 dialog;

  private:
    TPrintDlg1* previousDialog_ = nullptr;
};

TEST_F(DisplayWindowPrintTest, PrintOpensTheOptionsInPortrait) {
    RunPreset(kSingleDosePreset);
    Child<QPushButton>("Printbutton")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(device.Orientation(), PrintOrientation::Portrait);

    dialog.hide();
    device.SetOrientation(PrintOrientation::Landscape);
    Child<QAction>("Close1")->trigger();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(device.Orientation(), PrintOrientation::Portrait);
}

TEST_F(DisplayWindowPrintTest, WithoutAPrinterTheFailureIsReportedAndNoDialogOpens) {
    device.missing = true;
    script.ExpectError("No printer");
    Child<QPushButton>("Printbutton")->click();
    EXPECT_FALSE(dialog.isVisible());
}

// The main screen stays usable while the options are open: OK prints the plot on view then.
TEST_F(DisplayWindowPrintTest, OkPrintsThePlotOnViewWhenPressed) {
    RunPreset(kSingleDosePreset);
    form.Print1Click();
    LoadDataSet(kMarathe);
    RunPreset(kInfusionPresets[4]);
    const QImage now = Painted([this](QPainter& painter, const QRectF& target) {
        DrawVectors(painter, target, form.Drawing());
    });
    dialog.okbuttonClick();
    EXPECT_EQ(device.names,
              std::vector<QString>{"Tenavex - Marathe - Dose 0.6mg/kg, infusion 0.6mg/kg.hour."});
    // At the largest whole factor, from the top left, drawn as vectors.
    EXPECT_EQ(device.targets, std::vector<QRect>{QRect(0, 0, 2400, 1600)});
    EXPECT_EQ(now, device.drawn);
}

// The fitted plot as the window paints it, at a device pixel ratio.
QImage Rendered(QWidget& widget, qreal ratio) {
    QImage image(widget.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    widget.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

// Whether the image is made of 2 x 2 blocks of one colour each: an image enlarged pixel by pixel.
bool PixelDoubled(const QImage& image) {
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c ||
                image.pixel(x + 1, y + 1) != c) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(DisplayWindowTest, FittedPlotFillsTheWindowAtItsShapeAtAnySizeAndPixelRatio) {
    LoadDataSet(kMarathe);
    RunPreset(kSingleDosePreset);
    form.showNormal();
    auto* image = Child<QWidget>("Image1");
    const auto* area = Child<QWidget>("PlotArea");
    const auto* column = Child<QWidget>("ButtonColumn");
    for (const QSize size : {QSize(900, 600), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        form.resize(size);
        QCoreApplication::processEvents();
        // The plot takes the room beside the buttons, as large as its 3:2 shape allows.
        EXPECT_EQ(image->size(), area->size());
        EXPECT_EQ(area->width() + column->width(), form.width());
        // The plot and the strip of doses under it.
        const double viewHeight = ViewHeight(true, 0);
        const double scale = std::min(image->width() / 600.0, image->height() / viewHeight);
        EXPECT_GT(scale, 1.0);
        for (qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(ratio);
            const QImage rendered = Rendered(*image, ratio);
            const QPointF origin((image->width() - 600 * scale) / 2,
                                 (image->height() - viewHeight * scale) / 2);
            const auto at = [&](double x, double y) {
                return rendered.pixel(static_cast<int>((origin.x() + x * scale) * ratio),
                                      static_cast<int>((origin.y() + y * scale) * ratio)) |
                       0xff000000u;
            };
            // The legend's samples and the frame, where the picture has them, scaled.
            EXPECT_EQ(at(70, 320), kBlue);
            EXPECT_EQ(at(70, 340), plot::kGreen);
            EXPECT_EQ(at(70, 360), plot::kMaroon);
            EXPECT_EQ(at(270, 360), plot::kMagenta);
            EXPECT_EQ(at(300, 250), kWhite);  // paper
            if (ratio == 2.0) {
                EXPECT_FALSE(PixelDoubled(rendered)) << "drawn at the lower resolution";
            }
        }
    }
}

TEST_F(DisplayWindowTest, RedrawingUsesThePlotAsItWasDrawn) {
    // A change on the main screen applies to the next plot only: the window keeps what it
    // drew with, and the table it was handed is gone.
    RunPreset(kSingleDosePreset);
    form.showNormal();
    form.resize(900, 600);
    QCoreApplication::processEvents();
    auto* image = Child<QWidget>("Image1");
    const QImage before = Rendered(*image, 1);
    LoadDataSet(kMarathe);
    logscale = 1;
    effect_on = 1;
    form.resize(901, 601);
    form.resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(Rendered(*image, 1), before);
    EXPECT_EQ(form.Tag(), kDefaultHull);
}

TEST_F(DisplayWindowTest, ActualSizeShowsThePicturePixelsAndScrollsInASmallWindow) {
    RunPreset(kSingleDosePreset);
    form.showNormal();
    form.resize(400, 300);
    Child<QAction>("ActualSize")->trigger();
    QCoreApplication::processEvents();
    auto* image = Child<QWidget>("Image1");
    EXPECT_EQ(image->size(), QSize(600, 400));
    EXPECT_TRUE(Child<QAction>("ActualSize")->isChecked());
    EXPECT_FALSE(Child<QAction>("FitToWindow")->isChecked());
    auto* area = Child<QScrollArea>("PlotArea");
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(image->grab().toImage().convertToFormat(QImage::Format_RGB32),
              form.Picture().convertToFormat(QImage::Format_RGB32));
    Child<QAction>("FitToWindow")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.ActualSize());
    EXPECT_EQ(image->size(), area->viewport()->size());
}

TEST_F(DisplayWindowTest, EscapeClosesAsTheCloseButtonDoes) {
    form.graph(kCustomProtocol, std::make_unique<TResultTable>());
    NewRateSeries();
    form.ShowDisplay();
    QCoreApplication::processEvents();
    Child<QAction>("Escape")->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(RateSeries, nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"main"});
    EXPECT_EQ(Child<QAction>("Escape")->shortcut(), QKeySequence(Qt::Key_Escape));
}

TEST_F(DisplayWindowTest, WithoutAWindowManagerTheWindowTakesTheSizeOfItsContents) {
    TForm2 fresh;
    EXPECT_GE(fresh.width(), 600 + Child<QWidget>("ButtonColumn")->width());
    EXPECT_GE(fresh.height(), 400);
}

// A field of pdfinfo's report, without the blanks around it.
std::string InfoField(const std::string& info, const std::string& field) {
    const auto m = QRegularExpression("^" + QString::fromStdString(field) + ":\\s*(.*?)\\s*$",
                                      QRegularExpression::MultilineOption)
                       .match(QString::fromStdString(info));
    return m.hasMatch() ? m.captured(1).toStdString() : std::string();
}

class ExportPdfTest : public DisplayWindowTest {
  protected:
    static constexpr const char* kFilter = "PDF files (*.pdf)|*.pdf|All files|*.*";
    static constexpr const char* kTitle = "Export PDF";
};

TEST_F(ExportPdfTest, ProposesTheSetAndProtocolAndWritesOnePageOfVectorsAndText) {
    struct Case {
        uint8_t set;
        std::function<void()> run;
        const char* proposed;
    };
    const Case cases[] = {
        {kDefaultHull, [] { RunPreset(kSingleDosePreset); }, "default-single-plot.pdf"},
        {kAlternateHull, [] { RunPreset(kInfusionPresets[2]); }, "alternate-bolus0.4-plot.pdf"},
        {kMarathe, [] { RunTwoDoses(); }, "marathe-two-plot.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        LoadDataSet(c.set);
        c.run();
        const std::filesystem::path typed = TempDir() / std::string(c.proposed).substr(0, 8);
        script.ExpectSaveDialog({kFilter, kTitle, c.proposed}, {true, typed.string()});
        Child<QAction>("ExportPdf1")->trigger();
        const std::filesystem::path written = typed.string() + ".pdf";  // the extension added
        ASSERT_TRUE(std::filesystem::exists(written));
        const std::string text = PdfText(written);
        EXPECT_NE(text.find("Plot of Atracurium concentration"), std::string::npos) << text;
        EXPECT_NE(text.find("Data set :"), std::string::npos) << text;
        const std::string info = PdfInfo(written);
        EXPECT_EQ(InfoField(info, "Pages"), "1") << info;
        EXPECT_EQ(InfoField(info, "Title"), form.DocumentName().toStdString()) << info;
        // Vectors only: no picture in the file.
        EXPECT_EQ(ReadFile(written).find("/Subtype /Image"), std::string::npos);
    }
}

TEST_F(ExportPdfTest, TestPlotAndCustomSetNames) {
    NewResultSeries();
    form.Init();
    form.Test();
    EXPECT_EQ(form.PdfName(), "test-plot.pdf");
    EXPECT_EQ(form.DocumentName(), "Tenavex - test plot");
    dataset = kCustom;
    form.Init();
    form.graph(kConstantConcentration, std::make_unique<TResultTable>());
    EXPECT_EQ(form.PdfName(), "custom-constant-plot.pdf");
    EXPECT_EQ(form.DocumentName(), "Tenavex - Custom - Constant Concentration Model.");
}

TEST_F(ExportPdfTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    RunPreset(kSingleDosePreset);
    const std::filesystem::path name = TempDir() / "plot.pdf";
    WriteFile("plot.pdf", "old");
    script.ExpectSaveDialog({kFilter, kTitle, "default-single-plot.pdf"}, {true, name.string()});
    script.ExpectConfirm(name.string() + " already exists.\nDo you want to replace it?", false);
    Child<QAction>("ExportPdf1")->trigger();
    EXPECT_EQ(ReadFile(name), "old");

    script.ExpectSaveDialog({kFilter, kTitle, "default-single-plot.pdf"}, {true, name.string()});
    script.ExpectConfirm(name.string() + " already exists.\nDo you want to replace it?", true);
    Child<QAction>("ExportPdf1")->trigger();
    EXPECT_EQ(ReadFile(name).substr(0, 5), "%PDF-");

    // Cancel writes nothing.
    script.ExpectSaveDialog({kFilter, kTitle, "default-single-plot.pdf"}, {false, ""});
    Child<QAction>("ExportPdf1")->trigger();
}

TEST_F(ExportPdfTest, AFolderThatCannotBeWrittenGoesToTheErrorReport) {
    RunPreset(kSingleDosePreset);
    const std::filesystem::path name = TempDir() / "missing" / "plot.pdf";
    script.ExpectSaveDialog({kFilter, kTitle, "default-single-plot.pdf"}, {true, name.string()});
    script.ExpectError("plot.pdf");
    Child<QAction>("ExportPdf1")->trigger();
    EXPECT_FALSE(std::filesystem::exists(name));
}

// The exports of the view: the fitted view with its held runs, strip and legends, never the
// cursor.
class ExportViewTest : public ExportPdfTest {
  protected:
    static constexpr const char* kImageFilter =
        "PNG pictures (*.png)|*.png|SVG drawings (*.svg)|*.svg|All files|*.*";
    static constexpr const char* kStripCaption = "Doses (mg/kg), rate (mg/kg/h)";

    // A single dose held, two doses on view and the cursor placed, in a window larger than
    // the picture.
    void SetUp() override {
        ExportPdfTest::SetUp();
        RunPreset(kSingleDosePreset);
        Child<QAction>("Hold")->trigger();
        RunTwoDoses();
        form.MoveCursor(60);
        form.showNormal();
        form.resize(1000, 700);
        QCoreApplication::processEvents();
    }
    // The held run's legend line as text is read back: every run of blanks one space.
    static std::string Simplified(const std::string& text) {
        return QString::fromStdString(text).replace(QChar(0xA0), ' ').simplified().toStdString();
    }
    std::string HeldTitle() const { return Simplified(HeldRunTitle(form.HeldRuns().at(0))); }
    QImage ExportedImage(const std::string& file) {
        const std::string name = (TempDir() / file).string();
        script.ExpectSaveDialog({kImageFilter, "Export image", "default-two-plot.png"},
                                {true, name});
        Child<QAction>("ExportImage1")->trigger();
        return QImage(QString::fromStdString(name)).convertToFormat(QImage::Format_RGB32);
    }
    void ShowStrip(bool wanted) {
        if (Child<QAction>("Doses")->isChecked() != wanted) {
            Child<QAction>("Doses")->trigger();
        }
    }
};

// Whether a band of rows of the image holds anything but white.
bool InkInRows(const QImage& image, double top, double bottom) {
    for (int y = static_cast<int>(std::ceil(top)); y < static_cast<int>(bottom); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xffffffu) != 0xffffffu) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(ExportViewTest, PdfIsOnePageOfTheViewWithItsHeldRunsAndStripButNotTheCursor) {
    for (const bool strip : {true, false}) {
        SCOPED_TRACE(strip);
        ShowStrip(strip);
        const std::filesystem::path name = TempDir() / "view.pdf";
        script.ExpectSaveDialog({kFilter, kTitle, "default-two-plot.pdf"}, {true, name.string()});
        if (std::filesystem::exists(name)) {
            script.ExpectConfirm(name.string() + " already exists.\nDo you want to replace it?",
                                 true);
        }
        Child<QAction>("ExportPdf1")->trigger();
        const std::string text = Simplified(PdfText(name));
        EXPECT_NE(text.find("Plot of Atracurium concentration"), std::string::npos) << text;
        EXPECT_NE(text.find(HeldTitle()), std::string::npos) << HeldTitle() << "\n" << text;
        EXPECT_EQ(text.find(kStripCaption) != std::string::npos, strip) << text;
        const std::string info = PdfInfo(name);
        EXPECT_EQ(InfoField(info, "Pages"), "1") << info;
        const std::string page = "600 x " + std::to_string(static_cast<int>(ViewHeight(strip, 1)));
        EXPECT_EQ(InfoField(info, "Page size").rfind(page, 0), 0u) << info;
    }
    // Placing the cursor or taking it away changes nothing of the file.
    const auto withoutDate = [](const QByteArray& pdf) {
        return QString::fromLatin1(pdf).replace(QRegularExpression(R"(/CreationDate \([^)]*\))"),
                                                "");
    };
    const QString placed = withoutDate(form.PlotPdfBytes());
    form.MoveCursor(-1);
    EXPECT_EQ(withoutDate(form.PlotPdfBytes()), placed);
}

TEST_F(ExportViewTest, PngIsTheViewAtTwiceThePlotAreaWithHeldRunsAndStripButNotTheCursor) {
    const auto* plotArea = form.findChild<TImage*>("Image1");
    ASSERT_NE(plotArea, nullptr);
    const double areaWidth = plotArea->ViewRect().width() * plotArea->devicePixelRatioF();
    ASSERT_GT(areaWidth, 600);
    const QImage held = ExportedImage("slide");  // ".png" added
    const double scale = held.width() / 600.0;
    EXPECT_EQ(held.width(), std::lround(2 * areaWidth));
    EXPECT_EQ(held.height(), std::lround(scale * ViewHeight(true, 1)));
    // The strip's marks and the held run's legend line under the picture.
    EXPECT_TRUE(InkInRows(held, scale * StripTop(), scale * (StripTop() + kStripHeight)));
    const double legend = HeldLegendTop(true);
    EXPECT_TRUE(InkInRows(held, scale * legend, scale * (legend + kLegendLineHeight)));

    // Without the cursor the same picture.
    form.MoveCursor(-1);
    EXPECT_EQ(ExportedImage("again.png"), held);
    // Another run held in its place changes the plot: the held run's curves are drawn over it.
    Child<QAction>("ClearHeld")->trigger();
    RunConstantConcentration(2);
    Child<QAction>("Hold")->trigger();
    RunTwoDoses();
    const QImage other = ExportedImage("other.png");
    ASSERT_EQ(other.size(), held.size());
    const int plotRows = static_cast<int>(scale * 400);
    EXPECT_NE(other.copy(0, 0, other.width(), plotRows), held.copy(0, 0, held.width(), plotRows));
    // Without the strip and the held run the view is the picture's shape.
    Child<QAction>("ClearHeld")->trigger();
    ShowStrip(false);
    const QImage bare = ExportedImage("bare.png");
    EXPECT_EQ(bare.height(), std::lround(bare.width() * 400.0 / 600.0));
}

TEST_F(ExportViewTest, SvgKeepsTheViewsTextsAsText) {
    const std::string name = (TempDir() / "slide.svg").string();
    script.ExpectSaveDialog({kImageFilter, "Export image", "default-two-plot.png"}, {true, name});
    Child<QAction>("ExportImage1")->trigger();
    const std::string svg = ReadFile(name);
    const std::string height = std::to_string(static_cast<int>(ViewHeight(true, 1)));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 600 " + height + "\""), std::string::npos);
    EXPECT_NE(svg.find("<title>" + form.DocumentName().toStdString() + "</title>"),
              std::string::npos);
    EXPECT_EQ(svg.find("<image"), std::string::npos);  // vectors and text, no picture
    // Every text of the view in an element of its own: the plot's, the strip's, the legend's.
    std::string texts;
    const QRegularExpression element(R"(<text[^>]*>([^<]*)</text>)");
    for (auto m = element.globalMatch(QString::fromStdString(svg)); m.hasNext();) {
        texts += m.next().captured(1).toStdString() + "\n";
    }
    texts = Simplified(texts);
    for (const std::string& expected : {std::string("Plot of Atracurium concentration"),
                                        std::string(kStripCaption), HeldTitle()}) {
        EXPECT_NE(texts.find(expected), std::string::npos) << expected << "\n" << texts;
    }
}

// As from every file, a preview is left out: the exports are of the run handed over.
TEST_F(ExportViewTest, APreviewIsLeftOut) {
    const QImage handedOver = ExportedImage("handed-over.png");
    form.ShowPreview(form.HeldRuns().at(0).run);
    ASSERT_NE(form.PreviewRun(), nullptr);
    EXPECT_EQ(ExportedImage("during-preview.png"), handedOver);
    const std::filesystem::path pdf = TempDir() / "preview.pdf";
    form.WritePlotPdf(pdf.string());
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Plot of Atracurium concentration"), std::string::npos) << text;
    EXPECT_EQ(text.find("Preview"), std::string::npos) << text;
}

TEST_F(ExportViewTest, CopyViewPutsTheExportedPictureOnTheClipboardWithoutAMessage) {
    QGuiApplication::clipboard()->clear();
    Child<QAction>("CopyView")->trigger();  // a message would fail the test
    const QImage copied =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied.size(), form.ViewImageSize());
    EXPECT_EQ(copied, ExportedImage("copied.png"));

    // Copy still puts the picture there, and says so.
    script.ExpectMessage("Graphic saved to clipboard.");
    Child<QAction>("Copy1")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              form.Picture().convertToFormat(QImage::Format_RGB32));
}

TEST_F(DisplayWindowTest, HeldRunsStayThroughNewRunsSetChangesAndClosing) {
    RunPreset(kSingleDosePreset);
    Child<QAction>("Hold")->trigger();
    LoadDataSet(kMarathe);
    RunPreset(kInfusionPresets[0]);
    Child<QAction>("Hold")->trigger();
    form.Close2Click();
    LoadDataSet(kAlternateHull);
    RunTwoDoses();
    ASSERT_EQ(form.HeldRuns().size(), 2u);
    EXPECT_EQ(form.HeldRuns()[0].label, 'A');
    EXPECT_EQ(form.HeldRuns()[0].run.tag, kDefaultHull);
    EXPECT_EQ(form.HeldRuns()[0].run.protocol, kSingleDose);
    EXPECT_EQ(form.HeldRuns()[1].label, 'B');
    EXPECT_EQ(form.HeldRuns()[1].run.tag, kMarathe);
    EXPECT_TRUE(form.HeldRuns()[1].run.effectOn);
    EXPECT_EQ(form.CurrentRun()->protocol, kTwoDoses);

    // A third, then a fourth takes the place of the oldest.
    Child<QAction>("Hold")->trigger();
    RunPreset(kInfusionPresets[4]);
    Child<QAction>("Hold")->trigger();
    ASSERT_EQ(form.HeldRuns().size(), 3u);
    EXPECT_EQ(form.HeldRuns()[0].run.protocol, kBolus06Infusion);  // A, held last
    EXPECT_EQ(form.HeldRuns()[1].run.protocol, kBolus02Infusion);
    EXPECT_EQ(form.HeldRuns()[2].run.protocol, kTwoDoses);
    RunPreset(kSingleDosePreset);
    Child<QAction>("Hold")->trigger();  // now B is the oldest
    EXPECT_EQ(form.HeldRuns()[1].run.protocol, kSingleDose);

    Child<QAction>("ClearHeld")->trigger();
    EXPECT_TRUE(form.HeldRuns().empty());
    EXPECT_EQ(Child<QAction>("Hold")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    EXPECT_EQ(Child<QAction>("ClearHeld")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
}

// A lesson saved from the window and opened again after other runs: the same run on view (the
// plot on view, with its results), held runs, labels, names, view and main screen set; a file
// that is not a lesson is refused by name and changes nothing.
TEST_F(DisplayWindowTest, ALessonSavedAndOpenedAgainIsTheSameLesson) {
    LoadDataSet(kMarathe);
    RunConstantConcentration(2.5);
    Child<QAction>("Hold")->trigger();
    LoadDataSet(kDefaultHull);
    RunTargetBlock(TrainOfFourConcentration(10, kDefaultHull), 10);
    Child<QAction>("GiveDoses")->trigger();
    script.ExpectInput("Name a held run", "Which held run (A, B or C) :", "B", "B");
    script.ExpectInput("Name a held run",
                       "Name of held run B (at most 40 characters; empty for its set and "
                       "protocol) :",
                       "", "Marathe's patient");
    Child<QAction>("NameHeld")->trigger();
    Child<QAction>("AxisFitted")->trigger();
    Child<QAction>("Doses")->trigger();  // the strip off
    form.MoveCursor(30);
    const std::vector<HeldRun> held = form.HeldRuns();
    const TRun onView = *form.CurrentRun();
    const TResultSeries result = *ResultSeries;
    const TRateSeries rates = *RateSeries;
    const std::string name = (TempDir() / "lesson.tenavex").string();
    script.ExpectSaveDialog({kLessonFilter, "Save lesson", "lesson.tenavex"}, {true, name});
    Child<QAction>("SaveLesson1")->trigger();
    ASSERT_TRUE(std::filesystem::exists(name));

    // Another lesson in the meantime.
    LoadDataSet(kAlternateHull);
    RunPreset(kSingleDosePreset);
    Child<QAction>("ClearHeld")->trigger();
    Child<QAction>("AxisAsPrinted")->trigger();
    Child<QAction>("Doses")->trigger();

    // A file that is no lesson changes nothing.
    const std::string bad = WriteFile("bad.tenavex", "{\"format\": \"nothing\"}");
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    script.ExpectMessage("Cannot open the lesson " + bad + ": it is not a Tenavex lesson.");
    EXPECT_FALSE(form.OpenLesson(bad));
    EXPECT_EQ(before, TakeProgramStateSnapshot());
    EXPECT_EQ(kSingleDose, form.CurrentRun()->protocol);

    script.ExpectOpenDialog({kLessonFilter, "Open lesson", ""}, {true, name});
    Child<QAction>("OpenLesson1")->trigger();
    ASSERT_NE(nullptr, form.CurrentRun());
    EXPECT_EQ(onView.rows, form.CurrentRun()->rows);
    EXPECT_EQ(kTargetBlock, plotOnView.protocol);
    EXPECT_EQ(result, *ResultSeries);
    EXPECT_EQ(rates, *RateSeries);
    EXPECT_EQ(kDefaultHull, dataset);
    ASSERT_EQ(held.size(), form.HeldRuns().size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i].label, form.HeldRuns()[i].label);
        EXPECT_EQ(held[i].name, form.HeldRuns()[i].name);
        EXPECT_EQ(held[i].run.rows, form.HeldRuns()[i].run.rows);
    }
    EXPECT_EQ(AxisChoice::Fitted, form.ConcentrationAxisChoice());
    EXPECT_FALSE(Child<QAction>("Doses")->isChecked());
    EXPECT_EQ(30, form.Cursor());
}

// The run on view's doses, the computed rates of a target block included, given to each other
// set's patient and held in place of the held runs; each legend line says both sets.
TEST_F(DisplayWindowTest, GiveDosesHoldsTheRunOnViewsDosesOnTheOtherSets) {
    RunTargetBlock(TrainOfFourConcentration(10, kDefaultHull), 10);
    Child<QAction>("Hold")->trigger();
    Child<QAction>("Hold")->trigger();
    Child<QAction>("Hold")->trigger();
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    const TRun onView = *form.CurrentRun();

    Child<QAction>("GiveDoses")->trigger();  // the scripted platform fails on any question

    EXPECT_EQ(before, TakeProgramStateSnapshot());
    EXPECT_EQ(form.CurrentRun()->rows, onView.rows);
    ASSERT_EQ(form.HeldRuns().size(), 2u);
    const struct {
        uint8_t set;
        const char* title;
    } expected[] = {{kAlternateHull, "A  Alternate ( Hull ) given Default ( Hull )'s doses"},
                    {kMarathe, "B  Marathe given Default ( Hull )'s doses"}};
    for (int i = 0; i < 2; ++i) {
        const HeldRun& held = form.HeldRuns()[i];
        EXPECT_EQ(held.run.tag, expected[i].set);
        EXPECT_EQ(held.run.protocol, kGivenDoses);
        EXPECT_EQ(HeldRunTitle(held), expected[i].title);
    }
    // Default's doses leave Marathe's patient at 15.2 % at minute 60, not 10 %.
    EXPECT_NEAR(TrainOfFour(form.HeldRuns()[1].run.rows[600][2], kMarathe), 15.2, 0.05);
}

TEST_F(DisplayWindowTest, CompareRunsTheScheduleOnTheThreeSetsAndChangesNothingElse) {
    TProtocolSchedule schedule{};
    schedule[0] = {true, 0.4 * 70, 0.2 * 70};
    schedule[45] = {true, 0.2 * 70, 0};
    RunCustomProtocol(schedule);
    Child<QAction>("Hold")->trigger();
    dose = 12;  // whatever the model state holds stays so
    inf_rate = 3;
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    const TResultSeries* result = ResultSeries.get();
    const TRun onView = *form.CurrentRun();

    Child<QAction>("Compare")->trigger();  // the scripted platform fails on any question

    EXPECT_EQ(before, TakeProgramStateSnapshot());
    EXPECT_EQ(result, ResultSeries.get());
    EXPECT_EQ(form.CurrentRun()->rows, onView.rows);
    ASSERT_EQ(form.HeldRuns().size(), 3u);
    const uint8_t sets[] = {kDefaultHull, kAlternateHull, kMarathe};
    for (int i = 0; i < 3; ++i) {
        const TRun& held = form.HeldRuns()[i].run;
        EXPECT_EQ(form.HeldRuns()[i].label, 'A' + i);
        EXPECT_EQ(held.tag, sets[i]);
        EXPECT_EQ(held.protocol, kCustomProtocol);
        EXPECT_EQ(held.dosing, onView.dosing);
    }
    // The same schedule on the set of the run on view gives the same run.
    EXPECT_EQ(form.HeldRuns()[0].run.rows, onView.rows);
    EXPECT_NE(form.HeldRuns()[2].run.rows, onView.rows);
    EXPECT_TRUE(form.HeldRuns()[2].run.effectOn);
}

TEST_F(DisplayWindowTest, CompareOverACustomPlotDrawsTheResponseScaleAndLegendEntriesItLacks) {
    // The Custom set with set 0's values, as a file that cannot be read leaves it: its plot
    // has no response scale and no effect site; of the sets compared the Hull ones have a
    // response, Marathe an effect site too.
    LoadDataSet(kDefaultHull);
    dataset = kCustom;
    RunPreset(kSingleDosePreset);
    ASSERT_EQ(form.Tag(), kCustom);
    const QImage picture = form.Picture().copy();
    form.showNormal();
    form.resize(1000, 800);
    auto* image = Child<QWidget>("Image1");
    // A point of the picture in the fitted view, with the strip and the held runs' legend.
    const auto at = [&](const QImage& rendered, double x, double y) {
        const double viewHeight = ViewHeight(true, form.HeldRuns().size());
        const double scale = std::min(image->width() / 600.0, image->height() / viewHeight);
        const QPointF origin((image->width() - 600 * scale) / 2,
                             (image->height() - viewHeight * scale) / 2);
        return rendered.pixel(static_cast<int>(origin.x() + x * scale),
                              static_cast<int>(origin.y() + y * scale)) |
               0xff000000u;
    };
    const struct {
        double x, y;
        plot::Colour colour;
    } marks[] = {{440, 130, plot::kBlack},    // the response's axis
                 {270, 360, plot::kMagenta},  // its legend sample
                 {70, 360, plot::kMaroon}};   // the effect site's
    // Whether a rectangle of the picture has the colour somewhere in the fitted view.
    const auto written = [&](const QImage& rendered, double left, double top, double right,
                             double bottom, plot::Colour colour) {
        for (double y = top; y <= bottom; y += 0.25) {
            for (double x = left; x <= right; x += 0.25) {
                if (at(rendered, x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    };
    QCoreApplication::processEvents();
    const QImage before = Rendered(*image, 1);
    for (const auto& m : marks) {
        EXPECT_EQ(at(before, m.x, m.y), kWhite) << m.x << ", " << m.y;
    }
    EXPECT_FALSE(written(before, 450, 40, 510, 52, plot::kBlack));

    Child<QAction>("Compare")->trigger();
    ASSERT_EQ(form.HeldRuns().size(), 3u);
    QCoreApplication::processEvents();
    const QImage after = Rendered(*image, 1);
    for (const auto& m : marks) {
        EXPECT_EQ(at(after, m.x, m.y), m.colour) << m.x << ", " << m.y;
    }
    // The response's scale and legend texts, where the Custom plot has none.
    EXPECT_TRUE(written(after, 450, 40, 510, 52, plot::kBlack));    // "Train of 4"
    EXPECT_TRUE(written(after, 450, 135, 475, 147, plot::kBlack));  // "50%"
    EXPECT_TRUE(written(after, 300, 350, 360, 362, plot::kMagenta));
    EXPECT_TRUE(written(after, 100, 350, 140, 362, plot::kMaroon));  // "Effect"
    // The picture is the run on view's alone.
    EXPECT_EQ(form.Picture(), picture);
}

TEST_F(DisplayWindowTest, CursorByKeysAndItsReadOut) {
    LoadDataSet(kMarathe);
    RunPreset(kSingleDosePreset);
    Child<QAction>("Hold")->trigger();
    form.showNormal();
    form.resize(1000, 700);
    QCoreApplication::processEvents();
    // Until the cursor is placed, how to place it stands under the buttons.
    EXPECT_TRUE(form.ReadOut().startsWith("Point at the plot")) << form.ReadOut().toStdString();
    EXPECT_EQ(Child<QLabel>("ReadOutHint")->text(), form.ReadOut());
    auto* image = Child<QWidget>("Image1");
    EXPECT_EQ(image->focusPolicy(), Qt::StrongFocus);
    image->setFocus();
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(image, &event);
        EXPECT_TRUE(event.isAccepted());
    };
    press(Qt::Key_Right);
    EXPECT_EQ(form.Cursor(), 1);
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(form.Cursor(), 11);
    press(Qt::Key_Left);
    EXPECT_EQ(form.Cursor(), 10);
    for (int i = 0; i < 20; ++i) {
        press(Qt::Key_Right, Qt::ShiftModifier);
    }
    EXPECT_EQ(form.Cursor(), 120);
    press(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(form.Cursor(), 110);

    const QString readOut = form.ReadOut();
    EXPECT_TRUE(readOut.startsWith("Minute 110\nCurrent: plasma ")) << readOut.toStdString();
    EXPECT_TRUE(readOut.contains("\nA  ")) << readOut.toStdString();
    EXPECT_TRUE(readOut.contains(": plasma ")) << readOut.toStdString();
    EXPECT_TRUE(readOut.contains("% of control; rate ")) << readOut.toStdString();
    // On the screen a table of one row per run under its minute, which a screen reader reads
    // as the text.
    auto* table = Child<QTableWidget>("ReadOut");
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Minute 110");
    EXPECT_EQ(Child<QLabel>("ReadOutHint")->text(), "") << "the hint has gone";
    EXPECT_TRUE(table->isVisibleTo(&form));
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), "Current");
    EXPECT_TRUE(table->item(1, 0)->text().startsWith("A  Marathe  "))
        << table->item(1, 0)->text().toStdString();
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Plasma (mg/l)");
    EXPECT_EQ(table->accessibleDescription(), readOut);
    EXPECT_FALSE(table->accessibleName().isEmpty());
    // Every row in view: the table is as high as its header and rows.
    int rows = table->horizontalHeader()->height();
    for (int r = 0; r < table->rowCount(); ++r) {
        rows += table->rowHeight(r);
    }
    EXPECT_GE(table->height(), rows);

    // The mouse over the plot places it at the minute under it.
    form.MoveCursor(-1);
    const QSizeF view(image->width(), image->height());
    const double height = ViewHeight(true, 1);
    const double scale = std::min(view.width() / 600, view.height() / height);
    const double left = (view.width() - 600 * scale) / 2;
    const QPointF at(left + (40 + 30 * 10 / 3.0) * scale, view.height() / 3);
    QMouseEvent move(QEvent::MouseMove, at, image->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(image, &move);
    EXPECT_EQ(form.Cursor(), 30);
}

TEST_F(DisplayWindowTest, APreviewIsShownButNotHandedOver) {
    RunPreset(kSingleDosePreset);
    form.showNormal();
    form.resize(900, 700);
    QCoreApplication::processEvents();
    auto* image = Child<QWidget>("Image1");
    const QImage picture = form.Picture();
    const QImage before = Rendered(*image, 1);
    const ProgramStateSnapshot state = TakeProgramStateSnapshot();

    SetResultDisplay(&display);
    RunPreset(kInfusionPresets[3]);
    SetResultDisplay(&form);
    TRun preview = MakeRun(kBolus05Infusion, *display.handed[0].table, kDefaultHull, false, false,
                           display.dosings[0]);
    RestoreModelState(state);
    form.ShowPreview(preview);
    EXPECT_NE(form.PreviewRun(), nullptr);
    EXPECT_NE(Rendered(*image, 1), before);
    EXPECT_EQ(form.Picture(), picture);
    EXPECT_EQ(form.CurrentRun()->protocol, kSingleDose);
    EXPECT_EQ(plotOnView.protocol, kSingleDose);
    Child<QAction>("Hold")->trigger();  // holds the run handed over, not the preview
    ASSERT_EQ(form.HeldRuns().size(), 1u);
    EXPECT_EQ(form.HeldRuns()[0].run.protocol, kSingleDose);
    Child<QAction>("ClearHeld")->trigger();

    form.EndPreview();
    EXPECT_EQ(form.PreviewRun(), nullptr);
    EXPECT_EQ(Rendered(*image, 1), before);
    // A run handed over ends a preview too.
    form.ShowPreview(preview);
    RunPreset(kSingleDosePreset);
    EXPECT_EQ(form.PreviewRun(), nullptr);
}

// A CSV line read back: its fields, as any CSV reader splits them (no field here holds a
// comma or a quote).
std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

TEST_F(ExportPdfTest, CsvHasEveryMinuteAndEmptyFieldsForWhatTheRunHasNot) {
    struct Case {
        uint8_t set;
        std::function<void()> run;
        bool effect;
        bool response;
    };
    const Case cases[] = {
        {kDefaultHull, [] { RunPreset(kInfusionPresets[0]); }, false, true},
        {kMarathe, [] { RunConstantConcentration(2); }, true, true},
    };
    for (const Case& c : cases) {
        LoadDataSet(c.set);
        c.run();
        const std::string name = (TempDir() / "run.csv").string();
        script.ExpectSaveDialog({"CSV files (*.csv)|*.csv|All files|*.*", "Export CSV",
                                 ExportStem(plotOnView) + ".csv"},
                                {true, (TempDir() / "run").string()});
        if (std::filesystem::exists(name)) {
            script.ExpectConfirm(name + " already exists.\nDo you want to replace it?", true);
        }
        Child<QAction>("ExportCsv1")->trigger();
        const std::string text = ReadFile(name);
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos;
             at = end + 2) {
            lines.push_back(text.substr(at, end - at));
        }
        ASSERT_EQ(lines.size(), 122u);
        EXPECT_EQ(lines[0],
                  "minute,plasma_mg_per_l,deep_mg_per_l,effect_mg_per_l,response_percent,"
                  "rate_mg_per_kg_h");
        for (int m = 0; m <= 120; ++m) {
            const std::vector<std::string> f = CsvFields(lines[m + 1]);
            ASSERT_EQ(f.size(), 6u) << m;
            EXPECT_EQ(std::stoi(f[0]), m);
            // Each number reads back to the very value of the run.
            EXPECT_EQ(std::stod(f[1]), ResultSeries->plasma[m]) << m;
            EXPECT_EQ(std::stod(f[2]), ResultSeries->deep[m]) << m;
            EXPECT_EQ(f[3].empty(), !c.effect) << m;
            EXPECT_EQ(f[4].empty(), !c.response) << m;
        }
        const std::vector<std::string> first = CsvFields(lines[1]);
        if (c.set == kDefaultHull) {
            EXPECT_EQ(first[5], "0.6");  // 42 mg/h for 70 kg
        } else {
            EXPECT_EQ(std::stod(first[5]), (*RateSeries)[0] / 70);
        }
    }
    // The test plot has no minutes to export.
    NewResultSeries();
    form.Init();
    form.Test();
    EXPECT_FALSE(Child<QAction>("ExportCsv1")->isEnabled());
    EXPECT_FALSE(Child<QAction>("ExportHandout1")->isEnabled());
}

TEST_F(ExportPdfTest, HandoutIsOneA4PageOfSearchableText) {
    LoadDataSet(kMarathe);
    RunTwoDoses();
    Child<QAction>("Hold")->trigger();
    RunPreset(kSingleDosePreset);
    const std::string name = (TempDir() / "handout.pdf").string();
    script.ExpectSaveDialog({kFilter, "Export handout (PDF)", "marathe-single-handout.pdf"},
                            {true, name});
    Child<QAction>("ExportHandout1")->trigger();
    const std::string info = PdfInfo(name);
    EXPECT_EQ(InfoField(info, "Pages"), "1") << info;
    EXPECT_NE(InfoField(info, "Page size").find("595"), std::string::npos) << info;  // A4
    // A number and its unit are joined by a no-break space, which poppler may keep.
    const std::string text =
        QString::fromStdString(PdfText(name)).replace(QChar(0xA0), ' ').toStdString();
    for (const char* expected :
         {"Tenavex - Marathe - Single dose, 0.6mg/kg.", "Plot of Atracurium concentration",
          "Parameter set: Marathe", "v1 =", "ke0 =", "Minute 0: bolus 0.6 mg/kg", "Endpoints",
          "The author cannot take any responsibility", "Doses (mg/kg)"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_NE(text.find(std::string("Made with Tenavex ") + kVersion), std::string::npos) << text;
    EXPECT_EQ(ReadFile(name).find("/Subtype /Image"), std::string::npos);
}

// The handout lists each held run's schedule under its label, set and name.
TEST_F(ExportPdfTest, HandoutListsEveryHeldRunsSchedule) {
    RunConstantConcentration(2);
    Child<QAction>("Hold")->trigger();
    RunConstantConcentration(3);
    Child<QAction>("Hold")->trigger();
    RunPreset(kSingleDosePreset);
    const std::string name = (TempDir() / "held.pdf").string();
    script.ExpectSaveDialog({kFilter, "Export handout (PDF)", "default-single-handout.pdf"},
                            {true, name});
    Child<QAction>("ExportHandout1")->trigger();
    const std::string text =
        QString::fromStdString(PdfText(name)).replace(QChar(0xA0), ' ').toStdString();
    for (const char* expected :
         {"Held run A: Default ( Hull ), Constant 2 mg/l", "Constant concentration: target 2 mg/l",
          "Held run B: Default ( Hull ), Constant 3 mg/l", "Constant concentration: target 3 mg/l",
          "Minute 0: bolus 0.6 mg/kg"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

// View > Name a held run... asks which held run and its name; a refused answer is said and
// changes nothing.
TEST_F(DisplayWindowTest, AHeldRunIsNamedFromTheViewMenu) {
    QAction* name = Child<QAction>("NameHeld");
    EXPECT_EQ(name->text(), "&Name a held run...");
    script.ExpectMessage("There is no held run to name.");
    name->trigger();

    RunPreset(kSingleDosePreset);
    Child<QAction>("Hold")->trigger();
    RunTwoDoses();
    Child<QAction>("Hold")->trigger();
    const std::string prompt =
        "Name of held run B (at most 40 characters; empty for its set and protocol) :";
    script.ExpectInput("Name a held run", "Which held run (A, B or C) :", "B", "b");
    script.ExpectInput("Name a held run", prompt, "", "Second dose early");
    name->trigger();
    std::vector<LabelledRun> runs = form.LabelledRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].label, "B");
    EXPECT_EQ(runs[2].name, "Second dose early");

    script.ExpectInput("Name a held run", "Which held run (A, B or C) :", "B", "D");
    script.ExpectMessage("There is no held run \"D\": the held runs are A and B.");
    name->trigger();
    script.ExpectInput("Name a held run", "Which held run (A, B or C) :", "B", "B");
    script.ExpectInput("Name a held run", prompt, "Second dose early", std::string(41, 'x'));
    script.ExpectMessage("A held run's name has at most 40 characters; this one has 41.");
    name->trigger();
    runs = form.LabelledRuns();
    EXPECT_EQ(runs[2].name, "Second dose early");
    EXPECT_EQ(runs[1].name, "");
}

TEST_F(DisplayWindowTest, EndpointsListTheRunOnViewThenTheHeldRuns) {
    LoadDataSet(kMarathe);
    RunPreset(kSingleDosePreset);
    Child<QAction>("Hold")->trigger();
    RunTwoDoses();
    const std::vector<LabelledRun> runs = form.LabelledRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].label, "current");
    EXPECT_EQ(runs[0].run.protocol, kTwoDoses);
    EXPECT_EQ(runs[1].label, "A");
    EXPECT_EQ(runs[1].run.protocol, kSingleDose);
    EXPECT_EQ(Child<QAction>("Endpoints")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    Child<QAction>("Endpoints")->trigger();
    ASSERT_NE(EndpointsWindow(), nullptr);
    EXPECT_TRUE(EndpointsWindow()->isVisible());
    EndpointsWindow()->hide();
}

// The endpoints open where they hide neither the plot's title nor its curves and time axis,
// inside the screen: below the plot of the maximised window, with a held run and the strip
// that make the view taller, and beside the window when it leaves room. Once open, the window
// stays where it is put.
TEST_F(DisplayWindowTest, TheEndpointsOpenClearOfThePlotsTitleAndCurves) {
    LoadDataSet(kMarathe);
    RunPreset(kSingleDosePreset);
    Child<QAction>("Hold")->trigger();
    RunPreset(kInfusionPresets[1]);
    ASSERT_TRUE(form.isMaximized());
    const QRect area = form.screen()->availableGeometry();
    const auto expectClear = [&](const char* when) {
        TEndpointsWindow* window = EndpointsWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        const QRect kept = form.PlotTitleToTimeAxis();
        const QRect frame = window->geometry().marginsAdded(WindowFrame(*window));
        const auto place = [](const QRect& r) {
            return std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " +
                   std::to_string(r.width()) + " x " + std::to_string(r.height());
        };
        EXPECT_FALSE(kept.isEmpty()) << when;
        EXPECT_TRUE(area.contains(frame))
            << when << ": frame " << place(frame) << " in " << place(area);
        EXPECT_FALSE(frame.intersects(kept))
            << when << ": frame " << place(frame) << ", plot " << place(kept);
    };
    Child<QAction>("Endpoints")->trigger();
    QCoreApplication::processEvents();
    expectClear("maximised");
    EndpointsWindow()->move(area.topLeft());
    Child<QAction>("Endpoints")->trigger();
    EXPECT_EQ(EndpointsWindow()->pos(), area.topLeft()) << "open, it stays where it was put";
    EndpointsWindow()->hide();

    form.showNormal();
    form.setGeometry(area.x() + 8, area.y() + 40, area.width() / 2, area.height() / 2);
    QCoreApplication::processEvents();
    Child<QAction>("Endpoints")->trigger();
    QCoreApplication::processEvents();
    expectClear("half the screen");
    EXPECT_FALSE(EndpointsWindow()->geometry().intersects(form.frameGeometry()));
    EndpointsWindow()->hide();
}

class DisplayWindowOnOtherScreens : public ::testing::TestWithParam<OtherScreen> {};

TEST_P(DisplayWindowOnOtherScreens, TheEndpointsOpenClearOfThePlotsTitleAndCurves) {
    EXPECT_TRUE(PassesOnScreen("DisplayWindowTest.TheEndpointsOpenClearOfThePlotsTitleAndCurves",
                               GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Screens, DisplayWindowOnOtherScreens,
                         ::testing::Values(OtherScreen{{1920, 1080}, 1},
                                           OtherScreen{{1024, 768}, 1},
                                           OtherScreen{{1280, 1024}, 1.25}));

// Pictures of the Display window for a look by eye, fitted and at actual size: written when
// TENAVEX_SCREENSHOTS names a folder.
TEST_F(DisplayWindowTest, Screenshots) {
    const char* folder = std::getenv("TENAVEX_SCREENSHOTS");
    if (folder == nullptr) {
        GTEST_SKIP() << "TENAVEX_SCREENSHOTS not set";
    }
    LoadDataSet(kMarathe);
    RunPreset(kSingleDosePreset);
    // A window manager maximises the window in its own time.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(form.grab().save(QString(folder) + "/display-fitted.png"));
    Child<QAction>("ActualSize")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString(folder) + "/display-actual.png"));
    Child<QAction>("FitToWindow")->trigger();
    form.showNormal();
    form.resize(700, 380);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString(folder) + "/display-small.png"));
    form.showMaximized();
    while (waited.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    Child<QAction>("Compare")->trigger();
    RunPreset(kInfusionPresets[1]);
    form.MoveCursor(45);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString(folder) + "/display-held.png"));
    // A target block on Default ( Hull ), its doses given to the other sets, on each axis.
    LoadDataSet(kDefaultHull);
    RunTargetBlock(TrainOfFourConcentration(10, kDefaultHull), 10);
    Child<QAction>("GiveDoses")->trigger();
    form.MoveCursor(60);
    for (const char* axis : {"AxisAsPrinted", "AxisFitted"}) {
        Child<QAction>(axis)->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.grab().save(QString(folder) + "/display-block-" + axis + ".png"));
    }
    Child<QAction>("AxisAsPrinted")->trigger();
    LoadDataSet(kMarathe);
    SetZoom(Zoom::OfPercent(200));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString(folder) + "/display-held-zoom200.png"));
    SetZoom(Zoom());
    form.WriteHandout(std::string(folder) + "/handout.pdf");
    // The view's exports, without the cursor.
    form.WritePlotPdf(std::string(folder) + "/view.pdf");
    form.WriteViewImage(std::string(folder) + "/view.png");
    form.WriteViewImage(std::string(folder) + "/view.svg");
    // The same three held runs on each concentration axis.
    for (const char* axis : {"AxisFitted", "AxisLogarithmic", "AxisAsPrinted"}) {
        Child<QAction>(axis)->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.grab().save(QString(folder) + "/display-" + axis + ".png"));
    }
    // The three sets compared over a plot of the Custom set (set 0's values, as a file that
    // cannot be read leaves it), which has neither the response's scale nor an effect site.
    LoadDataSet(kDefaultHull);
    dataset = kCustom;
    RunPreset(kSingleDosePreset);
    Child<QAction>("Compare")->trigger();
    form.MoveCursor(45);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString(folder) + "/display-compared-over-custom.png"));
    Child<QAction>("SafeColours")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString(folder) + "/display-safe-colours.png"));
    Child<QAction>("SafeColours")->trigger();
    // The endpoints opened over the maximised window, the screen with the frames.
    Child<QAction>("Endpoints")->trigger();
    waited.restart();
    while (waited.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(form.screen()->grabWindow(0).save(QString(folder) + "/display-endpoints.png"));
    EndpointsWindow()->hide();
}

}  // namespace

// View > Colour-blind-safe lines: the fitted view, the printout and the PDF in the safe colours
// and widths; the picture, the clipboard and actual size keep the plot's own.
TEST_F(DisplayWindowPrintTest, ColourBlindSafeLinesInTheViewPrintoutAndPdfOnly) {
    LoadDataSet(kMarathe);
    RunPreset(kSingleDosePreset);
    Child<QAction>("Hold")->trigger();
    RunPreset(kSingleDosePreset);
    const QImage picture = form.Picture().copy();
    form.showNormal();
    form.resize(900, 600);
    QCoreApplication::processEvents();
    auto* image = Child<QWidget>("Image1");
    auto* safe = Child<QAction>("SafeColours");
    ASSERT_TRUE(safe->isCheckable());
    EXPECT_FALSE(safe->isChecked());
    EXPECT_EQ(safe->text(), "Colour-&blind-safe lines");
    safe->trigger();
    ASSERT_TRUE(safe->isChecked());

    // The legend's samples, where the picture has its own colours.
    const struct {
        int x, y;
        plot::Colour colour;
    } samples[] = {{70, 320, plot::kBlue},     {70, 340, plot::kGreen}, {70, 360, plot::kMaroon},
                   {270, 360, plot::kMagenta}, {270, 320, plot::kRed},  {270, 340, plot::kOlive}};
    const QImage rendered = Rendered(*image, 1);
    const double viewHeight = ViewHeight(true, 1);
    const double scale = std::min(image->width() / 600.0, image->height() / viewHeight);
    const QPointF origin((image->width() - 600 * scale) / 2,
                         (image->height() - viewHeight * scale) / 2);
    for (const auto& s : samples) {
        EXPECT_EQ(rendered.pixel(static_cast<int>(origin.x() + s.x * scale),
                                 static_cast<int>(origin.y() + s.y * scale)) |
                      0xff000000u,
                  plot::SafeColour(s.colour))
            << s.x << ", " << s.y;
        EXPECT_EQ(Pixel(form.Picture(), s.x, s.y), s.colour) << s.x << ", " << s.y;
    }
    EXPECT_EQ(form.Picture(), picture);

    // The printout: the drawing in the safe colours.
    form.Print1Click();
    dialog.okbuttonClick();
    EXPECT_EQ(device.drawn, Painted([this](QPainter& painter, const QRectF& target) {
                  DrawVectors(painter, target, form.Drawing(), plot::kHeight, true);
              }));

    // The PDF of the view (the held run's legend line under the strip), drawn at 72 dots an
    // inch: the legend's samples in the safe colours.
    const std::filesystem::path pdf = TempDir() / "safe.pdf";
    form.WritePlotPdf(pdf.string());
    const std::string png = (TempDir() / "safe").string();
    ASSERT_EQ(std::system(
                  ("pdftoppm -r 72 -png -singlefile '" + pdf.string() + "' '" + png + "'").c_str()),
              0);
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_EQ(page.size(), QSize(600, static_cast<int>(viewHeight)));
    for (const auto& s : samples) {
        const QRgb p = page.pixel(s.x, s.y);
        const QRgb want = plot::SafeColour(s.colour);
        EXPECT_LE(std::abs(qRed(p) - qRed(want)) + std::abs(qGreen(p) - qGreen(want)) +
                      std::abs(qBlue(p) - qBlue(want)),
                  6)
            << s.x << ", " << s.y;
    }

    // The clipboard and actual size keep the picture.
    script.ExpectMessage("Graphic saved to clipboard.");
    Child<QAction>("Copy1")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              picture.convertToFormat(QImage::Format_RGB32));
    Child<QAction>("ActualSize")->trigger();
    EXPECT_EQ(image->grab().toImage().convertToFormat(QImage::Format_RGB32),
              picture.convertToFormat(QImage::Format_RGB32));

    // Off again, the view is as before.
    Child<QAction>("FitToWindow")->trigger();
    safe->trigger();
    QCoreApplication::processEvents();
    const QImage plain = Rendered(*image, 1);
    EXPECT_EQ(plain.pixel(static_cast<int>(origin.x() + 70 * scale),
                          static_cast<int>(origin.y() + 320 * scale)) |
                  0xff000000u,
              plot::kBlue);
}

namespace {

// The share of the area's pixels in the pale yellow of the read-out's box.
double PaleShare(const QImage& image, const QRect& area) {
    int pale = 0;
    int all = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            pale += c.red() >= 250 && c.green() >= 244 && c.green() <= 253 && c.blue() >= 210 &&
                    c.blue() <= 232;
            ++all;
        }
    }
    return all == 0 ? 0 : pale / double(all);
}

}  // namespace

// The values of the read-out in a box beside the cursor line, on the screen alone: the
// printout, the PDF and the picture never have it.
TEST_F(DisplayWindowPrintTest, TheReadOutsBoxIsBesideTheCursorOnTheScreenOnly) {
    LoadDataSet(kMarathe);
    RunPreset(kSingleDosePreset);
    Child<QAction>("Hold")->trigger();
    const QImage picture = form.Picture().copy();
    form.showNormal();
    form.resize(1200, 800);
    QCoreApplication::processEvents();
    auto* image = static_cast<TImage*>(Child<QWidget>("Image1"));
    EXPECT_TRUE(image->ReadOutBox().isEmpty()) << "no box before the cursor is placed";

    // The plot keeps its place as the cursor comes: the read-out's table was there already.
    const QRectF view = image->ViewRect();
    const auto lineX = [&view](int minute) {
        return view.left() + MinuteX(minute) * view.width() / plot::kWidth;
    };
    // Right of the line early in the plot, left of it near the end; within the plot, at the
    // top of its data area.
    for (const int minute : {10, 115}) {
        SCOPED_TRACE(minute);
        form.MoveCursor(minute);
        QCoreApplication::processEvents();
        EXPECT_EQ(image->ViewRect(), view);
        const QRectF box = image->ReadOutBox();
        ASSERT_FALSE(box.isEmpty());
        EXPECT_EQ(box.left() > lineX(minute), minute == 10);
        EXPECT_EQ(box.right() < lineX(minute), minute == 115);
        EXPECT_GE(box.left(), view.left());
        EXPECT_LE(box.right(), view.right());
        EXPECT_NEAR(box.top(), view.top() + 62 * view.width() / plot::kWidth, 1);
        const QImage painted = Rendered(*image, 1);
        EXPECT_GT(PaleShare(painted, box.toAlignedRect().adjusted(3, 3, -3, -3)), 0.6);
        EXPECT_EQ(PaleShare(painted, QRect(0, 0, painted.width(), qRound(box.top()) - 2)), 0);
    }

    // The printout, the PDF and the picture: nothing of it.
    form.Print1Click();
    dialog.okbuttonClick();
    EXPECT_EQ(PaleShare(device.drawn, device.drawn.rect()), 0);
    const std::filesystem::path pdf = TempDir() / "cursor.pdf";
    form.WritePlotPdf(pdf.string());
    const std::string png = (TempDir() / "cursor").string();
    ASSERT_EQ(std::system(
                  ("pdftoppm -r 72 -png -singlefile '" + pdf.string() + "' '" + png + "'").c_str()),
              0);
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(PaleShare(page, page.rect()), 0);
    EXPECT_EQ(form.Picture(), picture);

    // Gone with the cursor, and at actual size.
    Child<QAction>("ActualSize")->trigger();
    EXPECT_TRUE(image->ReadOutBox().isEmpty());
    Child<QAction>("FitToWindow")->trigger();
    EXPECT_FALSE(image->ReadOutBox().isEmpty());
    form.MoveCursor(-1);
    EXPECT_TRUE(image->ReadOutBox().isEmpty());
}

namespace {

// The words of a text, split at white space.
std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.insert(word);
    }
    return words;
}

bool DarkNear(const QImage& image, int x, int row) {
    for (int y = row - 1; y <= row + 1; ++y) {
        if (qGray(image.pixel(x, y)) < 128) {
            return true;
        }
    }
    return false;
}

// View > Concentration axis: one of three, the picture's by default; the axis chosen in the
// view, the printout and the handout, while the picture, Copy and Actual size keep the
// picture's own.
TEST_F(DisplayWindowPrintTest, TheConcentrationAxisInTheViewPrintoutAndHandoutOnly) {
    auto* menu = Child<QMenu>("ConcentrationAxis1menu");
    ASSERT_NE(menu, nullptr);
    const struct {
        const char* name;
        const char* caption;
        AxisChoice choice;
        int tickRow;  // a tick's row of this axis alone, left of the axis
    } items[] = {{"AxisAsPrinted", "&As printed (0 to 16 mg/l)", AxisChoice::AsPrinted, 130},
                 {"AxisFitted", "&Fit to the runs", AxisChoice::Fitted, 92},
                 {"AxisLogarithmic", "Logarithmic &concentrations", AxisChoice::Logarithmic, 62}};
    ASSERT_EQ(menu->actions().size(), 3);
    for (std::size_t i = 0; i < 3; ++i) {
        QAction* action = menu->actions()[static_cast<qsizetype>(i)];
        EXPECT_EQ(action->objectName(), items[i].name);
        EXPECT_EQ(action->text(), items[i].caption);
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), i == 0);
    }

    LoadDataSet(kDefaultHull);
    RunPreset(kInfusionPresets[0]);
    Child<QAction>("Hold")->trigger();
    RunPreset(kInfusionPresets[2]);
    const QImage picture = form.Picture().copy();
    form.showNormal();
    form.resize(900, 600);
    QCoreApplication::processEvents();
    auto* image = Child<QWidget>("Image1");
    // The view as it stands once the window has laid out what a change of the view shows.
    Child<QAction>("AxisAsPrinted")->trigger();
    QCoreApplication::processEvents();
    const QImage printedView = Rendered(*image, 1);
    const std::string handoutPath = (TempDir() / "axis.pdf").string();
    form.WriteHandout(handoutPath);
    const std::set<std::string> printedWords = Words(PdfText(handoutPath));

    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        Child<QAction>(item.name)->trigger();
        EXPECT_EQ(form.ConcentrationAxisChoice(), item.choice);
        for (QAction* action : menu->actions()) {
            EXPECT_EQ(action->isChecked(), action->objectName() == item.name);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(Rendered(*image, 1) == printedView, item.choice == AxisChoice::AsPrinted);

        // The printout's ticks are those of the axis chosen.
        form.Print1Click();
        dialog.okbuttonClick();
        for (const auto& other : items) {
            EXPECT_EQ(DarkNear(device.drawn, 37, other.tickRow), &other == &item) << other.name;
        }

        // The handout's axis labels, "0.01" to "100" on the logarithmic axis.
        form.WriteHandout(handoutPath);
        const std::set<std::string> words = Words(PdfText(handoutPath));
        EXPECT_EQ(words.count("0.01") == 1 && printedWords.count("0.01") == 0,
                  item.choice == AxisChoice::Logarithmic);
        EXPECT_EQ(words == printedWords, item.choice == AxisChoice::AsPrinted);

        // The picture, the clipboard and actual size stay the picture's.
        EXPECT_EQ(form.Picture(), picture);
        script.ExpectMessage("Graphic saved to clipboard.");
        Child<QAction>("Copy1")->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                  picture.convertToFormat(QImage::Format_RGB32));
        Child<QAction>("ActualSize")->trigger();
        EXPECT_EQ(image->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  picture.convertToFormat(QImage::Format_RGB32));
        Child<QAction>("FitToWindow")->trigger();
    }
}

}  // namespace
