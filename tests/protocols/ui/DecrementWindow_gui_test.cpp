// The Decrement times window: the table and chart of the current set, Ctrl+C from a focused
// cell or a button, Save CSV, Help, Close and Escape; opened from the main screen's menu for
// the set of the moment without changing the model state.
#include "protocols/ui/DecrementWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/MainScreen.h"
#include "app/ShellFixture.h"
#include "display/DecrementChart.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/ParameterCheck.h"
#include "platform/qt/ZoomFollow.h"
#include "protocols/BolusInfusion.h"
#include "support/TestSupport.h"

namespace {

constexpr const char* kFilter = "CSV files (*.csv)|*.csv|All files|*.*";

class DecrementWindowTest : public ProgramStateTest {
  protected:
    void TearDown() override {
        window.hide();
        ProgramStateTest::TearDown();
    }
    void Fill(uint8_t set) {
        LoadDataSet(set);
        window.SetTable(ComputeDecrementTimes());
    }
    // The Custom set from a file of these lines under [constants], and its table.
    void FillCustom(const std::string& lines) {
        const std::string path = WriteFile("custom.ini", "[constants]\r\n" + lines);
        script.ExpectOpenDialog({kIniFilter, "Open INI file", "QUORVANE.INI"}, {true, path});
        Fill(kCustom);
    }
    template <typename T>
    T* Child(const char* name) {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void ShowActive() {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The chart as the screen shows it at a device pixel ratio.
    QImage Chart(qreal ratio) {
        auto* chart = Child<QWidget>("DecrementChart");
        window.resize(1000, 640);
        window.layout()->activate();
        QImage image(chart->size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        chart->render(&image);
        return image;
    }

    TDecrementWindow window;
};

TEST_F(DecrementWindowTest, ShowsARowPerDurationWithTheColumnsOfTheSet) {
    EXPECT_EQ(window.windowTitle(), "Decrement times");
    for (const uint8_t set : {kDefaultHull, kMarathe}) {
        Fill(set);
        const bool effect = set == kMarathe;
        auto* table = Child<QTableWidget>("DecrementTable");
        ASSERT_EQ(table->rowCount(), 48);
        const std::vector<std::string> columns = DecrementCaptions(effect);
        ASSERT_EQ(table->columnCount(), static_cast<int>(columns.size()));
        for (int c = 0; c < table->columnCount(); ++c) {
            // The header may put the unit on a line of its own; its tool tip is the name that
            // Copy and CSV write.
            EXPECT_EQ(table->horizontalHeaderItem(c)->text().replace('\n', ' ').toStdString(),
                      columns[c]);
            EXPECT_EQ(table->horizontalHeaderItem(c)->toolTip().toStdString(),
                      DecrementColumns(effect)[c]);
        }
        for (int r = 0; r < 48; ++r) {
            const std::vector<std::string> fields =
                DecrementFields(window.Table().rows[static_cast<std::size_t>(r)], effect);
            for (int c = 0; c < table->columnCount(); ++c) {
                ASSERT_NE(table->item(r, c), nullptr);
                EXPECT_EQ(table->item(r, c)->text().toStdString(), fields[c]);
                EXPECT_FALSE(table->item(r, c)->flags() & Qt::ItemIsEditable);
            }
        }
        EXPECT_EQ(table->item(1, 1)->text(), effect ? "6.5" : "3.9");  // D = 10
        EXPECT_TRUE(Child<QLabel>("DecrementCaption")->text().startsWith(DataSetName(set)));
        EXPECT_EQ(window.Text(), DecrementText(window.Table()));
    }
}

TEST_F(DecrementWindowTest, TheScreenNamesTheHalfTimeWhileCopyAndCsvKeepTheirHeaderLine) {
    Fill(kMarathe);
    auto* table = Child<QTableWidget>("DecrementTable");
    QTableWidgetItem* half = table->horizontalHeaderItem(1);
    EXPECT_EQ(half->text().replace('\n', ' ').toStdString(), "context-sensitive half-time (min)");
    EXPECT_EQ(half->toolTip().toStdString(), "plasma -50 % (min)");

    QGuiApplication::clipboard()->setText("old");
    Child<QPushButton>("CopyButton")->click();
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied.substr(0, copied.find('\n') + 1),
              "D (min)\tplasma -50 % (min)\tplasma -80 % (min)\teffect -50 % (min)\n");
    const std::string folder = TempDir().string();
    script.ExpectSaveDialog({kFilter, "Save CSV", "decrement-marathe.csv"},
                            {true, folder + "/header.csv"});
    Child<QPushButton>("SaveCsvButton")->click();
    const std::string written = ReadFile(folder + "/header.csv");
    EXPECT_EQ(written.substr(0, written.find('\n') + 1),
              "D (min),plasma -50 % (min),plasma -80 % (min),effect -50 % (min)\r\n");
}

TEST_F(DecrementWindowTest, CtrlCCopiesTheWholeTableFromACellOrAButton) {
    Fill(kMarathe);
    ShowActive();
    auto* table = Child<QTableWidget>("DecrementTable");
    const QString text = QString::fromStdString(DecrementText(window.Table()));
    for (QWidget* target :
         {static_cast<QWidget*>(table), static_cast<QWidget*>(Child<QPushButton>("CloseButton"))}) {
        QGuiApplication::clipboard()->setText("old");
        target->setFocus();
        if (target == table) {
            table->setCurrentCell(7, 2);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text) << target->objectName().toStdString();
    }
    QGuiApplication::clipboard()->setText("old");
    Child<QPushButton>("CopyButton")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
}

TEST_F(DecrementWindowTest, SaveCsvWritesTheTable) {
    Fill(kDefaultHull);
    const std::string folder = TempDir().string();
    script.ExpectSaveDialog({kFilter, "Save CSV", "decrement-default.csv"},
                            {true, folder + "/times"});
    Child<QPushButton>("SaveCsvButton")->click();
    EXPECT_EQ(ReadFile(folder + "/times.csv"), DecrementCsv(window.Table()));
    EXPECT_EQ(window.Csv(), DecrementCsv(window.Table()));
    // Cancel writes nothing.
    script.ExpectSaveDialog({kFilter, "Save CSV", "decrement-default.csv"},
                            {false, "decrement-default.csv"});
    Child<QPushButton>("SaveCsvButton")->click();
    EXPECT_FALSE(std::filesystem::exists("decrement-default.csv"));
}

TEST_F(DecrementWindowTest, HelpOpensTheDecrementTopic) {
    Fill(kDefaultHull);
    script.ExpectHelp("QUORVANE.HLP", "decrement");
    Child<QPushButton>("HelpButton")->click();
}

TEST_F(DecrementWindowTest, CloseAndEscapeCloseTheWindow) {
    Fill(kDefaultHull);
    ShowActive();
    Child<QPushButton>("CloseButton")->click();
    EXPECT_FALSE(window.isVisible());
    ShowActive();
    Child<QTableWidget>("DecrementTable")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// A set whose runs overflow: the window says so, above the table when some runs have times (a
// run that overflows shows "overflow" where a time would be) and in the place of the chart and
// the table when none has; a set whose runs are finite shows no such line.
TEST_F(DecrementWindowTest, RunsThatOverflowAreSaidToOverflow) {
    struct Case {
        const char* what;
        const char* lines;  // of the Custom set; none for Default ( Hull )
        bool tableShown;
    };
    const Case cases[] = {
        {"every run", "k12 = 0\r\nk21 = 0\r\nk10 = 1000\r\n", false},
        {"the runs of D = 115 and longer", "k12 = 0\r\nk21 = 0\r\nk10 = -1\r\n", true},
        {"none", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.lines != nullptr ? FillCustom(c.lines) : Fill(kDefaultHull);
        const std::optional<std::string> said = DecrementOverflowText(window.Table());
        ASSERT_EQ(said.has_value(), c.lines != nullptr);
        auto* overflow = Child<QLabel>("DecrementOverflow");
        ASSERT_NE(overflow, nullptr);
        EXPECT_EQ(overflow->isVisibleTo(&window), said.has_value());
        EXPECT_EQ(overflow->text().toStdString(), said.value_or(""));
        auto* table = Child<QTableWidget>("DecrementTable");
        EXPECT_EQ(table->isVisibleTo(&window), c.tableShown);
        EXPECT_EQ(Child<QWidget>("DecrementChart")->isVisibleTo(&window), c.tableShown);
        EXPECT_EQ(Child<QLabel>("DecrementNotes")->isVisibleTo(&window), c.tableShown);
        if (c.lines != nullptr && c.tableShown) {
            EXPECT_EQ(table->item(21, 1)->text(), "-");  // D = 110
            EXPECT_EQ(table->item(22, 1)->text(), "overflow");
            EXPECT_TRUE(overflow->text().startsWith("The runs of D = 115 to 240 minutes"));
        }
    }
}

int CountPixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// Rows of the image that are pure black for more than half its width: the frame's top and
// bottom edges and nothing else.
int BlackRows(const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int black = 0;
        for (int x = 0; x < image.width(); ++x) {
            black += image.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
        }
        rows += 2 * black > image.width() ? 1 : 0;
    }
    return rows;
}

TEST_F(DecrementWindowTest, TheChartDrawsEachCurveInItsColourCrispAtEveryPixelRatio) {
    Fill(kDefaultHull);
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = Chart(ratio);
        EXPECT_GT(CountPixels(image, qRgb(0, 0, 255)), 300 * ratio * ratio) << ratio;
        EXPECT_EQ(CountPixels(image, qRgb(128, 0, 0)), 0) << "no effect site on Hull";
        // Each edge of the frame one logical pixel thick, whole device pixels, no blur.
        EXPECT_EQ(BlackRows(image), static_cast<int>(2 * ratio)) << ratio;
    }
    Fill(kMarathe);
    const QImage image = Chart(2);
    EXPECT_GT(CountPixels(image, qRgb(128, 0, 0)), 1000);
    EXPECT_GT(CountPixels(image, qRgb(0, 0, 255)), 1000);
}

// The pixels darker than mid-grey: the frame, ticks and texts.
int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return dark;
}

// In a window large enough for a class to read it from the back, the chart's text and lines
// grow with it: the frame's edges as thick as the growth, and the dark pixels of its frame,
// ticks and texts grow with the chart's area, not only with its length.
TEST_F(DecrementWindowTest, TheChartsTextAndLinesGrowWithTheWindow) {
    Fill(kDefaultHull);
    auto* chart = Child<QWidget>("DecrementChart");
    const auto render = [&](const QSize& size) {
        window.resize(size);
        window.layout()->setGeometry(window.rect());  // now, not when the window is shown
        QImage image(chart->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        chart->render(&image);
        return image;
    };
    const QImage small = render({1000, 640});
    ASSERT_LE(DecrementChartGrowth(chart->width(), chart->height()), 1.0L);
    EXPECT_EQ(BlackRows(small), 2);
    const QImage large = render({2200, 1300});
    const long double growth = DecrementChartGrowth(chart->width(), chart->height());
    ASSERT_GE(growth, 2.0L);
    EXPECT_EQ(BlackRows(large), 2 * DecrementChartLineWidth(growth));
    const double across = large.width() / static_cast<double>(small.width());
    EXPECT_GT(DarkPixels(large), 0.75 * static_cast<double>(growth) * across * DarkPixels(small));
}

// Pictures of the window for a look by eye: written when TENAVEX_SCREENSHOTS names a folder.
TEST_F(DecrementWindowTest, Screenshots) {
    const char* folder = std::getenv("TENAVEX_SCREENSHOTS");
    if (folder == nullptr) {
        GTEST_SKIP() << "TENAVEX_SCREENSHOTS not set";
    }
    const auto shoot = [&](const QString& name) {
        window.show();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 1500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_TRUE(window.grab().save(QString(folder) + "/decrement-" + name + ".png"));
    };
    for (const uint8_t set : {kMarathe, kDefaultHull}) {
        Fill(set);
        shoot(DataSetWord(set));
    }
    // A large window: the chart's text and lines grow with it; then at 200 %.
    window.resize(1800, 1000);
    shoot("large");
    SetZoom(Zoom::OfPercent(200));
    shoot("large-zoom200");
    SetZoom(Zoom());
    window.resize(1000, 640);
    // Runs that overflow: all of them, and those of the longer infusions.
    FillCustom("k12 = 0\r\nk21 = 0\r\nk10 = 1000\r\n");
    shoot("overflow");
    FillCustom("k12 = 0\r\nk21 = 0\r\nk10 = -1\r\n");
    shoot("overflow-longer");
}

// From the main screen.
class DecrementMenuTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartAgreed();
    }
    void TearDown() override {
        if (DecrementWindow() != nullptr) {
            DecrementWindow()->hide();
        }
        ShellTest::TearDown();
    }
};

TEST_F(DecrementMenuTest, TheMenuItemShowsTheCurrentSetAndChangesNothing) {
    QAction* item = Screen1Form->MenuItem("decrementClick");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Decrement times...");
    Screen1Form->MenuItem("Marathe1Click")->trigger();
    RunPreset(kInfusionPresets[0]);
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    item->trigger();
    ASSERT_NE(DecrementWindow(), nullptr);
    EXPECT_TRUE(DecrementWindow()->isVisible());
    EXPECT_EQ(DecrementWindow()->Table().dataset, kMarathe);
    EXPECT_TRUE(DecrementWindow()->Table().effectModelled);
    EXPECT_EQ(TakeProgramStateSnapshot(), before);
    // Shown again, for the set chosen since.
    Screen1Form->MenuItem("Default1Click")->trigger();
    item->trigger();
    EXPECT_EQ(DecrementWindow()->Table().dataset, kDefaultHull);
    EXPECT_FALSE(DecrementWindow()->Table().effectModelled);
    EXPECT_EQ(DecrementWindow()->Text(), DecrementText(ComputeDecrementTimes()));
}

TEST_F(DecrementMenuTest, UnusableParametersAreRefusedWithTheirMessage) {
    if (DecrementWindow() != nullptr) {
        DecrementWindow()->hide();
    }
    v2 = -1;
    script.ExpectMessage(UnusableParameterText().value());
    Screen1Form->MenuItem("decrementClick")->trigger();
    EXPECT_TRUE(DecrementWindow() == nullptr || !DecrementWindow()->isVisible());
}

}  // namespace
