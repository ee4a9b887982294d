// Start-up: the windows of the program, created once in a fixed order with the main screen
// first, the default parameter set, the main screen and the warning, then the event loop.
#pragma once

#include <string>

#include <QWidget>
#include <memory>
#include <vector>

class QApplication;

// The program's windows. Creating this makes every window, in the order Screen1Form,
// Int_con, BtnBottomDlg, Int_Test, PrintDlg1, Form1, Form2, WaitForm, sets the program-wide
// instances, joins the windows to one another and installs the wait form and the Display
// window as the runs' wait indicator and result display. Destroying it, or resetting the
// program state while it lives, removes them again.
class ProgramWindows {
  public:
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // Every window, in the order it was created.
    const std::vector<QWidget*>& InCreationOrder() const { return windows_; }

  private:
    void Remove();

    struct Owner;
    std::vector<QWidget*> windows_;
    std::unique_ptr<Owner> owner_;
};

// With the windows made: the default parameter set, logscale 0, the wait form prepared and
// hidden, Form1 and Form2 hidden, the main screen shown and the warning shown modally; once
// it is closed, the View menu's lasting choices read from the preferences file and kept there
// from then on. Returns when the warning has been closed.
void StartUp();

// The whole program on an application object: installs the Qt platform, makes the windows,
// starts up, opens the lesson file given (if any) once the warning is closed, runs the event
// loop until the main screen is closed and returns the exit code 0.
int RunTenavex(QApplication& application, const std::string& lessonFile = {});
