// The Endpoints window: the table and the lines under it, Ctrl+C from wherever the focus is,
// Copy, Save CSV with its dialog, replacing and failure, Help, Close and Escape, and the one
// window filled again when shown again.
#include "display/ui/EndpointsWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "display/EndpointsTable.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "platform/qt/ZoomFollow.h"
#include "protocols/BolusInfusion.h"
#include "protocols/Intermittent.h"
#include "support/OtherScreen.h"
#include "support/TestSupport.h"

namespace {

constexpr const char* kFilter = "CSV files (*.csv)|*.csv|All files|*.*";
constexpr const char* kTitle = "Save CSV";

class EndpointsWindowTest : public ProgramStateTest {
  protected:
    void SetUp() override {
        ProgramStateTest::SetUp();
        RunPreset(kSingleDosePreset);
        runs.push_back(Handed());
        LoadDataSet(kMarathe);
        RunTwoDoses();
        runs.push_back(Handed());
        TRun custom = runs[0];
        custom.tag = kCustom;
        runs.push_back(custom);
        window.SetRuns(Labelled());
    }
    void TearDown() override {
        window.hide();
        ProgramStateTest::TearDown();
    }

    TRun Handed() {
        const RecordingDisplay::Handed& last = display.handed.back();
        return MakeRun(last.protocol, *last.table, dataset, effect_on != 0, logscale != 0,
                       display.dosings.back());
    }
    std::vector<LabelledRun> Labelled() const {
        return {{"current", runs[0]}, {"A", runs[1]}, {"B", runs[2]}};
    }
    template <typename T>
    T* Child(QWidget& parent, const char* name) {
        T* found = parent.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    template <typename T>
    T* Child(const char* name) {
        return Child<T>(window, name);
    }
    // Shows the window and makes it the active one, as a click on it would.
    void ShowActive() {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    std::vector<TRun> runs;
    TEndpointsWindow window;
};

TEST_F(EndpointsWindowTest, ShowsARowPerRunAndTheLinesUnderIt) {
    EXPECT_EQ(window.windowTitle(), "Endpoints");
    auto* table = Child<QTableWidget>("EndpointsTable");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 3);
    ASSERT_EQ(table->columnCount(), static_cast<int>(EndpointsCaptions().size()));
    for (int c = 0; c < table->columnCount(); ++c) {
        // The header may break a long name over two lines; it says the name in full.
        EXPECT_EQ(table->horizontalHeaderItem(c)->text().replace('\n', ' ').toStdString(),
                  EndpointsCaptions()[c]);
        EXPECT_EQ(table->horizontalHeaderItem(c)->toolTip().toStdString(), EndpointsCaptions()[c]);
    }
    const std::vector<LabelledRun> labelled = Labelled();
    for (int r = 0; r < 3; ++r) {
        const std::vector<std::string> fields = EndpointsFields(labelled[r]);
        for (int c = 0; c < table->columnCount(); ++c) {
            ASSERT_NE(table->item(r, c), nullptr);
            EXPECT_EQ(table->item(r, c)->text().toStdString(), fields[c]) << r << ", " << c;
            EXPECT_FALSE(table->item(r, c)->flags() & Qt::ItemIsEditable);
        }
    }
    EXPECT_EQ(table->item(0, 9)->text(), "43.9");
    EXPECT_EQ(table->item(2, 6)->text(), "-");  // the Custom set has no response
    const std::vector<std::string> notes = EndpointsNotes(labelled);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(Child<QLabel>("EndpointsNotes")->text().toStdString(), notes[0] + "\n" + notes[1]);
    EXPECT_FALSE(table->accessibleName().isEmpty());
    EXPECT_EQ(Child<QPushButton>("CopyButton")->text(), "&Copy");
    EXPECT_EQ(Child<QPushButton>("SaveCsvButton")->text(), "Save CSV...");
}

// The window opens inside the screen's available area: on a screen wide enough, with every
// column of the table in view; on a smaller one as wide as the area, the table scrolling
// across. Four runs always fit. The lines under the table are shown whole. Run on the default
// screen, and by the test below on others.
TEST_F(EndpointsWindowTest, OpensInsideTheScreen) {
    std::vector<LabelledRun> four = Labelled();
    four.push_back({"C", runs[1]});
    window.SetRuns(four);
    const int designedWidth = window.width();
    ShowActive();
    const QRect area = window.screen()->availableGeometry();
    // The window is fitted before a window manager's frame is known, with an allowance for a
    // usual frame: offscreen, without a frame, exactly; under a window manager within 2 % of
    // the area's width, once it has framed the window.
    const int allowance = QGuiApplication::platformName() == "offscreen" ? 0 : area.width() / 50;
    const auto fitted = [&] {
        const int across = window.frameGeometry().width() - window.width();
        return designedWidth + across <= area.width() ||
               window.width() >= area.width() - across - allowance;
    };
    EXPECT_TRUE(QTest::qWaitFor(fitted, 1000)) << "the window was not fitted within a second";
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << ", " << frame.y() << ", "
                                      << frame.width() << " x " << frame.height();
    auto* table = Child<QTableWidget>("EndpointsTable");
    const int across = frame.width() - window.width();
    if (designedWidth + across <= area.width()) {
        EXPECT_EQ(window.width(), designedWidth);
        EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width());
        EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    } else {
        EXPECT_LE(window.width(), area.width() - across);
        EXPECT_GE(window.width(), area.width() - across - allowance);
        EXPECT_TRUE(table->horizontalScrollBar()->isVisible());
    }
    // All four runs above the scroll bar, whether it is there or not, and not a row's height
    // of blank below them.
    const int rowsEnd = table->rowViewportPosition(3) + table->rowHeight(3);
    EXPECT_LE(rowsEnd, table->viewport()->height());
    EXPECT_LT(table->viewport()->height() - rowsEnd, table->rowHeight(3));
    EXPECT_FALSE(table->verticalScrollBar()->isVisible());
    auto* notes = Child<QLabel>("EndpointsNotes");
    EXPECT_GE(notes->height(), notes->heightForWidth(notes->width()));
}

class EndpointsWindowOnOtherScreens : public ::testing::TestWithParam<OtherScreen> {};

TEST_P(EndpointsWindowOnOtherScreens, OpensInsideTheScreen) {
    EXPECT_TRUE(PassesOnScreen("EndpointsWindowTest.OpensInsideTheScreen", GetParam()));
}

std::vector<OtherScreen> Screens() {
    std::vector<OtherScreen> screens = {{{1920, 1080}, 1}};
    for (const OtherScreen& smaller : SmallerScreens()) {
        screens.push_back(smaller);
    }
    return screens;
}

INSTANTIATE_TEST_SUITE_P(Screens, EndpointsWindowOnOtherScreens, ::testing::ValuesIn(Screens()));

TEST_F(EndpointsWindowTest, CtrlCCopiesTheWholeTableWhereverTheFocusIs) {
    ShowActive();
    auto* table = Child<QTableWidget>("EndpointsTable");
    const QString text = QString::fromStdString(EndpointsText(Labelled()));
    // A cell of the table, another cell, the Close button: always the whole table.
    const auto cell = [&](int row, int column) {
        table->setFocus();
        table->setCurrentCell(row, column);
        return static_cast<QWidget*>(table);
    };
    const std::vector<std::function<QWidget*()>> focus = {
        [&] { return cell(1, 7); },
        [&] { return cell(2, 0); },
        [&] {
            Child<QPushButton>("CloseButton")->setFocus();
            return Child<QPushButton>("CloseButton");
        },
    };
    for (const auto& place : focus) {
        QGuiApplication::clipboard()->setText("old");
        QWidget* target = place();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text) << target->objectName().toStdString();
    }
    EXPECT_TRUE(window.isVisible());
}

// The header line that scripts read from Copy, CSV, --endpoints and endpoints.tsv.
constexpr const char* kHeaderLine =
    "run\tdata set\tprotocol\ttotal dose (mg)\tpeak plasma (mg/l)\tminute of the peak\t"
    "onset (min)\tnadir (%)\tminute of the nadir\trecovery to 25 % (min)\t"
    "recovery to 75 % (min)\trecovery to 90 % (min)\trecovery index (min)\t"
    "minutes at or below 10 %";

TEST_F(EndpointsWindowTest, TheScreenSaysResponseWhileCopyAndCsvKeepTheirHeaderLine) {
    // On screen the response is in per cent of control, never a train-of-four ratio.
    auto* table = Child<QTableWidget>("EndpointsTable");
    const auto caption = [&](int c) {
        return table->horizontalHeaderItem(c)->text().replace('\n', ' ').toStdString();
    };
    EXPECT_EQ(caption(7), "nadir (% of control)");
    EXPECT_EQ(caption(9), "response recovers to 25 % (min)");
    EXPECT_EQ(caption(10), "response recovers to 75 % (min)");
    EXPECT_EQ(caption(11), "response recovers to 90 % (min)");
    for (int c = 0; c < table->columnCount(); ++c) {
        EXPECT_EQ(caption(c).find("recovery to"), std::string::npos) << caption(c);
    }

    QGuiApplication::clipboard()->setText("old");
    Child<QPushButton>("CopyButton")->click();
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied.substr(0, copied.find('\n') + 1), std::string(kHeaderLine) + "\n");

    const std::filesystem::path name = TempDir() / "header.csv";
    script.ExpectSaveDialog({kFilter, kTitle, "endpoints.csv"}, {true, name.string()});
    Child<QPushButton>("SaveCsvButton")->click();
    std::string csvLine = kHeaderLine;
    std::replace(csvLine.begin(), csvLine.end(), '\t', ',');
    const std::string written = ReadFile(name.string());
    EXPECT_EQ(written.substr(0, written.find('\n') + 1), csvLine + "\r\n");

    // The batch's --endpoints and endpoints.tsv write the Copy text.
    EXPECT_EQ(EndpointsText({}), std::string(kHeaderLine) + "\n");
}

TEST_F(EndpointsWindowTest, CopyPutsTheTableOnTheClipboardAsText) {
    QGuiApplication::clipboard()->setText("old");
    Child<QPushButton>("CopyButton")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), EndpointsText(Labelled()));
}

TEST_F(EndpointsWindowTest, SaveCsvWritesTheTableQuotedWhereAFieldHoldsAComma) {
    const std::filesystem::path name = TempDir() / "lesson";
    script.ExpectSaveDialog({kFilter, kTitle, "endpoints.csv"}, {true, name.string()});
    Child<QPushButton>("SaveCsvButton")->click();
    // A name without an extension is given .csv.
    const std::string written = ReadFile(name.string() + ".csv");
    EXPECT_EQ(written, EndpointsCsv(Labelled()));
    const std::string second = written.substr(written.find("\r\n") + 2);
    EXPECT_TRUE(second.starts_with("current,Default ( Hull ),\"Single dose, 0.6mg/kg.\",42.0,"))
        << second;

    // An existing file is replaced only when the user agrees; Cancel writes nothing.
    const std::string existing = WriteFile("table.csv", "old");
    script.ExpectSaveDialog({kFilter, kTitle, "endpoints.csv"}, {true, existing});
    script.ExpectConfirm(existing + " already exists.\nDo you want to replace it?", false);
    Child<QPushButton>("SaveCsvButton")->click();
    EXPECT_EQ(ReadFile(existing), "old");
    script.ExpectSaveDialog({kFilter, kTitle, "endpoints.csv"}, {true, existing});
    script.ExpectConfirm(existing + " already exists.\nDo you want to replace it?", true);
    Child<QPushButton>("SaveCsvButton")->click();
    EXPECT_EQ(ReadFile(existing), EndpointsCsv(Labelled()));
    script.ExpectSaveDialog({kFilter, kTitle, "endpoints.csv"}, {false, "endpoints.csv"});
    Child<QPushButton>("SaveCsvButton")->click();
}

TEST_F(EndpointsWindowTest, AFileThatCannotBeWrittenGoesToTheErrorReport) {
    const std::filesystem::path name = TempDir() / "missing" / "table.csv";
    script.ExpectSaveDialog({kFilter, kTitle, "endpoints.csv"}, {true, name.string()});
    script.ExpectError("table.csv");
    Child<QPushButton>("SaveCsvButton")->click();
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(EndpointsWindowTest, HelpOpensTheTopicOnComparingRunsAndLeavesTheWindowOpen) {
    ShowActive();
    auto* help = Child<QPushButton>("HelpButton");
    ASSERT_NE(help, nullptr);
    // Beside Copy and Save CSV, as in the decrement window, with Close apart on the right.
    EXPECT_EQ(help->text(), "&Help");
    EXPECT_FALSE(help->icon().isNull());
    EXPECT_NEAR(help->geometry().center().y(),
                Child<QPushButton>("SaveCsvButton")->geometry().center().y(), 1);
    EXPECT_GT(help->x(), Child<QPushButton>("SaveCsvButton")->x());
    EXPECT_LT(help->x(), Child<QPushButton>("CloseButton")->x());
    EXPECT_EQ(Child<QPushButton>("SaveCsvButton")->nextInFocusChain(), help);
    EXPECT_EQ(help->nextInFocusChain(), Child<QPushButton>("CloseButton"));

    script.ExpectHelp("QUORVANE.HLP", "compare");
    help->click();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(window.isVisible());

    // Alt+H from the table; the button shows its press before it clicks.
    script.ExpectHelp("QUORVANE.HLP", "compare");
    QTest::keyClick(Child<QTableWidget>("EndpointsTable"), Qt::Key_H, Qt::AltModifier);
    QElapsedTimer waited;
    waited.start();
    while (!script.Done() && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(script.Done());
}

TEST_F(EndpointsWindowTest, CloseAndEscapeCloseTheWindow) {
    ShowActive();
    Child<QPushButton>("CloseButton")->click();
    EXPECT_FALSE(window.isVisible());

    ShowActive();
    auto* table = Child<QTableWidget>("EndpointsTable");
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(EndpointsWindowTest, TheOneWindowIsFilledAgainWhenShownAgain) {
    ShowEndpoints(Labelled());
    TEndpointsWindow* shown = EndpointsWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    auto* table = Child<QTableWidget>(*shown, "EndpointsTable");
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(shown->Text(), EndpointsText(Labelled()));

    // A refresh while it is shown fills it again; once it is closed, only showing it does.
    const std::vector<LabelledRun> one = {{"current", runs[1]}};
    RefreshEndpoints(one);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 1)->text(), "Marathe");
    shown->CloseClick();
    RefreshEndpoints(Labelled());
    EXPECT_EQ(table->rowCount(), 1);
    ShowEndpoints(Labelled());
    EXPECT_EQ(EndpointsWindow(), shown);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(shown->Text(), EndpointsText(Labelled()));
    shown->CloseClick();
}

// Pictures of the window for a look by eye: written when TENAVEX_SCREENSHOTS names a folder.
TEST_F(EndpointsWindowTest, Screenshots) {
    const char* folder = std::getenv("TENAVEX_SCREENSHOTS");
    if (folder == nullptr) {
        GTEST_SKIP() << "TENAVEX_SCREENSHOTS not set";
    }
    // The current run and three held ones, as a teacher comparing the sets would have them.
    std::vector<TRun> compared;
    for (uint8_t set : {kDefaultHull, kDefaultHull, kAlternateHull, kMarathe}) {
        LoadDataSet(set);
        RunPreset(kSingleDosePreset);
        compared.push_back(Handed());
    }
    LoadDataSet(kDefaultHull);
    RunTwoDoses();
    compared[0] = Handed();
    ShowEndpoints(
        {{"current", compared[0]}, {"A", compared[1]}, {"B", compared[2]}, {"C", compared[3]}});
    TEndpointsWindow* shown = EndpointsWindow();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(shown->grab().save(QString(folder) + "/endpoints.png"));
    // The screen too, with the window manager's frame around the window.
    EXPECT_TRUE(shown->screen()->grabWindow(0).save(QString(folder) + "/endpoints-screen.png"));
    SetZoom(Zoom::OfPercent(200));
    while (waited.elapsed() < 2500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(shown->grab().save(QString(folder) + "/endpoints-zoom200.png"));
    SetZoom(Zoom());
    shown->CloseClick();
}

}  // namespace
