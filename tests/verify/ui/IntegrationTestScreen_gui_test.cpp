/*
 * Tests the screen that sets Euler and Runge-Kutta results for e^(-1) and e^(1) beside the
 * calculated values. The fixture builds new windows for each test and publishes them in the
 * globals Form1 and Int_Test; a test that plots must also call InstallDisplayWindow before it
 * clicks the graph button. Every test but the layout one calls StartIntegrationTest, which fills
 * the boxes, shows the screen and leaves the curves in the global ResultSeries. The tests then
 * click buttons or send keys and check the windows, the series and the pixels of the plot.
 */
#include "verify/ui/IntegrationTestScreen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>

#include "display/ui/DisplayWindow.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"
#include "verify/ui/ModelTestReportWindow.h"

namespace {

// The screen as the program holds it: the one Form1, with the report window and, where a
// test needs it, the real Display window leading back to this screen.
class IntegrationTestScreenTest : public ProgramStateTest {
  protected:
    // The program's functions take no window argument, so the globals must point at these windows
    // before a test calls one.
    void SetUp() override {
        ProgramStateTest::SetUp();
        form = std::make_unique<TForm1>();
        report = std::make_unique<TInt_Test>();
        Form1 = form.get();
        Int_Test = report.get();
    }
    // Googletest destroys the fixture's members only after TearDown, so clearing the globals here
    // means that none of them points at a deleted window.
    void TearDown() override {
        Form1 = nullptr;
        Int_Test = nullptr;
        Form2 = nullptr;
        ProgramStateTest::TearDown();
    }
    // Only the plot tests call this, and they do so before the first click on the graph button.
    // The fixture keeps ownership; Form2 is a plain pointer to the same window.
    void InstallDisplayWindow() {
        display2 = std::make_unique<TForm2>();
        Form2 = display2.get();
    }

    std::unique_ptr<TForm1> form;
    std::unique_ptr<TInt_Test> report;
    std::unique_ptr<TForm2> display2;
};

std::string Text(const QLineEdit* box) {
    return box->text().toStdString();
}

TEST_F(IntegrationTestScreenTest, ControlsStandAtTheirPlacesWithTheirTexts) {
    EXPECT_EQ("Integration Test Routine", form->windowTitle().toStdString());
    EXPECT_FALSE(form->isVisible()) << "hidden until a test has run";

    // Each place is x, y, width, height in pixels relative to the parent widget, so a change of
    // layout has to be repeated in these tables.
    const struct {
        QLabel* label;
        const char* caption;
        QRect place;
    } labels[] = {
        {form->Label2, "e^(-1)", {16, 8, 121, 16}},
        {form->Label3, "e^(1)", {160, 8, 129, 16}},
        {form->Label1, "Initial values:", {16, 24, 121, 24}},
        {form->Label5, "Calculated:", {16, 80, 121, 25}},
        {form->Label4, "Euler:", {16, 152, 121, 16}},
        {form->Label6, "Error:", {16, 192, 121, 17}},
        {form->Label7, "Runge-Kutta:", {16, 256, 121, 17}},
        {form->Label8, "Error:", {16, 296, 121, 16}},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(l.caption, l.label->text().toStdString());
        EXPECT_EQ(l.place, l.label->geometry()) << l.caption;
    }

    const struct {
        QLineEdit* box;
        QRect place;
    } boxes[] = {
        {form->Edit2, {16, 48, 121, 24}},    {form->Edit3, {160, 48, 121, 24}},
        {form->Edit8, {16, 104, 121, 24}},   {form->Edit9, {160, 104, 121, 24}},
        {form->Edit5, {16, 168, 121, 24}},   {form->Edit6, {160, 168, 121, 24}},
        {form->Edit11, {16, 208, 121, 24}},  {form->Edit12, {160, 208, 121, 24}},
        {form->Edit1, {16, 272, 121, 24}},   {form->Edit4, {160, 272, 121, 24}},
        {form->Edit7, {16, 312, 121, 24}},   {form->Edit10, {160, 312, 121, 24}},
        {form->Edit13, {320, 104, 145, 24}}, {form->Edit14, {320, 168, 145, 24}},
    };
    for (const auto& b : boxes) {
        const std::string name = b.box->objectName().toStdString();
        EXPECT_EQ(b.place, b.box->geometry()) << name;
        EXPECT_TRUE(b.box->isReadOnly()) << name;
        // TabFocus is a single bit of the policy. A box that takes focus by mouse click alone
        // still passes, whereas StrongFocus, which includes that bit, fails.
        EXPECT_FALSE(b.box->focusPolicy() & Qt::TabFocus) << name << " is no tab stop";
    }

    const struct {
        QPushButton* button;
        const char* caption;
        const char* hint;
        QRect place;
    } buttons[] = {
        {form->GraphButton, "&Graph", "Show plot of exponential curves", {320, 48, 89, 33}},
        {form->Full_Results, "&Full results", "Full data results", {320, 264, 89, 33}},
        {form->BitBtn1, "&Close", "Exit this screen", {320, 304, 89, 33}},
    };
    for (const auto& b : buttons) {
        // The text keeps its ampersand, which marks the shortcut letter, so the captions in the
        // table need it too.
        EXPECT_EQ(b.caption, b.button->text().toStdString());
        EXPECT_EQ(b.hint, b.button->toolTip().toStdString());
        EXPECT_EQ(b.place, b.button->geometry()) << b.caption;
    }
    EXPECT_FALSE(form->BitBtn1->icon().isNull()) << "the close button shows its glyph";
}

TEST_F(IntegrationTestScreenTest, TestRoutinesFillTheBoxesAndShowTheScreenMaximised) {
    ShowWaitForm();
    StartIntegrationTest();
    // The whole list is compared, so a second show, or a hide that comes too early, fails as well.
    EXPECT_EQ((std::vector<std::string>{"show", "hide"}), wait.events);

    // The Euler values follow from 1000 steps of 0.001: 0.999^1000 = 0.3677 and 1.001^1000 =
    // 2.7169. Against 0.3679 and 2.7183 both are off by about 0.05%. The Runge-Kutta errors vanish
    // at four decimals.
    const struct {
        QLineEdit* box;
        const char* text;
    } boxes[] = {
        {form->Edit2, "1.00"},
        {form->Edit3, "1.00"},
        {form->Edit8, "0.3679"},
        {form->Edit9, "2.7183"},
        {form->Edit5, "0.3677"},
        {form->Edit6, "2.7169"},
        {form->Edit11, "0.0500%"},
        {form->Edit12, "0.0500%"},
        {form->Edit1, "0.3679"},
        {form->Edit4, "2.7183"},
        {form->Edit7, "0.0000%"},
        {form->Edit10, "0.0000%"},
        {form->Edit13, "Results =  100"},
        {form->Edit14, "Points = 1000"},
    };
    for (const auto& b : boxes) {
        EXPECT_EQ(b.text, Text(b.box)) << b.box->objectName().toStdString();
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    // The form's own focusWidget names the child that has or would get the focus, so this holds
    // even if the window is not active.
    EXPECT_EQ(form->GraphButton, form->focusWidget());
    ASSERT_NE(nullptr, ResultSeries);
    // The last index is 100, so the series has 101 entries, 0 to 100, in steps of 0.01 along x.
    EXPECT_EQ(100, ResultSeries->last_index);
}

TEST_F(IntegrationTestScreenTest, RunningTwiceGivesIdenticalBoxes) {
    StartIntegrationTest();
    std::vector<std::string> first;
    // The list is fetched once and used for both runs, so index i means the same box in each.
    const auto boxes = form->findChildren<QLineEdit*>();
    ASSERT_EQ(14, boxes.size());
    for (const QLineEdit* box : boxes) {
        first.push_back(Text(box));
    }
    // Without this change a second run that wrote nothing at all would pass too.
    form->Edit5->setText("changed");
    StartIntegrationTest();
    for (int i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(first[i], Text(boxes[i])) << boxes[i]->objectName().toStdString();
    }
}

TEST_F(IntegrationTestScreenTest, CloseButtonHidesTheScreenAndLeavesTheSeriesCurrent) {
    StartIntegrationTest();
    // The address is kept only for comparison: it shows that closing neither drops nor replaces
    // the series.
    const TResultSeries* series = ResultSeries.get();
    form->BitBtn1->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(series, ResultSeries.get());
    EXPECT_EQ(100, ResultSeries->last_index);
    EXPECT_EQ(1.0, ResultSeries->plasma[0]);
}

TEST_F(IntegrationTestScreenTest, EscapeClosesTheMaximisedScreenAsItsCloseButtonDoes) {
    StartIntegrationTest();
    ASSERT_TRUE(form->isMaximized());
    QApplication::setActiveWindow(form.get());
    // QApplication::focusWidget gives null while no window of the program is active, so the test
    // waits for activation before it asks for the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // From the button that has the focus as the screen opens, and from a read-only box.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, form->GraphButton);
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());

    StartIntegrationTest();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Taken after the second run, so the comparison below covers the closing alone.
    const TResultSeries* series = ResultSeries.get();
    // The boxes are no tab stops, so the focus is set directly.
    form->Edit13->setFocus();
    QTest::keyClick(form->Edit13, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(series, ResultSeries.get());
    EXPECT_EQ(100, ResultSeries->last_index);
}

TEST_F(IntegrationTestScreenTest, FullResultsWritesTheReportBehindTheWaitForm) {
    StartIntegrationTest();
    // Drops what the test run recorded, leaving only the events of the report.
    wait.events.clear();
    // Starts from a set other than the default; otherwise the check of dataset below could pass
    // without the report loading anything.
    LoadDataSet(kMarathe);
    form->Full_Results->click();
    EXPECT_EQ((std::vector<std::string>{"show", "hide"}), wait.events);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(kDefaultHull, dataset);
    EXPECT_TRUE(form->isVisible()) << "the report does not touch the test screen";
}

TEST_F(IntegrationTestScreenTest, GraphShowsTheTestPlotAndItsCloseReturnsToThisScreen) {
    InstallDisplayWindow();
    StartIntegrationTest();
    form->GraphButton->click();
    EXPECT_TRUE(display2->isVisible());

    // The curves of the series: e^(-x) red, e^x green, 80 pixels per unit from row 260 and
    // 4 pixels per entry from column 40. Entry 50 starts a segment at column 240.
    const QImage& picture = display2->Picture();
    // Column 240 is 40 + 4 * 50. The row offset is rounded to whole pixels: 80 * 0.6065 = 48.5
    // gives 49, and 80 * 1.6487 = 131.9 gives 132.
    EXPECT_EQ(qRgb(255, 0, 0), picture.pixel(240, 260 - 49)) << "e^(-0.5) = 0.6065";
    EXPECT_EQ(qRgb(0, 128, 0), picture.pixel(240, 260 - 132)) << "e^(0.5) = 1.6487";

    // Hidden first, so that its being visible afterwards can only come from closing the display.
    form->hide();
    display2->Close2Click();
    EXPECT_FALSE(display2->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->GraphButton, form->focusWidget());
}

TEST_F(IntegrationTestScreenTest, GraphPlotsWhateverSeriesIsCurrent) {
    InstallDisplayWindow();
    StartIntegrationTest();
    RunBolusInfusion(kSingleDose);  // replaces the test's series with a run's, to minute 120
    // The loop reads entry 110, so the test must stop here if the series is shorter.
    ASSERT_EQ(120, ResultSeries->last_index);
    form->GraphButton->click();

    const QImage& picture = display2->Picture();
    // Entry 110 lies past the 100 at which the test's own series ended, so a plot still tied to
    // that length would fail. Its column is 40 + 4 * 110 = 480.
    for (int i : {50, 110}) {
        // Rows count downwards from the zero line at 260, so a larger value gives a smaller row: a
        // plasma value of 0.5 would lie at row 220.
        const int row = 260 - static_cast<int>(std::nearbyint(80 * ResultSeries->plasma[i]));
        EXPECT_EQ(qRgb(255, 0, 0), picture.pixel(40 + 4 * i, row)) << "plasma of minute " << i;
    }
}

}  // namespace
