// All program-wide state in one place: the model state, the current result and rate series,
// the plot on view, the installed seams, and what the window library keeps program-wide (the
// windows made at start-up and on first use, the help viewer's window and search path, the
// modal hook, the printer, the file dialogs' settings folder, the batch's note of a signal
// and its file hook, the zoom and the View menu's lasting choices). Every program-wide name
// (dose, ResultSeries, Form2 ...) is a reference into this one struct. A reset puts everything
// back as the program starts; a snapshot copies what can be compared so that two moments can
// be compared; a guard restores it all.
//
// The core holds the window library's objects without knowing their types: the windows as
// opaque pointers, deleted as QObjects.
#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/ModelState.h"
#include "platform/Preferences.h"
#include "platform/Zoom.h"
#include "protocols/PlotOnView.h"
#include "protocols/ResultSet.h"

class Platform;
class ResultDisplay;
class WaitIndicator;
class Printer;
class QDialog;
class QObject;

// The windows made at start-up, in the order they are made (app/Startup.h), each with its
// class and its program-wide name.
class TScreen1Form;
class TInt_con;
class TBtnBottomDlg;
class TInt_Test;
class TPrintDlg1;
class TForm1;
class TForm2;
class TWaitForm;
#define TENAVEX_STARTUP_WINDOWS(X) \
    X(TScreen1Form, Screen1Form)   \
    X(TInt_con, Int_con)           \
    X(TBtnBottomDlg, BtnBottomDlg) \
    X(TInt_Test, Int_Test)         \
    X(TPrintDlg1, PrintDlg1)       \
    X(TForm1, Form1)               \
    X(TForm2, Form2)               \
    X(TWaitForm, WaitForm)

// What the window library keeps program-wide.
struct TWindowSide {
#define TENAVEX_STARTUP_WINDOW_SLOT(type, name) type* name = nullptr;
    TENAVEX_STARTUP_WINDOWS(TENAVEX_STARTUP_WINDOW_SLOT)
#undef TENAVEX_STARTUP_WINDOW_SLOT
    // Removes the start-up windows; set by their owner while they live.
    std::function<void()> removeStartupWindows;
    // The windows made on first use (platform/qt/OneWindow.h), in the order they were made.
    std::vector<QObject*> firstUseWindows;
    QObject* helpWindow = nullptr;  // the help viewer's window, made on first use
    QStringList helpSearchPath;     // the help viewer's folders when set; empty for its own
    std::function<int(QDialog&)> modalHook;         // empty: QDialog::exec
    Printer* printer = nullptr;                     // null: the system's default printer
    std::unique_ptr<QTemporaryDir> settingsFolder;  // the file dialogs' settings, made on first use
    volatile std::sig_atomic_t batchInterruption = 0;  // the signal that ended a batch, 0 for none
    std::function<void()> batchFileMade;               // called after each file a batch makes
    Zoom zoom;  // the one zoom of the panels beside the plots, 100 % as the program starts
    Preferences preferences;       // the View menu's choices as last made (platform/Preferences.h)
    bool preferencesKept = false;  // whether a change is written to the preferences file
};

struct TProgramState {
    TModelState model;
    std::unique_ptr<TResultSeries> resultSeries;
    std::unique_ptr<TRateSeries> rateSeries;
    TPlotOnView plotOnView;
    Platform* platform = nullptr;
    ResultDisplay* resultDisplay = nullptr;
    WaitIndicator* waitIndicator = nullptr;
    TWindowSide windowSide;
};

// The one program state.
extern TProgramState programState;

// Everything as the program starts: the model state zero, no current result, no rate series,
// no plot on view, no platform, display or wait form installed, the start-up windows and the
// windows made on first use removed, the help viewer's own search path, no modal hook, the
// system's printer, no settings folder, no note of a signal, no batch file hook, the zoom at
// 100 % and the default preferences, kept in no file.
void ResetProgramState();

// Deletes the windows made on first use, the last made first (and the help window).
void DeleteFirstUseWindows();

// A copy of the program state, as far as it can be compared. The model variables keep their
// names (snapshot.dose ...); a start-up window or an installed seam is compared by its
// address, a hook by whether one is set. What is made on demand and kept for later (the
// windows made on first use, the help window, the settings folder) is no state a command
// changes: a command that opens its window changes nothing. The reset and the guard cover
// those too.
struct ProgramStateSnapshot : TModelState {
    std::optional<TResultSeries> resultSeries;  // empty when there is no current result
    std::optional<TRateSeries> rateSeries;      // empty when there is no rate series
    TPlotOnView plotOnView;
    Platform* platform = nullptr;
    ResultDisplay* resultDisplay = nullptr;
    WaitIndicator* waitIndicator = nullptr;
#define TENAVEX_STARTUP_WINDOW_COPY(type, name) type* name = nullptr;
    TENAVEX_STARTUP_WINDOWS(TENAVEX_STARTUP_WINDOW_COPY)
#undef TENAVEX_STARTUP_WINDOW_COPY
    QStringList helpSearchPath;
    bool modalHook = false;
    Printer* printer = nullptr;
    int batchInterruption = 0;
    bool batchFileMade = false;

    // Bit for bit, so that a NaN equals itself.
    bool operator==(const ProgramStateSnapshot& other) const;
};

ProgramStateSnapshot TakeProgramStateSnapshot();
// Puts the model state and the plot on view back as the snapshot has them (everything else
// is left as it is).
void RestoreModelState(const ProgramStateSnapshot& snapshot);

// For the time of a scope, all program-wide state may change: on leaving it, however it is
// left, the model state, the plot on view, the current result and rate series (the same
// objects, not copies), the installed platform, display, wait form, printer and modal hook,
// the help search path and the batch's file hook are as they were, and a window made on first
// use or a settings folder made within the scope is removed again. The start-up windows, which
// only their owner makes and removes, and the note of a signal stay as they are: a signal that
// comes within the scope still ends the batch.
class ProgramStateGuard {
  public:
    ProgramStateGuard();
    ~ProgramStateGuard();
    ProgramStateGuard(const ProgramStateGuard&) = delete;
    ProgramStateGuard& operator=(const ProgramStateGuard&) = delete;

  private:
    ProgramStateSnapshot saved_;
    std::unique_ptr<TResultSeries> series_;
    std::unique_ptr<TRateSeries> rates_;
    std::function<int(QDialog&)> modalHook_;
    std::function<void()> batchFileMade_;
    std::size_t firstUseWindows_;
    bool helpWindow_;
    bool settingsFolder_;
};
