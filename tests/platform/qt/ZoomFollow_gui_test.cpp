// The one zoom in the windows that follow it: the keys of each window set it in steps within
// its limits, and the read-out, the endpoints, the decrement times and the schedule editor
// grow together while the rest of the Display window keeps its size.
#include "platform/qt/ZoomFollow.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "display/ui/DisplayWindow.h"
#include "display/ui/EndpointsWindow.h"
#include "model/DataSets.h"
#include "platform/qt/OneWindow.h"
#include "protocols/BolusInfusion.h"
#include "protocols/Intermittent.h"
#include "protocols/ui/DecrementWindow.h"
#include "protocols/ui/ScheduleEditor.h"
#include "support/TestSupport.h"

namespace {

class ZoomTest : public ProgramStateTest {
  protected:
    void SetUp() override {
        ProgramStateTest::SetUp();
        SetResultDisplay(&form);
        RunPreset(kSingleDosePreset);
        form.Hold(*form.CurrentRun());
        form.MoveCursor(30);
        ShowEndpoints(form.LabelledRuns());
        ShowDecrementTimes();
        ScheduleEditor().show();
    }
    void TearDown() override {
        form.hide();
        ProgramStateTest::TearDown();
    }

    struct Window {
        const char* name;
        QWidget* window;
        const char* grows;  // a control that the zoom grows
    };
    std::vector<Window> Windows() {
        return {{"Display", &form, "ReadOut"},
                {"Endpoints", EndpointsWindow(), "EndpointsTable"},
                {"Decrement times", DecrementWindow(), "DecrementTable"},
                {"Schedule editor", ScheduleEditorIfMade(), "ScheduleTable"}};
    }
    static QWidget* Grown(const Window& w) {
        auto* found = w.window->findChild<QWidget*>(w.grows);
        EXPECT_NE(found, nullptr) << w.grows;
        return found;
    }
    static QTableWidget* Table(const Window& w) {
        auto* table = qobject_cast<QTableWidget*>(Grown(w));
        EXPECT_NE(table, nullptr) << w.grows;
        return table;
    }
    static void Activate(QWidget* window) {
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    TForm2 form;
};

TEST_F(ZoomTest, TheKeysOfEachWindowSetTheOneZoomInStepsWithinItsLimits) {
    const struct {
        QKeySequence key;
        int percent;
    } presses[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), 125},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), 150},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), 125},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0), 100},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), 100},  // nothing below 100 %
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), 125},
        {QKeySequence(Qt::CTRL | Qt::Key_0), 125},  // Fit to window, where there is one
    };
    for (const Window& w : Windows()) {
        SCOPED_TRACE(w.name);
        SetZoom(Zoom());
        Activate(w.window);
        for (const auto& press : presses) {
            SCOPED_TRACE(press.key.toString().toStdString());
            QTest::keySequence(
                QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : w.window,
                press.key);
            EXPECT_EQ(CurrentZoom().Percent(), press.percent);
        }
        for (int i = 0; i < 10; ++i) {
            QTest::keySequence(w.window, QKeySequence(Qt::CTRL | Qt::Key_Equal));
        }
        EXPECT_EQ(CurrentZoom().Percent(), 300) << "nothing above 300 %";
        // Each item is off where it would change nothing, in every window at once.
        for (const Window& other : Windows()) {
            EXPECT_FALSE(other.window->findChild<QAction*>("ZoomIn")->isEnabled()) << other.name;
            EXPECT_TRUE(other.window->findChild<QAction*>("ResetZoom")->isEnabled()) << other.name;
        }
        SetZoom(Zoom());
        EXPECT_FALSE(w.window->findChild<QAction*>("ZoomOut")->isEnabled());
        EXPECT_FALSE(w.window->findChild<QAction*>("ResetZoom")->isEnabled());
    }
    // The Display window's View menu shows the items with their keys.
    auto* in = form.findChild<QAction*>("ZoomIn");
    EXPECT_EQ(in->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                                    QKeySequence(Qt::CTRL | Qt::Key_Equal)}));
    EXPECT_EQ(form.findChild<QAction*>("ResetZoom")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0));
}

// The size of a font as it is given, in points or pixels.
double SizeOf(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

TEST_F(ZoomTest, FontsGrowByTheZoomInEveryWindowTogether) {
    std::vector<double> designed;
    std::vector<int> rows;
    for (const Window& w : Windows()) {
        designed.push_back(SizeOf(Grown(w)->font()));
        rows.push_back(Table(w)->rowHeight(0));
    }
    auto* button = form.findChild<QPushButton*>("SaveAsButton");
    const QFont buttonFont = button->font();
    const QSize buttonSize = button->size();

    for (const int percent : {125, 200, 300, 100}) {
        SCOPED_TRACE(percent);
        SetZoom(Zoom::OfPercent(percent));
        QCoreApplication::processEvents();
        const double factor = percent / 100.0;
        const std::vector<Window> windows = Windows();
        for (std::size_t i = 0; i < windows.size(); ++i) {
            SCOPED_TRACE(windows[i].name);
            QWidget* grown = Grown(windows[i]);
            // Pixel sizes are whole: within half a pixel of the exact growth.
            EXPECT_NEAR(SizeOf(grown->font()), designed[i] * factor, 0.5);
            // Its rows make room for the larger text, and are as designed again at 100 %.
            if (percent > 100) {
                EXPECT_GT(Table(windows[i])->rowHeight(0), rows[i]);
            } else {
                EXPECT_EQ(Table(windows[i])->rowHeight(0), rows[i]);
            }
        }
        // The buttons beside the plot are not the zoom's.
        EXPECT_EQ(button->font(), buttonFont);
        EXPECT_EQ(button->size(), buttonSize);
    }
}

}  // namespace
