#include "app/Startup.h"

#include <QApplication>

#include "app/MainScreen.h"
#include "app/Wait.h"
#include "app/Warning.h"
#include "display/ui/DisplayWindow.h"
#include "display/ui/PrintOptionsDialog.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/ui/ConstantsEditor.h"
#include "platform/Preferences.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/ZoomFollow.h"
#include "protocols/Handover.h"
#include "protocols/ProgramState.h"
#include "verify/ui/IntegrationTestScreen.h"
#include "verify/ui/ModelTestReportWindow.h"

namespace {

// One of the program's windows: made with the holder, named by its program-wide instance
// while it lives, and destroyed with the holder, the instance cleared.
template <typename Window>
class Owned {
  public:
    Owned(Window*& instance, std::vector<QWidget*>& windows)
        : instance_(instance), window_(std::make_unique<Window>()) {
        instance_ = window_.get();
        windows.push_back(window_.get());
    }
    ~Owned() {
        window_.reset();
        instance_ = nullptr;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

  private:
    Window*& instance_;
    std::unique_ptr<Window> window_;
};

// The View menu's lasting choices from the preferences file, shown in the windows, and each
// change from now on written back to it.
void TakeUpPreferences() {
    const Preferences preferences = LoadPreferences();
    if (Form2 != nullptr) {
        Form2->ShowPreferences(preferences);
    }
    SetZoom(preferences.zoom);
    KeepPreferences(preferences);
}

}  // namespace

// In the order of creation; members are destroyed in the reverse order.
struct ProgramWindows::Owner {
    explicit Owner(std::vector<QWidget*>& windows)
        : screen1(Screen1Form, windows),
          intCon(Int_con, windows),
          warning(BtnBottomDlg, windows),
          intTest(Int_Test, windows),
          printDlg1(PrintDlg1, windows),
          form1(Form1, windows),
          form2(Form2, windows),
          wait(WaitForm, windows) {}

    Owned<TScreen1Form> screen1;
    Owned<TInt_con> intCon;
    Owned<TBtnBottomDlg> warning;
    Owned<TInt_Test> intTest;
    Owned<TPrintDlg1> printDlg1;
    Owned<TForm1> form1;
    Owned<TForm2> form2;
    Owned<TWaitForm> wait;
};

ProgramWindows::ProgramWindows() : owner_(std::make_unique<Owner>(windows_)) {
    SetWaitIndicator(WaitForm);
    SetResultDisplay(Form2);
    programState.windowSide.removeStartupWindows = [this] { Remove(); };
}

ProgramWindows::~ProgramWindows() {
    Remove();
}

void ProgramWindows::Remove() {
    if (!owner_) {
        return;
    }
    programState.windowSide.removeStartupWindows = {};
    if (InstalledResultDisplay() == Form2) {
        SetResultDisplay(nullptr);
    }
    SetWaitIndicator(nullptr);
    windows_.clear();
    owner_.reset();
}

void StartUp() {
    LoadDataSet(kDefaultHull);
    Form1->hide();
    Form2->hide();
    logscale = 0;
    PrepareWaitForm();
    WaitForm->hide();
    Screen1Form->showMaximized();
    ShowWarningDialog();
    TakeUpPreferences();
}

int RunTenavex(QApplication& application, const std::string& lessonFile) {
    QApplication::setApplicationName(kApplicationTitle);
    QtPlatform qt;
    SetPlatform(&qt);
    {
        ProgramWindows windows;
        // The main screen alone ends the program when it closes, whatever else is open.
        QApplication::setQuitOnLastWindowClosed(false);
        QObject::connect(Screen1Form, &TScreen1Form::closed, &application, &QApplication::quit);
        StartUp();
        if (!lessonFile.empty()) {
            // After the warning; a lesson that cannot be opened is said, and the program
            // starts as without it.
            GuardHandler([&] { Form2->OpenLesson(lessonFile); });
        }
        application.exec();
    }
    SetPlatform(nullptr);
    return 0;
}
