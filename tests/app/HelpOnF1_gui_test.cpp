// F1 in every window of the program, whichever of its controls has the focus, opens the help
// at that window's topic, and only that window's: the main screen at the contents.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <ostream>
#include <string>

#include "app/MainScreen.h"
#include "app/ShellFixture.h"
#include "app/Warning.h"
#include "display/ui/DisplayWindow.h"
#include "display/ui/EndpointsWindow.h"
#include "display/ui/PrintOptionsDialog.h"
#include "model/ui/ConstantsEditor.h"
#include "platform/qt/OneWindow.h"
#include "protocols/ui/DecrementWindow.h"
#include "protocols/ui/ScheduleEditor.h"
#include "verify/ui/IntegrationTestScreen.h"
#include "verify/ui/ModelTestReportWindow.h"

namespace {

struct HelpCase {
    const char* name;
    std::function<QWidget*()> window;
    const char* topic;  // empty for the contents
};

void PrintTo(const HelpCase& help, std::ostream* out) {
    *out << help.name;
}

// The first control after the window in its focus chain that Tab would reach.
QWidget* FirstControl(QWidget* window) {
    for (QWidget* at = window->nextInFocusChain(); at != nullptr && at != window;
         at = at->nextInFocusChain()) {
        if (at->window() == window && (at->focusPolicy() & Qt::TabFocus) && at->isVisible() &&
            at->isEnabled()) {
            return at;
        }
    }
    return nullptr;
}

class HelpOnF1Test : public ShellTest, public ::testing::WithParamInterface<HelpCase> {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartAgreed();
    }
};

TEST_P(HelpOnF1Test, OpensTheHelpAtTheTopicOfTheFocusedWindow) {
    QWidget* window = GetParam().window();
    ASSERT_NE(window, nullptr);
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // From the window itself, and from one of its controls; the main screen, open behind
    // every other window, keeps its own topic to itself.
    script.ExpectHelp("QUORVANE.HLP", GetParam().topic);
    QTest::keyClick(window, Qt::Key_F1);
    ASSERT_TRUE(script.Done()) << script.Pending();

    QWidget* control = FirstControl(window);
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), control);
    script.ExpectHelp("QUORVANE.HLP", GetParam().topic);
    QTest::keyClick(control, Qt::Key_F1);
    EXPECT_TRUE(script.Done()) << script.Pending();
    window->hide();
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindow, HelpOnF1Test,
    ::testing::Values(
        HelpCase{"MainScreen", [] { return static_cast<QWidget*>(Screen1Form); }, ""},
        HelpCase{"Warning", [] { return static_cast<QWidget*>(BtnBottomDlg); }, "about"},
        HelpCase{"ConstantsEditor", [] { return static_cast<QWidget*>(Int_con); }, "custom"},
        HelpCase{"IntegrationTestScreen", [] { return static_cast<QWidget*>(Form1); }, "tests"},
        HelpCase{"ModelTestReport", [] { return static_cast<QWidget*>(Int_Test); }, "tests"},
        HelpCase{"PrintOptions", [] { return static_cast<QWidget*>(PrintDlg1); }, "print"},
        HelpCase{"DisplayWindow", [] { return static_cast<QWidget*>(Form2); }, "save"},
        HelpCase{"ScheduleEditor", [] { return static_cast<QWidget*>(&ScheduleEditor()); },
                 "schedule"},
        HelpCase{"DecrementWindow",
                 [] { return static_cast<QWidget*>(&OneWindow<TDecrementWindow>()); }, "decrement"},
        HelpCase{"EndpointsWindow",
                 [] { return static_cast<QWidget*>(&OneWindow<TEndpointsWindow>()); }, "compare"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
