/*
 * Tests the window that shows the full results of the integration routines as lines of text in a
 * memo. The fixture builds a new window for each test, and the tests call WriteFullResults on it
 * directly, then read the memo back line by line. Writing a report also changes the global model
 * state, as it loads the default data set, while closing the window must leave that state alone.
 * The last test repeats the placement check on smaller screens.
 */
#include "verify/ui/ModelTestReportWindow.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/MainScreen.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "support/OtherScreen.h"
#include "support/TestSupport.h"
#include "verify/ModelTestReport.h"

namespace {

class ModelTestReportWindowTest : public ProgramStateTest {
  protected:
    void SetUp() override {
        ProgramStateTest::SetUp();
        window = std::make_unique<TInt_Test>();
    }

    // Splits the memo by text blocks, one for each line of the report however it is wrapped on
    // screen. An empty document still has one block, so an empty memo gives one empty string, not
    // an empty list.
    std::vector<std::string> MemoLines() const {
        std::vector<std::string> lines;
        for (QTextBlock block = window->Memo1->document()->begin(); block.isValid();
             block = block.next()) {
            lines.push_back(block.text().toStdString());
        }
        return lines;
    }

    std::unique_ptr<TInt_Test> window;
};

TEST_F(ModelTestReportWindowTest, WindowBeforeAnyReport) {
    EXPECT_EQ("Integration Test Routines", window->windowTitle().toStdString());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QRect(8, 8, 617, 321), window->Memo1->geometry());
    EXPECT_EQ("Memo1", window->Memo1->toPlainText().toStdString());
    EXPECT_EQ(Qt::ScrollBarAlwaysOff, window->Memo1->horizontalScrollBarPolicy());
    EXPECT_EQ(Qt::ScrollBarAlwaysOff, window->Memo1->verticalScrollBarPolicy());
    EXPECT_EQ(QRect(520, 336, 105, 33), window->BitBtn1->geometry());
    EXPECT_EQ("&Close", window->BitBtn1->text().toStdString());
    EXPECT_EQ("closes this window", window->BitBtn1->toolTip().toStdString());

    // The values line up only when every character is as wide as every other.
    const QFontMetrics metrics(window->Memo1->font());
    // In a proportional font i is far narrower than W, so equal widths show that a fixed-width
    // font was really found.
    EXPECT_EQ(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'));
    EXPECT_EQ(metrics.horizontalAdvance(' '), metrics.horizontalAdvance('%'));
}

TEST_F(ModelTestReportWindowTest, ReportFillsTheMemoShowsTheWindowAndInstallsSetZero) {
    // Old text that must go: if the report were appended, the count of 48 below would be exceeded.
    window->Memo1->setPlainText("an old report\nof two lines");
    // The main screen shows the set the report loads.
    TScreen1Form screen;
    Screen1Form = &screen;
    LoadDataSet(kMarathe);
    screen.ShowDataSet();
    // Makes sure the main screen starts on another set, so that the default button found checked
    // later is the report's doing.
    ASSERT_TRUE(screen.MaratheButton->isChecked());

    window->WriteFullResults();
    Screen1Form = nullptr;

    const std::vector<std::string> lines = MemoLines();
    // Stops the test on a wrong count, since lines[0] is read next.
    ASSERT_EQ(48u, lines.size());
    EXPECT_EQ("Equations evaluated by Euler's algorithm ( 1000 steps ) are:- ", lines[0]);
    // The report is computed a second time here, so the check relies on it giving the same lines
    // on every call.
    EXPECT_EQ(FullResultsReport(), lines);
    EXPECT_TRUE(screen.Defaultbutton->isChecked());
    EXPECT_EQ(dataset, kDefaultHull);
    EXPECT_EQ(effect_on, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(Qt::ScrollBarAlwaysOn, window->Memo1->horizontalScrollBarPolicy());
    EXPECT_EQ(Qt::ScrollBarAlwaysOn, window->Memo1->verticalScrollBarPolicy());
}

// No main screen is installed in this test, so the report has to manage without one to update.
TEST_F(ModelTestReportWindowTest, SecondReportReplacesTheFirstAndWorksWithoutAHook) {
    window->WriteFullResults();
    window->WriteFullResults();
    EXPECT_EQ(48u, MemoLines().size());
}

TEST_F(ModelTestReportWindowTest, CloseButtonHidesTheWindowAndKeepsTheModel) {
    window->WriteFullResults();
    // A value set after the report: if closing the window loaded a data set again, the 14 would be
    // lost.
    dose = 14;
    window->BitBtn1->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(14.0, dose);
    EXPECT_EQ(48u, MemoLines().size());
}

// A key as the keyboard sends it to the control with the focus.
void Key(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

TEST_F(ModelTestReportWindowTest, EscapeClosesTheWindowAsTheCloseButtonDoes) {
    window->WriteFullResults();
    dose = 14;
    Key(window->Memo1, Qt::Key_Down);  // other keys go to the report
    EXPECT_TRUE(window->isVisible());
    Key(window->Memo1, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(14.0, dose);
    EXPECT_EQ(48u, MemoLines().size());
}

// The designed place, 16 pixels left of the screen, would cut off the report's first column:
// the window opens inside the screen's available area, at its designed size where that fits.
// Run on the default screen, and by the test below on others.
TEST_F(ModelTestReportWindowTest, OpensInsideTheScreen) {
    window->WriteFullResults();
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << ", " << frame.y() << ", "
                                      << frame.width() << " x " << frame.height();
    // The frame includes the title bar and borders, the client area does not; the differences are
    // what the decoration takes up.
    const int across = frame.width() - client.width();
    const int down = frame.height() - client.height();
    // The decoration has to fit too: with 10 pixels of borders, an area 600 wide leaves a client
    // width of 590, while one of 1000 allows the full 640.
    EXPECT_EQ(client.width(), std::min(640, area.width() - across));
    EXPECT_EQ(client.height(), std::min(411, area.height() - down));
    // The memo sits 8 pixels inside the window, so a client area starting at -16 would put its
    // left edge at -8, off a screen that begins at 0.
    EXPECT_GE(window->Memo1->mapToGlobal(QPoint(0, 0)).x(), area.left());
}

// Needs no window or model state of its own, as the check is made by the test it names.
class ModelTestReportOnOtherScreens : public ::testing::TestWithParam<OtherScreen> {};

TEST_P(ModelTestReportOnOtherScreens, OpensInsideTheScreen) {
    // The test is named by a string, so renaming that test or its fixture means changing this text
    // as well.
    EXPECT_TRUE(PassesOnScreen("ModelTestReportWindowTest.OpensInsideTheScreen", GetParam()));
}

// Makes one test for each screen in the list, so a failure shows which of them the window did not
// fit.
INSTANTIATE_TEST_SUITE_P(Screens, ModelTestReportOnOtherScreens,
                         ::testing::ValuesIn(SmallerScreens()));

}  // namespace
