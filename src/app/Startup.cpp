#include "app/Startup.h"

#include <QApplication>

#include "app/Screen1.h"
#include "app/Wait.h"
#include "app/Warning.h"
#include "display/ui/DisplayWindow.h"
#include "display/ui/PrintOptionsDialog.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/ui/ConstantsEditor.h"
#include "platform/qt/QtPlatform.h"
#include "protocols/Handover.h"
#include "verify/ui/IntegrationTestScreen.h"
#include "verify/ui/ModelTestReportWindow.h"

namespace {

template <typename Window>
Window* Make(Window*& instance, std::vector<QWidget*>& windows) {
    instance = new Window;
    windows.push_back(instance);
    return instance;
}

void BringToFront(QWidget* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

ProgramWindows::ProgramWindows() {
    Make(Screen1Form, windows_);
    Make(Int_con, windows_);
    Make(BtnBottomDlg, windows_);
    Make(Int_Test, windows_);
    Make(PrintDlg1, windows_);
    Make(Form1, windows_);
    Make(Form2, windows_);
    Make(WaitForm, windows_);

    Form2->showMainScreen = [] { BringToFront(Screen1Form); };
    Form2->showTestScreen = [] { BringToFront(Form1); };
    Form2->showWarning = [] { ShowWarningDialog(); };
    Int_Test->dataSetChanged = [] { Screen1Form->ShowDataSet(); };

    SetWaitIndicator(WaitForm);
    SetResultDisplay(Form2);
}

ProgramWindows::~ProgramWindows() {
    if (InstalledResultDisplay() == Form2) {
        SetResultDisplay(nullptr);
    }
    SetWaitIndicator(nullptr);
    delete WaitForm;
    WaitForm = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    delete PrintDlg1;
    PrintDlg1 = nullptr;
    delete Int_Test;
    Int_Test = nullptr;
    delete BtnBottomDlg;
    BtnBottomDlg = nullptr;
    delete Int_con;
    Int_con = nullptr;
    delete Screen1Form;
    Screen1Form = nullptr;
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
}

int RunTenavex(QApplication& application) {
    QApplication::setApplicationName(kApplicationTitle);
    QtPlatform qt;
    SetPlatform(&qt);
    {
        ProgramWindows windows;
        // The main screen alone ends the program when it closes, whatever else is open.
        QApplication::setQuitOnLastWindowClosed(false);
        QObject::connect(Screen1Form, &TScreen1Form::closed, &application, &QApplication::quit);
        StartUp();
        application.exec();
    }
    SetPlatform(nullptr);
    return 0;
}
