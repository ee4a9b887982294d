// Start-up, the wait form and the warning dialog.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlock>
#include <cstdlib>

#include "app/MainScreen.h"
#include "app/ShellFixture.h"
#include "app/Wait.h"
#include "app/Warning.h"
#include "display/ui/PrintOptionsDialog.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/ui/ConstantsEditor.h"
#include "verify/ui/IntegrationTestScreen.h"
#include "verify/ui/ModelTestReportWindow.h"

namespace {

using StartupTest = ShellTest;

::testing::AssertionResult CentredOnScreen(const QWidget& window) {
    // The available area leaves out task bars, and the frame includes the title bar, so the window
    // is judged as the user sees it. One pixel either way is allowed because QRect's centre is
    // rounded to whole pixels: a 200 wide rectangle starting at 0 has its centre at 99, not 99.5.
    const QRect area = window.screen()->availableGeometry();
    const QPoint offset = window.frameGeometry().center() - area.center();
    if (std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "off the middle by " << offset.x() << ", " << offset.y();
}

TEST_F(StartupTest, EveryWindowIsMadeOnceInTheFixedOrder) {
    const std::vector<QWidget*> expected = {Screen1Form, Int_con, BtnBottomDlg, Int_Test,
                                            PrintDlg1,   Form1,   Form2,        WaitForm};
    // Without this check two null pointers would compare equal below, and a window that was never
    // made would pass.
    for (QWidget* window : expected) {
        ASSERT_NE(window, nullptr);
    }
    EXPECT_EQ(windows->InCreationOrder(), expected);
    // Making the windows is enough to install Form2 as the display, as StartUp has not run here.
    // StartAgreed later puts the probe in its place, which hands the results on to Form2.
    EXPECT_EQ(InstalledResultDisplay(), static_cast<ResultDisplay*>(Form2));
}

TEST_F(StartupTest, StartsFromTheDefaultSetWithOnlyTheMainScreenShowing) {
    // Whatever came before, start-up installs set 0 and hides the other windows.
    LoadDataSet(kMarathe);
    // Each value differs from the one expected after start-up, 1 against 42 for the dose and 5
    // against 0 for the rate, so a value simply left alone cannot pass.
    dose = 1;
    inf_rate = 5;
    logscale = 1;
    Form1->show();
    Form2->show();

    StartAgreed();

    EXPECT_EQ(dataset, kDefaultHull);
    EXPECT_EQ(effect_on, 0);
    EXPECT_EQ(dose, 42);
    EXPECT_EQ(inf_rate, 0);
    EXPECT_DOUBLE_EQ(v1, 2.8);
    EXPECT_EQ(logscale, 0);
    EXPECT_TRUE(Screen1Form->isVisible());
    EXPECT_EQ(Screen1Form->windowTitle(), "Tenavex");
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(WaitForm->isVisible());
    EXPECT_FALSE(BtnBottomDlg->isVisible());
    EXPECT_TRUE(Screen1Form->Defaultbutton->isChecked());
    EXPECT_TRUE(Screen1Form->logOFF->isChecked());
    EXPECT_FALSE(Screen1Form->logON->isChecked());
    EXPECT_EQ(WaitForm->Panel1->text(), "Please wait, computing...");
    // The wait form is hidden here, so isVisible would be false for its panel whatever the panel's
    // own state. isVisibleTo asks whether the panel would show along with the form.
    EXPECT_TRUE(WaitForm->Panel1->isVisibleTo(WaitForm));
}

TEST_F(StartupTest, TheWarningComesModallyOnceTheMainScreenShows) {
    int shown = 0;
    // The conditions are checked inside the hook because they matter at the moment the dialog
    // would open. The count is checked afterwards, since a hook that never ran would check
    // nothing. The hook refers to a local variable and stays installed until TearDown clears it,
    // so no modal dialog may open in between.
    SetModalHook([&](QDialog& dialog) {
        ++shown;
        EXPECT_EQ(&dialog, BtnBottomDlg);
        EXPECT_TRUE(dialog.isModal());
        EXPECT_TRUE(Screen1Form->isVisible());
        return int(QDialog::Accepted);
    });
    StartUp();
    EXPECT_EQ(shown, 1);
}

TEST_F(StartupTest, ClosingTheWarningAnyOtherWayAlsoGoesOn) {
    // Start-up has to go on to the main screen whatever the dialog's result is, not only on
    // Accepted.
    SetModalHook([](QDialog&) { return int(QDialog::Rejected); });
    StartUp();
    EXPECT_TRUE(Screen1Form->isVisible());
    EXPECT_FALSE(BtnBottomDlg->isVisible());
}

TEST_F(StartupTest, TheWarningHoldsItsSeventeenLinesExactly) {
    const std::vector<std::string> lines = {
        "WARNING:",
        "",
        "",
        // A line longer than a source line is written in two pieces, in parentheses: one line
        // of the warning, not a missing comma.
        ("This program simulates the pharmacokinetics of atracurium within a typical adult "
         "patient during a "),
        "surgical procedure of up to two hours.",
        "",
        ("This program is intended as an aid to teaching pharmacokinetics to trainee "
         "anaesthetists. It is not "),
        ("intended to connect to or control, directly or indirectly, any injection or infusion "
         "device or pump. "),
        "",
        ("The user of this program is advised to ensure that the protocol used conforms to the "
         "current dose "),
        "and other recommendations as published in the Data Sheet.",
        "",
        "The author cannot take any responsibility for maladministration of atracurium.",
        "",
        ("This program presumes that the effect of atracurium remains constant. Care should be "
         "exercised in "),
        "any patient who is hypothermic or receiving volatile agents.",
        "",
    };
    const QTextDocument* text = BtnBottomDlg->Memo1->document();
    // A text block is a paragraph, so wrapping in the box does not change the count. The last,
    // empty entry counts too: it is the block after the final line break. A wrong count stops
    // here, before the lines are compared one by one.
    ASSERT_EQ(text->blockCount(), 17);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(text->findBlockByNumber(i).text().toStdString(), lines[i]) << "line " << i + 1;
    }
    EXPECT_TRUE(BtnBottomDlg->Memo1->isReadOnly());
}

TEST_F(StartupTest, TheWarningsControlsHaveTheirPlaces) {
    struct Control {
        const char* name;
        QRect geometry;
    };
    const Control controls[] = {
        {"Bevel2", {8, 8, 609, 105}},     {"Label1", {16, 16, 593, 49}},
        {"Label2", {16, 72, 593, 33}},    {"Bevel1", {8, 120, 609, 233}},
        {"Memo1", {16, 128, 593, 185}},   {"OKBtn", {368, 316, 113, 27}},
        {"HelpBtn", {488, 316, 121, 27}},
    };
    // The names are Qt object names, so renaming one in the dialog breaks the lookup. Rectangles
    // are x, y, width, height within the parent: Memo1 spans 16 to 608 across, inside Bevel1's 8
    // to 616.
    for (const auto& c : controls) {
        auto* widget = BtnBottomDlg->findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
    }
    // A lowered box round the title lines, an etched frame round the text and the buttons.
    EXPECT_EQ(BtnBottomDlg->findChild<QFrame*>("Bevel2")->frameStyle(),
              QFrame::Panel | QFrame::Sunken);
    EXPECT_EQ(BtnBottomDlg->findChild<QFrame*>("Bevel1")->frameStyle(),
              QFrame::Box | QFrame::Sunken);
    EXPECT_EQ(BtnBottomDlg->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(BtnBottomDlg->font().bold());
    // pixelSize gives -1 for a font set in points, so this also holds the font to a size in
    // pixels.
    EXPECT_EQ(BtnBottomDlg->font().pixelSize(), 11);
}

TEST_F(StartupTest, TheWarningOpensWithAgreeFocusedAndDefault) {
    EXPECT_EQ(BtnBottomDlg->windowTitle(), "WARNING - Read this first !!");
    EXPECT_EQ(BtnBottomDlg->size(), QSize(636, 366));
    EXPECT_FALSE(BtnBottomDlg->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(BtnBottomDlg->OKBtn->text(), "&Agree");
    EXPECT_EQ(BtnBottomDlg->OKBtn->toolTip(), "You must press this!");
    EXPECT_EQ(BtnBottomDlg->HelpBtn->toolTip(), "displays help");
    EXPECT_EQ(BtnBottomDlg->Label1->text(), "Tenavex.");
    EXPECT_EQ(BtnBottomDlg->OKBtn->geometry(), QRect(368, 316, 113, 27));
    EXPECT_EQ(BtnBottomDlg->HelpBtn->geometry(), QRect(488, 316, 121, 27));
    const std::vector<QWidget*> tabOrder = {BtnBottomDlg->OKBtn, BtnBottomDlg->HelpBtn,
                                            BtnBottomDlg->Memo1};
    EXPECT_EQ(TabOrderOf(tabOrder), tabOrder);

    QWidget* focused = nullptr;
    bool isDefault = false;
    // The hook takes the place of the modal loop, so it must show the dialog itself before focus
    // and position mean anything. It then presses Agree and returns the result the dialog ended
    // with.
    SetModalHook([&](QDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(CentredOnScreen(dialog));
        focused = dialog.focusWidget();
        isDefault = BtnBottomDlg->OKBtn->isDefault();
        BtnBottomDlg->OKBtn->click();
        return dialog.result();
    });
    StartUp();
    EXPECT_EQ(focused, BtnBottomDlg->OKBtn);
    EXPECT_TRUE(isDefault);
    EXPECT_FALSE(BtnBottomDlg->isVisible());
    EXPECT_EQ(BtnBottomDlg->result(), QDialog::Accepted);
}

TEST_F(StartupTest, TheWarningShownAgainOpensWithAgreeFocused) {
    // This comes first because it installs a hook of its own, which the one below replaces.
    StartAgreed();
    std::vector<QWidget*> focused;
    SetModalHook([&](QDialog& dialog) {
        dialog.show();
        focused.push_back(dialog.focusWidget());
        BtnBottomDlg->HelpBtn->setFocus();  // left on Help this time
        BtnBottomDlg->OKBtn->click();
        return dialog.result();
    });
    Screen1Form->WARNING1Click();
    Screen1Form->WARNING1Click();
    // One entry for each showing. The first showing ends with the focus on Help, so the second
    // entry proves that opening the dialog puts it back on Agree.
    EXPECT_EQ(focused, std::vector<QWidget*>(2, BtnBottomDlg->OKBtn));
    EXPECT_TRUE(BtnBottomDlg->OKBtn->isDefault());
}

TEST_F(StartupTest, HelpOnTheWarningShowsAboutAndLeavesItOpen) {
    // Set before StartUp, because the Help button is clicked while StartUp is still running.
    script.ExpectHelp("QUORVANE.HLP", "about");
    bool openAfterHelp = false;
    SetModalHook([&](QDialog& dialog) {
        dialog.show();
        BtnBottomDlg->HelpBtn->click();
        openAfterHelp = dialog.isVisible();
        BtnBottomDlg->OKBtn->click();
        return dialog.result();
    });
    StartUp();
    EXPECT_TRUE(openAfterHelp);
    EXPECT_FALSE(BtnBottomDlg->isVisible());
}

TEST_F(StartupTest, TheWaitFormShowsInFrontAndHidesHarmlesslyTwice) {
    StartAgreed();
    EXPECT_EQ(WaitForm->size(), QSize(200, 56));
    EXPECT_EQ(WaitForm->Panel1->geometry(), QRect(8, 8, 185, 41));
    EXPECT_TRUE(WaitForm->windowTitle().isEmpty());
    EXPECT_FALSE(WaitForm->windowFlags() & Qt::WindowCloseButtonHint);
    ShowWaitForm();
    EXPECT_TRUE(WaitForm->isVisible());
    EXPECT_TRUE(CentredOnScreen(*WaitForm));
    HideWaitForm();
    // The second call finds the form already hidden and must change nothing.
    HideWaitForm();
    EXPECT_FALSE(WaitForm->isVisible());
}

TEST_F(StartupTest, TheDisplayWindowLeadsBackToTheOtherWindows) {
    StartAgreed();
    Screen1Form->hide();
    Form2->Close2Click();  // a run's plot closes back to the main screen
    EXPECT_TRUE(Screen1Form->isVisible());
    // Being visible is not enough here: a minimized main screen has to be restored as well.
    Screen1Form->showMinimized();
    Form2->Close2Click();
    EXPECT_FALSE(Screen1Form->isMinimized());
    // The protocol of the plot on view decides where closing leads, so setting it stands in for
    // running the test plot.
    plotOnView.protocol = kTestPlot;  // the test plot closes back to the test screen
    Form2->Close2Click();
    EXPECT_TRUE(Form1->isVisible());
    // StartAgreed's hook is still installed and has already noted the start-up warning. Without
    // the clearing the list would hold two entries instead of one.
    modalShown.clear();
    Form2->WarnClick();
    EXPECT_EQ(modalShown, std::vector<QDialog*>{BtnBottomDlg});
}

}  // namespace
