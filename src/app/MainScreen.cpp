#include "app/MainScreen.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <initializer_list>

#include "app/Warning.h"
#include "display/ui/DisplayWindow.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/ParameterCheck.h"
#include "model/ui/ConstantsEditor.h"
#include "model/ui/SetCardWindow.h"
#include "platform/Platform.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Handover.h"
#include "protocols/RunRequest.h"
#include "protocols/ui/DecrementWindow.h"
#include "protocols/ui/ScheduleEditor.h"
#include "verify/ui/IntegrationTestScreen.h"

namespace {

// Runs the body and hides the wait form afterwards, also when a failure abandons the body.
template <typename Body>
void ThenHideWaitForm(Body&& body) {
    struct HideAfterwards {
        ~HideAfterwards() { HideWaitForm(); }
    } hide;
    body();
}

// A run started from the screen: nothing happens when the model state cannot be
// integrated (the check says why); otherwise the body runs, with the wait form shown first
// when showWait is set, and the wait form is hidden afterwards. The screen's scale buttons
// then show the scale the run left, also when a failure abandoned it.
template <typename Body>
void Run(TScreen1Form* screen, bool showWait, Body&& body) {
    if (!ParametersUsable()) {
        return;
    }
    struct ShowScaleAfterwards {
        TScreen1Form* screen;
        ~ShowScaleAfterwards() { screen->ShowLogScale(); }
    } showScale{screen};
    ThenHideWaitForm([&] {
        if (showWait) {
            ShowWaitForm();
        }
        body();
    });
}

// A protocol that asks nothing, started on the set and scale the main screen has chosen,
// through the dispatcher every run of the program goes through.
void StartProtocol(TScreen1Form* screen, uint8_t protocol) {
    const RunRequest request = RequestOnModelState(protocol);
    Run(screen, true, [&request] { StartRequestedProtocol(request); });
}

}  // namespace

TScreen1Form::TScreen1Form(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Screen1Form");
    setWindowTitle("Tenavex");
    setFont(ScreenFont());
    BuildControls();
    BuildMenu();
    HelpOnF1(this, "");  // the contents, as the Help button
    FitToFont(this, 13, centralWidget());
}

TScreen1Form::~TScreen1Form() = default;

void TScreen1Form::Wire(QAbstractButton* button, void (TScreen1Form::*handler)(), bool onEnter) {
    ConnectGuarded(button, [this, handler] { (this->*handler)(); });
    if (onEnter) {
        enterActions_.emplace_back(button, handler);
    }
}

void TScreen1Form::WireSet(QRadioButton* button, void (TScreen1Form::*handler)(), bool onEnter) {
    // A set's button acts when a click checks it, and again on a double click. A single
    // click on the button already checked changes nothing and does nothing: it must not ask
    // for the Custom file again and replace values edited since. (Enter and the menu items
    // choose the set whichever button is checked.)
    connect(button, &QAbstractButton::pressed, this,
            [this, button] { pressedWhileChecked_ = button->isChecked() ? button : nullptr; });
    ConnectGuarded(button, [this, button, handler] {
        const bool unchanged = pressedWhileChecked_ == button;
        const bool doubleClick = doubleClicked_ == button;
        pressedWhileChecked_ = nullptr;
        doubleClicked_ = nullptr;
        if (!unchanged || doubleClick) {
            (this->*handler)();
        }
    });
    if (onEnter) {
        enterActions_.emplace_back(button, handler);
    }
}

void TScreen1Form::BuildControls() {
    // The controls keep their places at the top left of the client area, however large the
    // window is.
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    client->setMinimumSize(640, 426);
    setCentralWidget(client);

    NewBevel(BevelShape::Box, {16, 0, 561, 89}, client)->setObjectName("Bevel2");
    Label1 = NewTitleLabel("Tenavex.", 37, {24, 8, 545, 41}, client);
    Label1->setObjectName("Label1");
    Label2 = NewTitleLabel(kSubtitle, 21, {24, 56, 545, 25}, client);
    Label2->setObjectName("Label2");

    GroupBoxmodel = NewGroup("Integration Constants", {16, 96, 377, 113}, client, "GroupBoxmodel");
    Defaultbutton = NewRadio("Default ( Hull )", {16, 24, 129, 17}, GroupBoxmodel, "Defaultbutton",
                             "sets default data set");
    AlternateButton = NewRadio("Alternate ( Hull )", {16, 48, 137, 17}, GroupBoxmodel,
                               "AlternateButton", "sets alternate data set");
    MaratheButton = NewRadio("Marathe", {16, 72, 113, 17}, GroupBoxmodel, "MaratheButton",
                             "sets Marathe ( effect compartment ) data set");
    CustomButton = NewRadio("Custom", {192, 24, 113, 17}, GroupBoxmodel, "CustomButton",
                            "sets custom ( user defined ) data set");
    viewButton = NewButton("View", {192, 64, 169, 25}, GroupBoxmodel, "viewButton");
    Defaultbutton->setChecked(true);

    GroupBoxlog = NewGroup("Logarithmic To4 scale", {400, 96, 177, 113}, client, "GroupBoxlog");
    logON = NewRadio("On", {24, 24, 113, 17}, GroupBoxlog, "logON", "sets logarithmic scale ON");
    logOFF =
        NewRadio("Off", {24, 72, 113, 17}, GroupBoxlog, "logOFF", "sets logarithmic scale OFF");
    logOFF->setChecked(true);

    GroupBoxDosing = NewGroup("Dosing", {16, 208, 561, 161}, client, "GroupBoxDosing");
    onebutton = NewButton("Single Dose : 0.6mg/kg", {16, 16, 161, 25}, GroupBoxDosing, "onebutton");
    twobutton = NewButton("Two Doses", {192, 16, 169, 25}, GroupBoxDosing, "twobutton");
    Multibutton = NewButton("Multiple Doses", {376, 16, 169, 25}, GroupBoxDosing, "Multibutton");
    Inf1button =
        NewButton("0.2mg/kg : 0.6mg/kg.hr", {16, 56, 161, 25}, GroupBoxDosing, "Inf1button");
    Inf2Button =
        NewButton("0.3mg/kg  : 0.6mg/kg.hr", {192, 56, 169, 25}, GroupBoxDosing, "Inf2Button");
    inf3button =
        NewButton("0.4mg/kg : 0.6mg/kg.hr", {376, 56, 169, 25}, GroupBoxDosing, "inf3button");
    inf4Button =
        NewButton("0.5mg/kg : 0.6mg/kg.hr", {16, 88, 161, 25}, GroupBoxDosing, "inf4Button");
    inf5Button =
        NewButton("0.6mg/kg : 0.6mg/kg.hr", {192, 88, 169, 25}, GroupBoxDosing, "inf5Button");
    inf6Button = NewButton("Custom Dosing", {376, 88, 169, 25}, GroupBoxDosing, "inf6Button");
    constButton =
        NewButton("Constant concentration", {16, 128, 161, 25}, GroupBoxDosing, "constButton");
    ScheduleButton = NewButton("Schedule...", {192, 128, 169, 25}, GroupBoxDosing, "ScheduleButton",
                               "edit a dosing schedule and watch its plot");
    Testbutton = NewButton("Test Routines", {376, 128, 169, 25}, GroupBoxDosing, "Testbutton");

    BitBtn2 = NewButton("&WARNING !!", {16, 376, 129, 33}, client, "BitBtn2");
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    BitBtn2->setToolTip("displays clinical warning");
    // The menu bar's "&WARNING !!" takes Alt+W and does the same; with both claiming the
    // key, Qt would only move the focus to the button on every other press.
    BitBtn2->setShortcut(QKeySequence());
    HelpButton = NewButton("&Help", {224, 376, 129, 33}, client, "HelpButton");
    HelpButton->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    HelpButton->setToolTip("displays help");
    Exit1 = NewButton("E&xit", {448, 376, 129, 33}, client, "Exit1");
    Exit1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Exit1->setToolTip("Exits this program");
    // These three have no Enter handler of their own: Enter presses the focused one, as
    // Space does.
    for (QPushButton* button : {BitBtn2, HelpButton, Exit1}) {
        button->setAutoDefault(true);
    }

    WireSet(Defaultbutton, &TScreen1Form::DefaultClick, true);
    WireSet(AlternateButton, &TScreen1Form::alternateClick, true);
    WireSet(MaratheButton, &TScreen1Form::StanpumpClick, true);
    WireSet(CustomButton, &TScreen1Form::CustomClick, false);
    Wire(viewButton, &TScreen1Form::ViewButtonClick, true);
    Wire(logON, &TScreen1Form::logONClick, false);
    Wire(logOFF, &TScreen1Form::logOFFClick, false);
    Wire(onebutton, &TScreen1Form::singleClick, true);
    Wire(twobutton, &TScreen1Form::twoClick, true);
    Wire(Multibutton, &TScreen1Form::multiClick, true);
    Wire(Inf1button, &TScreen1Form::Inf_1Click, true);
    Wire(Inf2Button, &TScreen1Form::inf_2Click, true);
    Wire(inf3button, &TScreen1Form::inf_3Click, true);
    Wire(inf4Button, &TScreen1Form::inf_4Click, true);
    Wire(inf5Button, &TScreen1Form::inf_5Click, true);
    Wire(inf6Button, &TScreen1Form::inf_buttonClick, true);
    Wire(constButton, &TScreen1Form::constclick, true);
    Wire(ScheduleButton, &TScreen1Form::scheduleClick, true);
    Wire(Testbutton, &TScreen1Form::Testclick, true);
    Wire(BitBtn2, &TScreen1Form::WARNING1Click, false);
    Wire(HelpButton, &TScreen1Form::HelpClick, false);
    ConnectGuarded(Exit1, [this] { close(); });

    // Every control with a key handler sees its keys first; CustomButton, logON and logOFF
    // have one too but pass Enter on. The filter also notes double clicks on the set buttons.
    for (QWidget* control : std::initializer_list<QWidget*>{
             Defaultbutton, AlternateButton, MaratheButton, CustomButton, viewButton, logON, logOFF,
             onebutton, twobutton, Multibutton, Inf1button, Inf2Button, inf3button, inf4Button,
             inf5Button, inf6Button, constButton, ScheduleButton, Testbutton}) {
        control->installEventFilter(this);
    }

    QWidget* const order[] = {
        Defaultbutton, AlternateButton, MaratheButton, CustomButton, viewButton,  logON,
        logOFF,        onebutton,       twobutton,     Multibutton,  Inf1button,  Inf2Button,
        inf3button,    inf4Button,      inf5Button,    inf6Button,   constButton, ScheduleButton,
        Testbutton,    BitBtn2,         HelpButton,    Exit1};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
}

QAction* TScreen1Form::AddItem(QMenu* menu, const QString& caption, const char* handler,
                               void (TScreen1Form::*action)()) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(handler);
    ConnectGuarded(item, [this, action] { (this->*action)(); });
    menuItems_[handler] = item;
    return item;
}

void TScreen1Form::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    // Lessons, beside the menus of the screen's own: opened into and saved from the Display
    // window.
    QMenu* file = bar->addMenu("&File");
    AddItem(file, "&Open lesson...", "OpenLessonClick", &TScreen1Form::OpenLessonClick);
    AddItem(file, "Save &lesson...", "SaveLessonClick", &TScreen1Form::SaveLessonClick);

    QMenu* constants = bar->addMenu("&Constants");
    AddItem(constants, "&Default ( Hull )", "Default1Click", &TScreen1Form::Default1Click);
    AddItem(constants, "&Alternate (Hull)", "AlternatHull1Click",
            &TScreen1Form::AlternatHull1Click);
    AddItem(constants, "Ma&rathe", "Marathe1Click", &TScreen1Form::Marathe1Click);
    AddItem(constants, "Cust&om", "Custom1Click", &TScreen1Form::Custom1Click);
    constants->addSeparator();
    AddItem(constants, "&View", "ViewButtonClick", &TScreen1Form::ViewButtonClick);
    AddItem(constants, "Set &card...", "SetCardClick", &TScreen1Form::SetCardClick);
    constants->addSeparator();
    AddItem(constants, "To&ggle Log scale", "ToggleLogscale1Click",
            &TScreen1Form::ToggleLogscale1Click);
    constants->addSeparator();
    AddItem(constants, "E&xit", "Exit1Click", &TScreen1Form::Exit1Click);

    const auto addItems = [this](QMenu* menu, std::span<const TRunMenuItem> items) {
        for (const TRunMenuItem& item : items) {
            if (item.caption == nullptr) {
                menu->addSeparator();
            } else {
                AddItem(menu, item.caption, item.handler, item.action);
            }
        }
    };
    addItems(bar->addMenu("&Intermittent"), IntermittentMenuItems());
    addItems(bar->addMenu("&Bolus/infusion"), BolusMenuItems());

    QMenu* help = bar->addMenu("H&elp");
    AddItem(help, "&Contents", "HelpClick", &TScreen1Form::HelpClick);
    AddItem(help, "&About", "AboutClick", &TScreen1Form::AboutClick);
    help->addSeparator();
    AddItem(help, "&Test Routines", "Testclick", &TScreen1Form::Testclick);

    // A top-level item that acts itself.
    QAction* warning = bar->addAction("&WARNING !!");
    warning->setObjectName("WARNING1Click");
    ConnectGuarded(warning, [this] { WARNING1Click(); });
    menuItems_["WARNING1Click"] = warning;
}

std::span<const TRunMenuItem> IntermittentMenuItems() {
    static const TRunMenuItem items[] = {
        {"&Single dose", "singleClick", &TScreen1Form::singleClick},
        {"T&wo doses", "twoClick", &TScreen1Form::twoClick},
        {"Mu&ltiple doses", "multiClick", &TScreen1Form::multiClick},
    };
    return items;
}

std::span<const TRunMenuItem> BolusMenuItems() {
    static const TRunMenuItem items[] = {
        {"0.&2mg / 0.6mg/kg.hr", "Inf_1Click", &TScreen1Form::Inf_1Click},
        {"0.&3mg / 0.6mg/kg.hr", "inf_2Click", &TScreen1Form::inf_2Click},
        {"0.&4mg / 0.6mg/kg.hr", "inf_3Click", &TScreen1Form::inf_3Click},
        {"0.&5mg / 0.6mg/kg.hr", "inf_4Click", &TScreen1Form::inf_4Click},
        {"0.&6mg / 0.6mg/kg.hr", "inf_5Click", &TScreen1Form::inf_5Click},
        {nullptr, nullptr, nullptr},
        {"C&ustom Dosing", "inf_buttonClick", &TScreen1Form::inf_buttonClick},
        {"Schedule &editor...", "scheduleClick", &TScreen1Form::scheduleClick},
        {nullptr, nullptr, nullptr},
        {"&Constant concentration", "constclick", &TScreen1Form::constclick},
        {"Target &block...", "blockClick", &TScreen1Form::blockClick},
        {nullptr, nullptr, nullptr},
        {"&Decrement times...", "decrementClick", &TScreen1Form::decrementClick},
    };
    return items;
}

QAction* TScreen1Form::MenuItem(const char* handler) const {
    const auto found = menuItems_.find(handler);
    return found == menuItems_.end() ? nullptr : found->second;
}

void TScreen1Form::MarkDataSet(QRadioButton* button, uint8_t id) {
    button->setChecked(true);
    viewButton->setText(id == kCustom ? "View/Edit" : "View");
    GroupBoxlog->setEnabled(HasLogScale(id));
    logON->setEnabled(HasLogScale(id));
    logOFF->setEnabled(HasLogScale(id));
    RefreshSetCard();
}

void TScreen1Form::SelectDataSet(uint8_t id, QRadioButton* button) {
    LoadDataSet(id);
    MarkDataSet(button, id);
    if (!HasLogScale(id)) {
        logscale = 0;  // the group that shows it is disabled, and shows Off
        ShowLogScale();
    }
}

void TScreen1Form::DefaultClick() {
    SelectDataSet(kDefaultHullRequest, Defaultbutton);
}

void TScreen1Form::alternateClick() {
    SelectDataSet(kAlternateHull, AlternateButton);
}

void TScreen1Form::StanpumpClick() {
    SelectDataSet(kMarathe, MaratheButton);
}

void TScreen1Form::CustomClick() {
    SelectDataSet(kCustom, CustomButton);
}

void TScreen1Form::ShowDataSet() {
    switch (dataset) {
        case kAlternateHull:
            MarkDataSet(AlternateButton, kAlternateHull);
            break;
        case kMarathe:
            MarkDataSet(MaratheButton, kMarathe);
            break;
        case kCustom:
            MarkDataSet(CustomButton, kCustom);
            break;
        default:
            MarkDataSet(Defaultbutton, kDefaultHull);
            break;
    }
}

void TScreen1Form::ViewButtonClick() {
    if (Int_con != nullptr) {
        Int_con->Show_constants();
    }
}

void TScreen1Form::logONClick() {
    logscale = 1;
}

void TScreen1Form::logOFFClick() {
    logscale = 0;
}

void TScreen1Form::LogToggleClick() {
    logscale = logscale == 0 ? 1 : 0;
    ShowLogScale();
}

void TScreen1Form::ShowLogScale() {
    // Checking one of the two unchecks the other.
    (logscale != 0 ? logON : logOFF)->setChecked(true);
}

void TScreen1Form::singleClick() {
    StartProtocol(this, kSingleDose);
}

void TScreen1Form::twoClick() {
    StartProtocol(this, kTwoDoses);
}

void TScreen1Form::multiClick() {
    StartProtocol(this, kMultipleDoses);
}

void TScreen1Form::Inf_1Click() {
    StartProtocol(this, kBolus02Infusion);
}

void TScreen1Form::inf_2Click() {
    StartProtocol(this, kBolus03Infusion);
}

void TScreen1Form::inf_3Click() {
    StartProtocol(this, kBolus04Infusion);
}

void TScreen1Form::inf_4Click() {
    StartProtocol(this, kBolus05Infusion);
}

void TScreen1Form::inf_5Click() {
    StartProtocol(this, kBolus06Infusion);
}

void TScreen1Form::inf_buttonClick() {
    // The dialogs show the wait form themselves once the last answer is in.
    Run(this, false, [] { ModifyProtocol(); });
}

void TScreen1Form::constclick() {
    Run(this, false, [] { EnterTarget(); });
}

void TScreen1Form::OpenLessonClick() {
    if (Form2 != nullptr) {
        Form2->OpenLessonClick();
    }
}

void TScreen1Form::SaveLessonClick() {
    if (Form2 != nullptr) {
        Form2->SaveLessonClick();
    }
}

void TScreen1Form::SetCardClick() {
    ShowSetCard();
}

void TScreen1Form::blockClick() {
    Run(this, false, [] { EnterTargetBlock(); });
}

void TScreen1Form::decrementClick() {
    // The table is computed for the set of the moment and leaves the model state as it was.
    Run(this, false, [] { ShowDecrementTimes(); });
}

void TScreen1Form::scheduleClick() {
    ScheduleEditor().ShowBesideDisplay();
}

void TScreen1Form::Testclick() {
    // The integration test works on fixed problems, not on the model state.
    ThenHideWaitForm([] {
        ShowWaitForm();
        StartIntegrationTest();
    });
}

void TScreen1Form::HelpClick() {
    platform().ShowHelp(kHelpFile, "");
}

void TScreen1Form::AboutClick() {
    platform().ShowHelp(kHelpFile, "about");
}

void TScreen1Form::WARNING1Click() {
    ShowWarningDialog();
}

void TScreen1Form::Exit1Click() {
    platform().Terminate(0);
}

bool TScreen1Form::return2key(QObject* sender, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return false;
    }
    for (const auto& [control, handler] : enterActions_) {
        if (control == sender) {
            GuardHandler([this, handler = handler] { (this->*handler)(); });
            return true;
        }
    }
    return false;
}

bool TScreen1Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        return return2key(watched, static_cast<QKeyEvent*>(event)->key());
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        doubleClicked_ = watched;  // the click that follows runs a set's handler again
    }
    return QMainWindow::eventFilter(watched, event);
}

void TScreen1Form::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Back from the Display window or the test screen, whose plot may have cleared the scale.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        ShowLogScale();
    }
}

void TScreen1Form::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        emit closed();
    }
}
