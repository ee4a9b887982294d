// The main screen, "Tenavex": the application's main window. From it the user picks the
// parameter set, switches the train-of-four scale, starts the dosing protocols and the
// integration test, opens help and shows the warning again.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

class TScreen1Form : public QMainWindow {
    Q_OBJECT
  public:
    explicit TScreen1Form(QWidget* parent = nullptr);
    ~TScreen1Form() override;

    // Parameter sets.
    void DefaultClick();
    void alternateClick();
    void StanpumpClick();
    void CustomClick();
    void Default1Click() { DefaultClick(); }
    void AlternatHull1Click() { alternateClick(); }
    void Marathe1Click() { StanpumpClick(); }
    void Custom1Click() { CustomClick(); }
    void ViewButtonClick();
    // Shows the data set of the model state (after something else loaded one) on the radio
    // buttons, the View button and the log-scale group, without loading it again.
    void ShowDataSet();

    // The train-of-four scale.
    void logONClick();
    void logOFFClick();
    void ToggleLogscale1Click() { LogToggleClick(); }
    void LogToggleClick();
    // Checks the scale button that says what logscale is now: the Custom set and the Display
    // window's drawing of a Custom run clear it. Done after every run started here and
    // whenever the screen becomes the active window again.
    void ShowLogScale();

    // Runs.
    void singleClick();
    void twoClick();
    void multiClick();
    void Inf_1Click();
    void inf_2Click();
    void inf_3Click();
    void inf_4Click();
    void inf_5Click();
    void inf_buttonClick();
    void constclick();
    // Bolus/infusion > Target block...: the infusion that holds a level of block.
    void blockClick();
    // Constants > Set card...: the derived figures of the set chosen.
    void SetCardClick();
    // File > Open lesson... and Save lesson..., as in the Display window.
    void OpenLessonClick();
    void SaveLessonClick();
    // Bolus/infusion > Decrement times...: the decrement times of the current set.
    void decrementClick();
    // Opens the schedule editor beside the Display window.
    void scheduleClick();
    void Testclick();

    // Help, warning and exit.
    void HelpClick();
    void AboutClick();
    void WARNING1Click();
    // Ends the program at once with exit code 0.
    void Exit1Click();

    // The Enter key on a control: performs the control's click once. Returns true when the
    // key was taken; any other key, and Enter on CustomButton, logON and logOFF, is passed on.
    bool return2key(QObject* sender, int key);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* GroupBoxmodel = nullptr;
    QRadioButton* Defaultbutton = nullptr;
    QRadioButton* AlternateButton = nullptr;
    QRadioButton* MaratheButton = nullptr;
    QRadioButton* CustomButton = nullptr;
    QPushButton* viewButton = nullptr;
    QGroupBox* GroupBoxlog = nullptr;
    QRadioButton* logON = nullptr;
    QRadioButton* logOFF = nullptr;
    QGroupBox* GroupBoxDosing = nullptr;
    QPushButton* onebutton = nullptr;
    QPushButton* twobutton = nullptr;
    QPushButton* Multibutton = nullptr;
    QPushButton* Inf1button = nullptr;
    QPushButton* Inf2Button = nullptr;
    QPushButton* inf3button = nullptr;
    QPushButton* inf4Button = nullptr;
    QPushButton* inf5Button = nullptr;
    QPushButton* inf6Button = nullptr;
    QPushButton* constButton = nullptr;
    QPushButton* ScheduleButton = nullptr;
    QPushButton* Testbutton = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* HelpButton = nullptr;
    QPushButton* Exit1 = nullptr;

    // The main menu's items, by the name of the handler they run ("singleClick", ...;
    // "Exit1Click" for the menu's E&xit).
    QAction* MenuItem(const char* handler) const;

  signals:
    // The main screen was closed: the program ends.
    void closed();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void BuildMenu();
    // Loads a set and shows it as chosen.
    void SelectDataSet(uint8_t id, QRadioButton* button);
    // Checks the radio button of set id, sets the View caption and enables or disables the
    // log-scale group.
    void MarkDataSet(QRadioButton* button, uint8_t id);
    // Connects a button's click to a handler and, with onEnter, gives Enter on the button
    // the same handler.
    void Wire(QAbstractButton* button, void (TScreen1Form::*handler)(), bool onEnter);
    // The same for a parameter set's radio button, whose click acts only when it checks the
    // button (a double click acts again).
    void WireSet(QRadioButton* button, void (TScreen1Form::*handler)(), bool onEnter);
    QAction* AddItem(QMenu* menu, const QString& caption, const char* handler,
                     void (TScreen1Form::*action)());

    // The controls that take Enter, with what it does; controls that only pass it on map to
    // nothing.
    std::vector<std::pair<QObject*, void (TScreen1Form::*)()>> enterActions_;
    std::map<std::string, QAction*> menuItems_;
    // The set button last pressed while it was already checked, and the one last
    // double-clicked: a click of the first alone does nothing.
    QObject* pressedWhileChecked_ = nullptr;
    QObject* doubleClicked_ = nullptr;
};

// An item of the main screen's Intermittent or Bolus/infusion menu: its caption, the name of
// the handler it runs and the handler; an item without a caption is a separator. The Display
// window's Run menu repeats the two menus from these.
struct TRunMenuItem {
    const char* caption;
    const char* handler;
    void (TScreen1Form::*action)();
};
std::span<const TRunMenuItem> IntermittentMenuItems();
std::span<const TRunMenuItem> BolusMenuItems();

extern TScreen1Form*& Screen1Form;  // the one instance, created first at start-up
