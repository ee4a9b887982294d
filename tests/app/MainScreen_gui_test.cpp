// The main screen: its controls and menu, the parameter sets, the train-of-four scale, the
// Enter key, the runs behind the wait form, help, warning and exit.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "app/MainScreen.h"
#include "app/ShellFixture.h"
#include "app/Warning.h"
#include "display/Lesson.h"
#include "display/ui/PrintOptionsDialog.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/ParameterCheck.h"
#include "model/ui/ConstantsEditor.h"
#include "platform/qt/HelpViewer.h"
#include "platform/qt/Modal.h"
#include "platform/qt/QtPlatform.h"
#include "protocols/ResultSet.h"
#include "verify/ui/IntegrationTestScreen.h"
#include "verify/ui/ModelTestReportWindow.h"

namespace {

// Fixture of the whole suite: a test starts on the main screen as StartAgreed leaves it, works the
// real controls or menu actions, then reads the outcome from the widgets, from globals such as
// dataset, logscale, dose and v1, and from what probe recorded of the runs. Dialogs are answered
// by script, so the expected dialog has to be queued before the click that opens it.
class Screen1Test : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartAgreed();
        // Read only after both steps above, so that the pointer is the form as StartAgreed leaves
        // it.
        screen = Screen1Form;
    }

    // Presses and releases a key on a control, as the keyboard would.
    static void Press(QWidget* control, int key) {
        // sendEvent delivers at once and takes no ownership, so the events can live on the stack
        // and the control's handler has finished when Press returns. The event goes straight to
        // the control, which therefore needs no keyboard focus.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &up);
    }

    // Presses, releases, double-clicks and releases the mouse on a control, as a double click
    // does.
    static void DoubleClick(QWidget* control) {
        // The centre is given in the control's own coordinates and again in screen coordinates, as
        // a mouse event carries both. A button reacts to a release only when the point lies within
        // it.
        const QPointF at = control->rect().center();
        const QPointF global = control->mapToGlobal(at);
        // Qt reports the second press of a double click as MouseButtonDblClick in place of a plain
        // press, which is why there are two releases but only one MouseButtonPress.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // The argument after the button that caused the event is the set of buttons still held
            // once it has happened: a release leaves none, a press or double click leaves the left
            // one.
            QMouseEvent event(type, at, global, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(control, &event);
        }
    }

    // Queues what one run of the Custom handler brings when the user cancels: the open dialog,
    // then the message that the defaults were loaded. Call it once for each expected run and
    // before the action, since a dialog that was not queued fails the test.
    void ExpectCustomCancelled() {
        script.ExpectOpenDialog({kIniFilter, "Open INI file", kIniDefaultName},
                                {false, kIniDefaultName});
        script.ExpectMessage("QUORVANE.INI not found, defaults loaded");
    }

    // Not owned here; it is null until SetUp has run.
    TScreen1Form* screen = nullptr;
};

TEST_F(Screen1Test, EveryControlHasItsPlaceCaptionAndHint) {
    // The expected state of one control. geometry is relative to the control's parent, so equal or
    // overlapping numbers, such as those of MaratheButton and logOFF, do not mean that the two
    // overlap on the form.
    struct Control {
        const char* name;
        QRect geometry;
        const char* caption;
        const char* hint;
    };
    const Control controls[] = {
        {"Bevel2", {16, 0, 561, 89}, "", ""},
        {"Label1", {24, 8, 545, 41}, "Tenavex.", ""},
        {"Label2", {24, 56, 545, 25}, kSubtitle, ""},
        {"GroupBoxmodel", {16, 96, 377, 113}, "Integration Constants", ""},
        {"Defaultbutton", {16, 24, 129, 17}, "Default ( Hull )", "sets default data set"},
        {"AlternateButton", {16, 48, 137, 17}, "Alternate ( Hull )", "sets alternate data set"},
        {"MaratheButton",
         {16, 72, 113, 17},
         "Marathe",
         "sets Marathe ( effect compartment ) data set"},
        {"CustomButton", {192, 24, 113, 17}, "Custom", "sets custom ( user defined ) data set"},
        {"viewButton", {192, 64, 169, 25}, "View", ""},
        {"GroupBoxlog", {400, 96, 177, 113}, "Logarithmic To4 scale", ""},
        {"logON", {24, 24, 113, 17}, "On", "sets logarithmic scale ON"},
        {"logOFF", {24, 72, 113, 17}, "Off", "sets logarithmic scale OFF"},
        {"GroupBoxDosing", {16, 208, 561, 161}, "Dosing", ""},
        {"onebutton", {16, 16, 161, 25}, "Single Dose : 0.6mg/kg", ""},
        {"twobutton", {192, 16, 169, 25}, "Two Doses", ""},
        {"Multibutton", {376, 16, 169, 25}, "Multiple Doses", ""},
        {"Inf1button", {16, 56, 161, 25}, "0.2mg/kg : 0.6mg/kg.hr", ""},
        {"Inf2Button", {192, 56, 169, 25}, "0.3mg/kg  : 0.6mg/kg.hr", ""},
        {"inf3button", {376, 56, 169, 25}, "0.4mg/kg : 0.6mg/kg.hr", ""},
        {"inf4Button", {16, 88, 161, 25}, "0.5mg/kg : 0.6mg/kg.hr", ""},
        {"inf5Button", {192, 88, 169, 25}, "0.6mg/kg : 0.6mg/kg.hr", ""},
        {"inf6Button", {376, 88, 169, 25}, "Custom Dosing", ""},
        {"constButton", {16, 128, 161, 25}, "Constant concentration", ""},
        {"Testbutton", {376, 128, 169, 25}, "Test Routines", ""},
        {"BitBtn2", {16, 376, 129, 33}, "&WARNING !!", "displays clinical warning"},
        {"HelpButton", {224, 376, 129, 33}, "&Help", "displays help"},
        {"Exit1", {448, 376, 129, 33}, "E&xit", "Exits this program"},
    };
    for (const auto& c : controls) {
        // The search goes by object name through all levels of children and asks only for a
        // QWidget, because the table mixes buttons, groups, labels and a frame. The assertion
        // stops the test before a missing control is dereferenced.
        auto* widget = screen->findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
        // The caption stays empty for a widget that is none of the three kinds below, which agrees
        // with the empty caption that the table gives for Bevel2.
        QString caption;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            caption = button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            caption = group->title();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            caption = label->text();
        }
        EXPECT_EQ(caption.toStdString(), c.caption) << c.name;
        EXPECT_EQ(widget->toolTip().toStdString(), c.hint) << c.name;
    }
    // The bevel round the title lines is a lowered box.
    EXPECT_EQ(screen->findChild<QFrame*>("Bevel2")->frameStyle(), QFrame::Panel | QFrame::Sunken);
}

// Every caption fits its control in the fonts of this machine.
TEST_F(Screen1Test, NoCaptionIsClipped) {
    // The warning dialog is measured together with the main screen, since its controls depend on
    // the machine's fonts in the same way.
    for (QWidget* window : std::initializer_list<QWidget*>{screen, BtnBottomDlg}) {
        for (auto* button : window->findChildren<QAbstractButton*>()) {
            EXPECT_LE(button->sizeHint().width(), button->width())
                << button->objectName().toStdString();
        }
        for (auto* group : window->findChildren<QGroupBox*>()) {
            // The title is measured from the font and given 16 pixels to spare: GroupBoxlog, 177
            // wide, leaves at most 161 for its title.
            EXPECT_LE(group->fontMetrics().horizontalAdvance(group->title()) + 16, group->width())
                << group->objectName().toStdString();
        }
        for (auto* label : window->findChildren<QLabel*>()) {
            EXPECT_LE(label->sizeHint().width(), label->width())
                << label->objectName().toStdString();
            // Drawn from the top: the ink ends below the baseline by the text's descent.
            const QFontMetrics metrics = label->fontMetrics();
            // ascent() is the distance from the top of the text to the baseline, and bottom() of
            // the tight rectangle counts down from that baseline. With an ascent of 19 and ink
            // reaching 4 below it, the text needs 23 pixels and fits the 25 of Label2.
            EXPECT_LE(metrics.ascent() + metrics.tightBoundingRect(label->text()).bottom(),
                      label->height())
                << label->objectName().toStdString();
        }
    }
}

TEST_F(Screen1Test, TabGoesThroughTheGroupsInTheirOrder) {
    // The same list serves as the controls asked about and as the answer expected, so a new
    // control that belongs in the tab order has to be put in its place here.
    const std::vector<QWidget*> order = {
        screen->Defaultbutton, screen->AlternateButton, screen->MaratheButton, screen->CustomButton,
        screen->viewButton,    screen->logON,           screen->logOFF,        screen->onebutton,
        screen->twobutton,     screen->Multibutton,     screen->Inf1button,    screen->Inf2Button,
        screen->inf3button,    screen->inf4Button,      screen->inf5Button,    screen->inf6Button,
        screen->constButton,   screen->Testbutton,      screen->BitBtn2,       screen->HelpButton,
        screen->Exit1};
    EXPECT_EQ(TabOrderOf(order), order);
    for (QRadioButton* radio : screen->findChildren<QRadioButton*>()) {
        // A place in the tab chain is of no use to a widget whose policy refuses Tab. The test is
        // on the one bit, because the wider policies, such as StrongFocus, contain it too.
        EXPECT_TRUE(radio->focusPolicy() & Qt::TabFocus) << radio->objectName().toStdString();
    }
}

TEST_F(Screen1Test, TheMenuHoldsEveryItemWithItsHandler) {
    // Each entry: the caption, then the handler it runs ("-" for a separator).
    const std::vector<std::pair<std::string, std::vector<std::string>>> menus = {
        {"&File", {"&Open lesson... OpenLessonClick", "Save &lesson... SaveLessonClick"}},
        {"&Constants",
         {"&Default ( Hull ) Default1Click", "&Alternate (Hull) AlternatHull1Click",
          "Ma&rathe Marathe1Click", "Cust&om Custom1Click", "-", "&View ViewButtonClick",
          "Set &card... SetCardClick", "-", "To&ggle Log scale ToggleLogscale1Click", "-",
          "E&xit Exit1Click"}},
        {"&Intermittent",
         {"&Single dose singleClick", "T&wo doses twoClick", "Mu&ltiple doses multiClick"}},
        {"&Bolus/infusion",
         {"0.&2mg / 0.6mg/kg.hr Inf_1Click", "0.&3mg / 0.6mg/kg.hr inf_2Click",
          "0.&4mg / 0.6mg/kg.hr inf_3Click", "0.&5mg / 0.6mg/kg.hr inf_4Click",
          "0.&6mg / 0.6mg/kg.hr inf_5Click", "-", "C&ustom Dosing inf_buttonClick",
          "Schedule &editor... scheduleClick", "-", "&Constant concentration constclick",
          "Target &block... blockClick", "-", "&Decrement times... decrementClick"}},
        {"H&elp", {"&Contents HelpClick", "&About AboutClick", "-", "&Test Routines Testclick"}},
        {"&WARNING !!", {}},
    };
    const QList<QAction*> top = screen->menuBar()->actions();
    // The sizes must agree before the loop, which indexes the menu bar's entries by the positions
    // of the expected list.
    ASSERT_EQ(top.size(), qsizetype(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        const QAction* entry = top[static_cast<qsizetype>(m)];
        EXPECT_EQ(entry->text().toStdString(), menus[m].first);
        std::vector<std::string> items;
        // An entry without a drop-down gives no menu, so its items stay empty and match the empty
        // list of the warning entry.
        if (QMenu* menu = entry->menu()) {
            for (QAction* item : menu->actions()) {
                // An item's object name is the name of its handler, and other tests here find
                // their items by these names. Renaming one therefore breaks more than this table.
                items.push_back(item->isSeparator()
                                    ? "-"
                                    : (item->text() + " " + item->objectName()).toStdString());
            }
        }
        EXPECT_EQ(items, menus[m].second) << menus[m].first;
    }
    // The last entry opens nothing: it is itself the action that shows the warning, and it is
    // found by its handler's name like an item inside a menu.
    EXPECT_EQ(top.back()->menu(), nullptr);
    EXPECT_EQ(screen->MenuItem("WARNING1Click"), top.back());
}

TEST_F(Screen1Test, EveryAltKeyBelongsToOneControl) {
    // Two claims of the same key make Qt's presses alternate between them, the first only
    // moving the focus.
    std::map<QString, QString> owners;
    // Records the first owner of a key. emplace leaves an existing entry alone and returns it, so
    // on a clash the message can name both the earlier owner and the new one. Controls without a
    // shortcut are passed over, or they would all clash on the empty key.
    const auto claim = [&](const QKeySequence& key, const QString& owner) {
        if (key.isEmpty()) {
            return;
        }
        const auto [at, fresh] = owners.emplace(key.toString(), owner);
        EXPECT_TRUE(fresh) << key.toString().toStdString() << ": " << at->second.toStdString()
                           << " and " << owner.toStdString();
    };
    // Only the top entries are claimed, because the letters of the items inside a menu count only
    // while that menu is open.
    for (QAction* item : screen->menuBar()->actions()) {
        claim(QKeySequence::mnemonic(item->text()), "menu " + item->text());
    }
    for (auto* button : screen->findChildren<QAbstractButton*>()) {
        // The button's actual shortcut is claimed, not the letter marked in its caption. BitBtn2
        // reads "&WARNING !!" like the menu entry, so the test passes only while that button does
        // not hold Alt+W as well.
        claim(button->shortcut(), button->objectName());
    }
    // The warning stays on Alt+W, through the menu bar.
    EXPECT_EQ(owners[QKeySequence::mnemonic("&WARNING !!").toString()], "menu &WARNING !!");
}

TEST_F(Screen1Test, BuiltInSetsAreLoadedAndShownFromButtonAndMenu) {
    // One way of choosing a set, with the state it must leave: the button that ends up checked,
    // the set number and whether the effect flag is on.
    struct Choice {
        std::function<void()> choose;
        QRadioButton* button;
        uint8_t dataset;
        uint8_t effect;
    };
    // The order matters: the program starts on the Default set, and a click on a button already
    // checked loads nothing. Each button here is clicked while another set is chosen, so Default
    // comes third, after Marathe.
    const Choice choices[] = {
        {[&] { screen->AlternateButton->click(); }, screen->AlternateButton, kAlternateHull, 0},
        {[&] { screen->MaratheButton->click(); }, screen->MaratheButton, kMarathe, 1},
        {[&] { screen->Defaultbutton->click(); }, screen->Defaultbutton, kDefaultHull, 0},
        {[&] { screen->MenuItem("Marathe1Click")->trigger(); }, screen->MaratheButton, kMarathe, 1},
        {[&] { screen->MenuItem("AlternatHull1Click")->trigger(); }, screen->AlternateButton,
         kAlternateHull, 0},
        {[&] { screen->MenuItem("Default1Click")->trigger(); }, screen->Defaultbutton, kDefaultHull,
         0},
    };
    for (const auto& choice : choices) {
        dose = 1;  // a load puts the set's own dose back
        choice.choose();
        EXPECT_EQ(dataset, choice.dataset);
        EXPECT_EQ(effect_on, choice.effect);
        EXPECT_EQ(dose, 42);
        EXPECT_TRUE(choice.button->isChecked());
        EXPECT_EQ(screen->viewButton->text(), "View");
        EXPECT_TRUE(screen->GroupBoxlog->isEnabled());
    }
}

TEST_F(Screen1Test, CustomCancelledStaysCustomWithTheLogScaleOff) {
    // The scale is switched on first, so that the 0 expected below can come only from choosing
    // Custom and not from the starting state.
    screen->logON->click();
    ASSERT_EQ(logscale, 1);
    ExpectCustomCancelled();
    screen->CustomButton->click();
    EXPECT_TRUE(screen->CustomButton->isChecked());
    EXPECT_FALSE(screen->Defaultbutton->isChecked());
    EXPECT_EQ(screen->viewButton->text(), "View/Edit");
    EXPECT_EQ(logscale, 0);
    EXPECT_EQ(dataset, kCustom);
    // The cancelled dialog still leaves a usable set: v1 is 2.8 from the defaults that the message
    // announces.
    EXPECT_DOUBLE_EQ(v1, 2.8);
    EXPECT_FALSE(screen->GroupBoxlog->isEnabled());
    EXPECT_FALSE(screen->logON->isEnabled());
    EXPECT_FALSE(screen->logOFF->isEnabled());
    // The disabled group shows the scale as it now is.
    EXPECT_FALSE(screen->logON->isChecked());
    EXPECT_TRUE(screen->logOFF->isChecked());
}

TEST_F(Screen1Test, CustomFromTheMenuAsksForOneFileAndLoadsIt) {
    const std::string file = WriteFile("mine.ini",
                                       "[constants]\nv1=3.5\nv2=6\nv3=0\nk10=0.1\nk12=0.2\n"
                                       "k21=0.09\nk20=0\nk1e=0\nke0=0\ndose=30\n");
    // The first field of the answer tells whether the dialog was accepted: true with the chosen
    // file here, false for a cancel. One dialog is queued, so a menu handler that also set off the
    // button's own handler would ask a second time and fail.
    script.ExpectOpenDialog({kIniFilter, "Open INI file", kIniDefaultName}, {true, file});
    screen->MenuItem("Custom1Click")->trigger();
    EXPECT_EQ(dataset, kCustom);
    EXPECT_DOUBLE_EQ(v1, 3.5);
    EXPECT_TRUE(screen->CustomButton->isChecked());
    EXPECT_EQ(screen->viewButton->text(), "View/Edit");
}

TEST_F(Screen1Test, LeavingCustomEnablesTheScaleWithoutChangingIt) {
    screen->logON->click();
    ExpectCustomCancelled();
    screen->CustomButton->click();
    screen->AlternateButton->click();
    EXPECT_TRUE(screen->GroupBoxlog->isEnabled());
    EXPECT_TRUE(screen->logON->isEnabled());
    EXPECT_TRUE(screen->logOFF->isEnabled());
    // The scale is not restored to what it was before Custom. It goes from 1 to 0 when Custom is
    // chosen, stays 0 when Alternate is, and returns to 1 only with the click on logON at the end.
    EXPECT_EQ(logscale, 0);
    EXPECT_FALSE(screen->logON->isChecked());
    EXPECT_TRUE(screen->logOFF->isChecked());
    EXPECT_EQ(screen->viewButton->text(), "View");
    screen->logON->click();
    EXPECT_EQ(logscale, 1);
}

TEST_F(Screen1Test, TheScaleButtonsAndTheToggle) {
    screen->logON->click();
    EXPECT_EQ(logscale, 1);
    screen->logOFF->click();
    EXPECT_EQ(logscale, 0);

    QAction* toggle = screen->MenuItem("ToggleLogscale1Click");
    toggle->trigger();
    EXPECT_EQ(logscale, 1);
    EXPECT_TRUE(screen->logON->isChecked());
    EXPECT_FALSE(screen->logOFF->isChecked());
    toggle->trigger();
    EXPECT_EQ(logscale, 0);
    EXPECT_FALSE(screen->logON->isChecked());
    EXPECT_TRUE(screen->logOFF->isChecked());

    // The menu item works while the Custom set disables the group.
    ExpectCustomCancelled();
    screen->CustomButton->click();
    // The scale is 0 after Custom, so this one trigger must bring it to 1. The buttons have to
    // follow although the user cannot click them at this point.
    toggle->trigger();
    EXPECT_EQ(logscale, 1);
    EXPECT_TRUE(screen->logON->isChecked());
}

// The Display window clears the scale when it draws a run of the Custom set; the buttons
// then show Off, whether the run came from this screen or the test plot from the test screen,
// and the toggle goes on from there.
TEST_F(Screen1Test, TheScaleButtonsFollowTheScaleThatACustomPlotClears) {
    ExpectCustomCancelled();
    screen->CustomButton->click();
    QAction* toggle = screen->MenuItem("ToggleLogscale1Click");
    // The two routes to a plot of the Custom set. Both must leave the buttons of this screen in
    // step with logscale, though the second is started from another window.
    const struct {
        const char* name;
        std::function<void()> plot;
    } plots[] = {
        {"a run from this screen", [this] { screen->onebutton->click(); }},
        {"the test plot, then back to this screen",
         [this] {
             Form1->GraphButton->click();
             // Activating Form2 first makes the next call a real change of the active window, as
             // Qt sends no activation to a window that is already active.
             QApplication::setActiveWindow(Form2);
             QApplication::setActiveWindow(screen);
         }},
    };
    for (const auto& plot : plots) {
        SCOPED_TRACE(plot.name);
        // Each round needs the scale at 0 to begin with, and the plot of the round before has put
        // it back there: 0, toggled to 1, cleared to 0, then the same again.
        toggle->trigger();
        ASSERT_EQ(logscale, 1);
        ASSERT_TRUE(screen->logON->isChecked());
        plot.plot();
        EXPECT_EQ(logscale, 0);
        EXPECT_FALSE(screen->logON->isChecked());
        EXPECT_TRUE(screen->logOFF->isChecked());
    }
    // The toggle must start from the cleared scale. Had the buttons or the value stayed on after
    // the plot, this trigger would switch the scale off and leave 0.
    toggle->trigger();
    EXPECT_EQ(logscale, 1);
    EXPECT_TRUE(screen->logON->isChecked());
}

TEST_F(Screen1Test, EnterOnADosingButtonRunsItOnce) {
    // Protocols 1 to 8 run without asking anything. inf6Button and constButton are left out
    // because they open dialogs first, which have tests of their own below.
    const std::pair<QPushButton*, uint8_t> buttons[] = {
        {screen->onebutton, 1},  {screen->twobutton, 2},  {screen->Multibutton, 3},
        {screen->Inf1button, 4}, {screen->Inf2Button, 5}, {screen->inf3button, 6},
        {screen->inf4Button, 7}, {screen->inf5Button, 8}};
    for (const auto& [button, protocol] : buttons) {
        probe.protocols.clear();
        Press(button, Qt::Key_Return);
        // The whole list is compared, not just its last entry, so a handler that ran on both the
        // press and the release of the key would show up as {1, 1} and fail.
        EXPECT_EQ(probe.protocols, std::vector<uint8_t>{protocol})
            << button->objectName().toStdString();
        // A click does the same.
        probe.protocols.clear();
        button->click();
        EXPECT_EQ(probe.protocols, std::vector<uint8_t>{protocol})
            << button->objectName().toStdString();
    }
    probe.protocols.clear();
    Press(screen->twobutton, Qt::Key_Enter);  // the keypad's Enter as well
    EXPECT_EQ(probe.protocols, std::vector<uint8_t>{2});
}

TEST_F(Screen1Test, TheDisplayWindowsRunMenuRepeatsTheDosingMenus) {
    // The main screen's Intermittent items, a separator, then its Bolus/infusion items: the
    // same captions, letters, order and handlers.
    const QList<QAction*> top = screen->menuBar()->actions();
    // The expected items are read from the main screen's menus and not written out again, so an
    // item added to one window but not to the other makes the test fail.
    std::vector<std::string> expected;
    for (const char* menu : {"&Intermittent", "&Bolus/infusion"}) {
        const auto found = std::find_if(
            top.begin(), top.end(), [&](const QAction* entry) { return entry->text() == menu; });
        ASSERT_NE(found, top.end()) << menu;
        // Puts one separator between the two menus and none before the first, on top of the
        // separators that the Bolus/infusion menu has itself.
        if (!expected.empty()) {
            expected.push_back("-");
        }
        for (QAction* item : (*found)->menu()->actions()) {
            expected.push_back(item->isSeparator()
                                   ? "-"
                                   : (item->text() + " " + item->objectName()).toStdString());
        }
    }
    ASSERT_NE(Form2, nullptr);
    QAction* run = Form2->findChild<QAction*>("Run1");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->text(), "&Run");
    ASSERT_NE(run->menu(), nullptr);
    std::vector<std::string> items;
    for (QAction* item : run->menu()->actions()) {
        items.push_back(
            item->isSeparator() ? "-" : (item->text() + " " + item->objectName()).toStdString());
    }
    EXPECT_EQ(items, expected);

    // Alt+R is the Run menu's alone in the Display window.
    const QKeySequence altR = QKeySequence::mnemonic("&Run");
    // Makes sure that altR is a real key. An empty sequence would equal the shortcut of every
    // button without one, and the comparisons below would then say nothing about Alt+R.
    EXPECT_EQ(altR, QKeySequence(Qt::ALT | Qt::Key_R));
    for (QAction* entry : Form2->menuBar()->actions()) {
        if (entry != run) {
            EXPECT_NE(QKeySequence::mnemonic(entry->text()), altR) << entry->text().toStdString();
        }
    }
    for (auto* button : Form2->findChildren<QAbstractButton*>()) {
        EXPECT_NE(button->shortcut(), altR) << button->objectName().toStdString();
    }
}

TEST_F(Screen1Test, TheDisplayWindowsRunMenuRunsOnTheSetTheMainScreenChose) {
    const std::pair<const char*, uint8_t> runs[] = {
        {"singleClick", 1}, {"twoClick", 2},   {"multiClick", 3}, {"Inf_1Click", 4},
        {"inf_2Click", 5},  {"inf_3Click", 6}, {"inf_4Click", 7}, {"inf_5Click", 8}};
    // Marathe is not the set the program starts with, so a run that went back to the default set
    // would be seen in the tag of the run and in dataset.
    screen->MaratheButton->click();
    ASSERT_EQ(dataset, kMarathe);
    ASSERT_NE(Form2, nullptr);
    for (const auto& [handler, protocol] : runs) {
        SCOPED_TRACE(handler);
        QAction* item = Form2->findChild<QAction*>(handler);
        ASSERT_NE(item, nullptr);
        probe.protocols.clear();
        item->trigger();
        EXPECT_EQ(probe.protocols, std::vector<uint8_t>{protocol});
        ASSERT_NE(Form2->CurrentRun(), nullptr);
        EXPECT_EQ(Form2->CurrentRun()->protocol, protocol);
        // The run itself carries the set it was made with, apart from the global dataset, which is
        // checked once after all the runs.
        EXPECT_EQ(Form2->CurrentRun()->tag, kMarathe);
    }
    EXPECT_EQ(dataset, kMarathe);
    EXPECT_TRUE(screen->MaratheButton->isChecked());
}

TEST_F(Screen1Test, OtherKeysOnADosingButtonDoNothing) {
    Press(screen->twobutton, Qt::Key_A);
    Press(screen->twobutton, Qt::Key_F1);
    EXPECT_TRUE(probe.protocols.empty());
}

TEST_F(Screen1Test, EnterOnCustomAndTheScaleButtonsDoesNothing) {
    // No open dialog is expected: the script fails the test if one comes.
    for (QRadioButton* radio : {screen->CustomButton, screen->logON, screen->logOFF}) {
        Press(radio, Qt::Key_Return);
    }
    // These are the values the program starts with: Default set, linear scale. Enter on the three
    // buttons must leave both the values and the checked buttons as they were.
    EXPECT_EQ(dataset, kDefaultHull);
    EXPECT_EQ(logscale, 0);
    EXPECT_TRUE(screen->Defaultbutton->isChecked());
    EXPECT_TRUE(screen->logOFF->isChecked());
}

TEST_F(Screen1Test, EnterOnASetButtonSelectsIt) {
    // The program starts on Default, so going Alternate, Marathe, Default makes each key press
    // change the set.
    Press(screen->AlternateButton, Qt::Key_Return);
    EXPECT_EQ(dataset, kAlternateHull);
    EXPECT_TRUE(screen->AlternateButton->isChecked());
    Press(screen->MaratheButton, Qt::Key_Return);
    EXPECT_EQ(dataset, kMarathe);
    Press(screen->Defaultbutton, Qt::Key_Return);
    EXPECT_EQ(dataset, kDefaultHull);
    EXPECT_TRUE(screen->Defaultbutton->isChecked());
}

TEST_F(Screen1Test, ARunShowsTheWaitFormHandsOverAndHidesIt) {
    screen->onebutton->click();
    // The three steps of the hand-over must come in this order and once each. waitShowing holds
    // one entry per step, so the next line says that the wait form was up during all three.
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Init", "graph", "Show"}));
    EXPECT_EQ(probe.waitShowing, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(probe.protocols, std::vector<uint8_t>{1});
    EXPECT_FALSE(WaitForm->isVisible());
    EXPECT_TRUE(Form2->isVisible());
    // The Display window knows what the run gave, for its strip and endpoints.
    ASSERT_NE(Form2->CurrentRun(), nullptr);
    // A single dose makes one change, at time 0, with the set's own dose of 42.
    EXPECT_EQ(Form2->CurrentRun()->dosing.changes, (std::vector<DoseChange>{{0, 42, 0}}));
    ASSERT_NE(ResultSeries, nullptr);
    // The first plasma value is the dose divided by v1: 42 / 2.8 = 15.
    EXPECT_DOUBLE_EQ(ResultSeries->plasma[0], 15.0);
    // The run must leave the set's dose in place and no infusion rate behind in the globals.
    EXPECT_EQ(dose, 42);
    EXPECT_EQ(inf_rate, 0);
}

TEST_F(Screen1Test, EveryRunOfTheMenuReachesItsProtocol) {
    const std::pair<const char*, uint8_t> items[] = {
        {"singleClick", 1}, {"twoClick", 2},   {"multiClick", 3}, {"Inf_1Click", 4},
        {"inf_2Click", 5},  {"inf_3Click", 6}, {"inf_4Click", 7}, {"inf_5Click", 8}};
    for (const auto& [handler, protocol] : items) {
        // Both records are emptied for each item, or the entries of the earlier runs would pile up
        // and the exact comparisons below would fail.
        probe.protocols.clear();
        probe.waitShowing.clear();
        screen->MenuItem(handler)->trigger();
        EXPECT_EQ(probe.protocols, std::vector<uint8_t>{protocol}) << handler;
        // Shown through the whole hand-over, hidden once the Display window shows the result.
        EXPECT_EQ(probe.waitShowing, (std::vector<bool>{true, true, true})) << handler;
        EXPECT_FALSE(WaitForm->isVisible()) << handler;
    }
}

TEST_F(Screen1Test, NoRunStartsWithUnusableParameters) {
    v1 = 0;
    // Taken after v1 is set to 0, because the text describes the parameters as they now are.
    // value() throws if nothing is wrong with them, so the test cannot go on with an empty
    // refusal.
    const std::string refusal = UnusableParameterText().value();
    for (const char* handler :
         {"singleClick", "twoClick", "multiClick", "Inf_1Click", "inf_2Click", "inf_3Click",
          "inf_4Click", "inf_5Click", "inf_buttonClick", "constclick", "blockClick"}) {
        // The refusal alone: no question of the protocol's dialogs, no wait form, no plot.
        script.ExpectMessage(refusal);
        screen->MenuItem(handler)->trigger();
        // Checked inside the loop, so that a refusal that did not come is reported under its own
        // handler and not under a later one.
        EXPECT_TRUE(script.Done()) << handler;
    }
    EXPECT_TRUE(probe.calls.empty());
    // A refusal must not repair the parameters: v1 is still the 0 set above.
    EXPECT_EQ(v1, 0);
}

TEST_F(Screen1Test, ConstantConcentrationHidesTheWaitFormAfterItsDialog) {
    // Cancel gives the default target, which is always valid.
    script.ExpectInput("Constant Concentration", "Enter target concentration [ 1..5 ] :", "1.5",
                       std::nullopt);
    screen->constButton->click();
    EXPECT_EQ(probe.protocols, std::vector<uint8_t>{10});
    EXPECT_EQ(probe.waitShowing, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(WaitForm->isVisible());
}

// A lesson of a Custom set opened from the main screen's File menu: Custom is chosen with the
// lesson's values, no INI file asked for, "View/Edit" and the log-scale group disabled.
TEST_F(Screen1Test, ALessonOfACustomSetBecomesTheMainScreensSet) {
    Lesson lesson;
    // The values differ from the defaults on purpose: v1 is 3 and not 2.8, the dose 30 and not 42.
    // The checks below can thus pass only if the lesson's own set was loaded.
    lesson.set.set = kCustom;
    lesson.set.constants = {3, 5, 0, 0.2, 0.1, 0.15, 0, 0, 0};
    lesson.set.dose = 30;
    // The run starts as a copy of the lesson's set and gets only its protocol added, so the plot
    // and the set agree in the file.
    RunRequest run = lesson.set;
    run.protocol = kSingleDose;
    lesson.current = LessonRun{run, std::nullopt};
    const std::string name = (TempDir() / "custom.tenavex").string();
    SaveLessonFile(name, lesson);
    // Only the lesson dialog is queued. Checking the Custom button must not run its handler, or
    // the INI dialog would appear and fail the test.
    script.ExpectOpenDialog({kLessonFilter, "Open lesson", ""}, {true, name});
    screen->MenuItem("OpenLessonClick")->trigger();
    EXPECT_EQ(kCustom, dataset);
    EXPECT_EQ(3.0, v1);
    EXPECT_EQ(30.0, dose);
    EXPECT_TRUE(screen->CustomButton->isChecked());
    EXPECT_EQ("View/Edit", screen->viewButton->text().toStdString());
    EXPECT_FALSE(screen->GroupBoxlog->isEnabled());
    ASSERT_NE(nullptr, Form2->CurrentRun());
    EXPECT_EQ(kCustom, Form2->CurrentRun()->tag);
    EXPECT_EQ(kSingleDose, plotOnView.protocol);
}

TEST_F(Screen1Test, TargetBlockRunsFromEitherMenuAndCancelRunsNothing) {
    const char* prompt = "Enter target response (% of control) 1..90 :";
    screen->MaratheButton->click();
    // Cancel here means no run at all, unlike the constant concentration dialog, where Cancel goes
    // on with the default target. The empty waitShowing below shows that no step of a run was
    // reached.
    script.ExpectQuestion("Target block", prompt, "10", std::nullopt);
    screen->MenuItem("blockClick")->trigger();
    EXPECT_TRUE(probe.protocols.empty());
    EXPECT_TRUE(probe.waitShowing.empty());

    script.ExpectQuestion("Target block", prompt, "10", "15");
    screen->MenuItem("blockClick")->trigger();
    EXPECT_EQ(probe.protocols, std::vector<uint8_t>{kTargetBlock});
    EXPECT_EQ(probe.waitShowing, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(WaitForm->isVisible());

    probe.protocols.clear();
    // The question offers 10 again although the run before was given 15: the last answer is not
    // kept as the next default.
    script.ExpectQuestion("Target block", prompt, "10", "10");
    Form2->findChild<QAction*>("blockClick")->trigger();
    EXPECT_EQ(probe.protocols, std::vector<uint8_t>{kTargetBlock});
    ASSERT_NE(Form2->CurrentRun(), nullptr);
    EXPECT_EQ(Form2->CurrentRun()->tag, kMarathe);
    // The typed text "10" reaches the run's dosing as the number 10.
    EXPECT_EQ(Form2->CurrentRun()->dosing.blockResponse, 10.0);
}

TEST_F(Screen1Test, CustomDosingHidesTheWaitFormAfterItsRun) {
    // The queue follows the order in which the dialogs open: bolus, infusion rate, then the
    // question about changes. Cancelling the two inputs and declining the last still gives a run,
    // as protocol 9.
    script.ExpectInput("Initial Bolus dose", "Enter bolus dose (mg/kg), 0..0.6 :", "0.6",
                       std::nullopt);
    script.ExpectInput("Initial Infusion rate", "Enter infusion rate (mg/kg.hour) 0..1.0 :", "0.6",
                       std::nullopt);
    script.ExpectConfirm("Modify Protocol?", false);
    screen->inf6Button->click();
    EXPECT_EQ(probe.protocols, std::vector<uint8_t>{9});
    EXPECT_EQ(probe.waitShowing, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(WaitForm->isVisible());
}

TEST_F(Screen1Test, TestRoutinesShowTheTestScreenBehindTheWaitForm) {
    // Notes each showing and hiding of the wait form with whether the test screen was up.
    struct NotingWait : WaitIndicator {
        void ShowWaitForm() override {
            notes.push_back(Form1->isVisible() ? "show after" : "show before");
            WaitForm->ShowWaitForm();
        }
        void HideWaitForm() override {
            notes.push_back(Form1->isVisible() ? "hide after" : "hide before");
            WaitForm->HideWaitForm();
        }
        std::vector<std::string> notes;
    } noting;
    SetWaitIndicator(&noting);
    for (const auto& start :
         {std::function<void()>([&] { screen->Testbutton->click(); }),
          std::function<void()>([&] { Press(screen->Testbutton, Qt::Key_Return); }),
          std::function<void()>([&] { screen->MenuItem("Testclick")->trigger(); })}) {
        // Hidden again before each way of starting, since the test screen left open by the round
        // before would turn every note into an "after".
        Form1->hide();
        noting.notes.clear();
        start();
        EXPECT_TRUE(Form1->isVisible());
        EXPECT_FALSE(WaitForm->isVisible());
        ASSERT_FALSE(noting.notes.empty());
        // The wait form must come up while the test screen is still hidden, exactly once, and the
        // last note must be a hiding with the test screen already up. Further showings in between
        // are allowed if they come after the test screen.
        EXPECT_EQ(noting.notes.front(), "show before");
        EXPECT_EQ(std::count(noting.notes.begin(), noting.notes.end(), "show before"), 1);
        EXPECT_EQ(noting.notes.back(), "hide after");
    }
    // noting is a local of this test and the indicator is held by pointer, so the real wait form
    // has to be put back before the test ends.
    SetWaitIndicator(WaitForm);
}

TEST_F(Screen1Test, HelpContentsAboutAndWarning) {
    script.ExpectHelp("QUORVANE.HLP", "");
    screen->HelpButton->click();
    script.ExpectHelp("QUORVANE.HLP", "");
    screen->MenuItem("HelpClick")->trigger();
    // The second argument is the topic: About opens the same help file at "about", while the help
    // button and Contents name no topic.
    script.ExpectHelp("QUORVANE.HLP", "about");
    screen->MenuItem("AboutClick")->trigger();

    // Forgets the dialogs shown so far, so that the comparison below sees only the two openings
    // made here.
    modalShown.clear();
    screen->BitBtn2->click();
    screen->MenuItem("WARNING1Click")->trigger();
    EXPECT_EQ(modalShown, (std::vector<QDialog*>{BtnBottomDlg, BtnBottomDlg}));
}

TEST_F(Screen1Test, TheViewCaptionFollowsTheSet) {
    EXPECT_EQ(screen->viewButton->text(), "View");
    ExpectCustomCancelled();
    screen->MenuItem("Custom1Click")->trigger();
    EXPECT_EQ(screen->viewButton->text(), "View/Edit");
    // Only the button's caption changes with the set; the menu item keeps "&View" for Custom too.
    EXPECT_EQ(screen->MenuItem("ViewButtonClick")->text(), "&View");
    screen->MenuItem("Marathe1Click")->trigger();
    EXPECT_EQ(screen->viewButton->text(), "View");
}

TEST_F(Screen1Test, ViewOpensTheEditorFromButtonEnterAndMenu) {
    modalShown.clear();
    screen->viewButton->click();
    Press(screen->viewButton, Qt::Key_Return);
    screen->MenuItem("ViewButtonClick")->trigger();
    // One entry for each of the three ways, all the same dialog. A fourth would mean that Enter
    // opened the editor twice.
    EXPECT_EQ(modalShown, (std::vector<QDialog*>(3, Int_con)));
}

TEST_F(Screen1Test, TheReportsSetChangeIsShownWithoutLoadingAgain) {
    ExpectCustomCancelled();
    screen->CustomButton->click();
    // The report loads set 0 itself; the screen only shows it (no second file dialog).
    Int_Test->WriteFullResults();
    EXPECT_TRUE(screen->Defaultbutton->isChecked());
    EXPECT_FALSE(screen->CustomButton->isChecked());
    EXPECT_EQ(screen->viewButton->text(), "View");
    EXPECT_TRUE(screen->GroupBoxlog->isEnabled());
    EXPECT_EQ(dataset, kDefaultHull);
}

TEST_F(Screen1Test, TheFullReportLeavesTheScreenShowingTheDefaultSet) {
    ExpectCustomCancelled();
    screen->CustomButton->click();
    // Reaches the report through the test screen's own handler, which also involves the wait form;
    // hence the added check that it is hidden at the end.
    Form1->Full_ResultsClick();
    EXPECT_EQ(dataset, kDefaultHull);
    EXPECT_TRUE(screen->Defaultbutton->isChecked());
    EXPECT_EQ(screen->viewButton->text(), "View");
    EXPECT_TRUE(screen->GroupBoxlog->isEnabled());
    EXPECT_FALSE(WaitForm->isVisible());
}

TEST_F(Screen1Test, ADoubleClickOnASetButtonRunsItsHandlerAgain) {
    // Each run of the Custom handler asks for a file.
    ExpectCustomCancelled();
    ExpectCustomCancelled();
    DoubleClick(screen->CustomButton);
    EXPECT_TRUE(screen->CustomButton->isChecked());
    EXPECT_TRUE(script.Done());

    // On the button already checked, only the double click acts.
    ExpectCustomCancelled();
    DoubleClick(screen->CustomButton);
}

TEST_F(Screen1Test, AClickOnTheSetAlreadyCheckedKeepsItsValues) {
    const std::string file = WriteFile("mine.ini", "[constants]\nv1=3.5\n");
    script.ExpectOpenDialog({kIniFilter, "Open INI file", kIniDefaultName}, {true, file});
    screen->CustomButton->click();
    ASSERT_DOUBLE_EQ(v1, 3.5);
    v1 = 4.25;  // edited in the constants editor, not saved yet
    // No second file dialog, and the edit stays.
    screen->CustomButton->click();
    EXPECT_DOUBLE_EQ(v1, 4.25);
    EXPECT_TRUE(screen->CustomButton->isChecked());
    EXPECT_EQ(screen->viewButton->text(), "View/Edit");

    screen->MaratheButton->click();
    // 1 is a marker: loading the set would put its dose of 42 back, so a dose that is still 1
    // shows that nothing was loaded.
    dose = 1;
    screen->MaratheButton->click();
    EXPECT_EQ(dose, 1);
    // Enter and the menu item choose the set again whichever button is checked.
    Press(screen->MaratheButton, Qt::Key_Return);
    EXPECT_EQ(dose, 42);
    dose = 1;
    screen->MenuItem("Marathe1Click")->trigger();
    EXPECT_EQ(dose, 42);
}

TEST_F(Screen1Test, TheExitButtonClosesTheMainScreen) {
    int closed = 0;
    // Connected before the click, because the signal is sent while the click is being handled. The
    // count also catches a signal sent twice.
    QObject::connect(screen, &TScreen1Form::closed, [&] { ++closed; });
    screen->Exit1->click();
    // The button closes the window and the test goes on, whereas the menu's Exit, tested next,
    // ends the program through the platform.
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(closed, 1);
}

TEST_F(Screen1Test, TheExitMenuItemEndsTheProgramWithZero) {
    script.ExpectTerminate(0);
    // Called directly: the exception that stands for the end of the program must not pass
    // through Qt's own frames.
    try {
        screen->Exit1Click();
        // Reached only if Exit1Click returns, which it must not do: the expected way out is the
        // ProgramExit caught below.
        ADD_FAILURE() << "the program went on";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
}

// Pictures of the main screen and the warning, for a look by eye: written when
// TENAVEX_SCREENSHOTS names a folder.
TEST_F(Screen1Test, Screenshots) {
    const char* folder = std::getenv("TENAVEX_SCREENSHOTS");
    if (folder == nullptr) {
        GTEST_SKIP() << "TENAVEX_SCREENSHOTS not set";
    }
    // save() creates no folders, so the one named in the variable must exist already or the check
    // fails.
    EXPECT_TRUE(screen->grab().save(QString(folder) + "/main-screen.png"));
    // Opened with show() and not exec(), which would wait for a user to close the dialog.
    BtnBottomDlg->show();
    EXPECT_TRUE(BtnBottomDlg->grab().save(QString(folder) + "/warning.png"));
    BtnBottomDlg->hide();
    WaitForm->ShowWaitForm();
    EXPECT_TRUE(WaitForm->grab().save(QString(folder) + "/wait.png"));
    WaitForm->HideWaitForm();
    PrintDlg1->show();
    EXPECT_TRUE(PrintDlg1->grab().save(QString(folder) + "/print-options.png"));
    PrintDlg1->hide();
}

// The window as the screen shows it, with the window manager's frame where there is one,
// once the window system has had time to map and frame it.
void SaveFramed(QWidget* window, const QString& file) {
    QElapsedTimer waited;
    waited.start();
    // The loop lasts the full half second each time, even if the window is ready sooner, so each
    // picture adds that much to the test. Events are handled meanwhile, as the window could not be
    // mapped or painted otherwise.
    while (waited.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Read after the wait, since the size of the frame is known only once the window manager has
    // put it on.
    const QRect frame = window->frameGeometry();
    QPixmap shot =
        window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (shot.isNull()) {
        shot = window->grab();  // a platform without a screen to grab
    }
    EXPECT_TRUE(shot.save(file)) << file.toStdString();
}

// Pictures of the windows that open inside the screen, of a question dialog with its whole
// title and of the scale buttons after the Custom set, for a look by eye: written when
// TENAVEX_SCREENSHOTS names a folder.
TEST_F(Screen1Test, ScreenshotsOfTheFittedWindows) {
    const char* folder = std::getenv("TENAVEX_SCREENSHOTS");
    if (folder == nullptr) {
        GTEST_SKIP() << "TENAVEX_SCREENSHOTS not set";
    }
    const QString to(folder);
    const QRect area = screen->screen()->availableGeometry();
    // Takes the whole work area of the screen in place of one window, to show where a window lies
    // and whether it fits.
    const auto saveScreen = [&](const QString& file) {
        QPixmap shot =
            screen->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        EXPECT_TRUE(shot.save(to + "/" + file)) << file.toStdString();
    };

    screen->showNormal();
    ExpectCustomCancelled();
    // Switched on before Custom is chosen, so that the picture shows a scale that Custom has
    // turned off.
    screen->logON->click();
    screen->CustomButton->click();
    SaveFramed(screen, to + "/main-screen-custom-scale-off.png");

    Int_Test->WriteFullResults();
    SaveFramed(Int_Test, to + "/model-test-report.png");
    saveScreen("model-test-report-on-screen.png");
    Int_Test->hide();

    // The help files are looked for relative to the folder of the test program, so this path
    // depends on the layout of the build tree.
    SetHelpSearchPath({QCoreApplication::applicationDirPath() + "/../src/app/help"});
    ShowHelpDocument("QUORVANE.HLP", "");
    SaveFramed(HelpWindow(), to + "/help-viewer.png");
    saveScreen("help-viewer-on-screen.png");
    HelpWindow()->hide();
    // Clears the search path, which would otherwise stay set for the tests that run after this one
    // in the same process.
    SetHelpSearchPath({});

    // The real platform is used here and not the script, since the pictures are to show the
    // dialogs as a user gets them.
    QtPlatform qt;
    QString name;
    // Takes the place of the modal loop: the dialog is shown, photographed, hidden and reported as
    // rejected, so the calls below return without a user. name is captured by reference and must
    // be set before each call, or a picture would overwrite the one before.
    SetModalHook([&](QDialog& dialog) {
        dialog.show();
        SaveFramed(&dialog, to + "/" + name);
        dialog.hide();
        return int(QDialog::Rejected);
    });
    name = "input-time-to-effect-change.png";
    qt.InputBox("Time to effect change", "Enter time ( min, 0..120 )", "0");
    name = "input-infusion-rate-at-120.png";
    qt.InputBox("Infusion rate at 120 min.", "Enter infusion rate (mg/kg.hour) 0..1.0 :", "0");
    name = "confirm-modify-protocol.png";
    qt.Confirm("Modify Protocol?");
    // The hook refers to locals of this test, such as name and to, and so must not stay set once
    // the test has ended.
    SetModalHook({});
}

}  // namespace
