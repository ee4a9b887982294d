// Where a finished run goes: the Display window implements ResultDisplay, and a run ends
// with Init, graph and Show, in that order. Tests install a recording display instead.
// The wait form is reached the same way, so that the dialogs of a run can show it once the
// last answer is in.
#pragma once

#include <cstdint>
#include <memory>

#include "integrate/Integrate.h"
#include "protocols/ResultSet.h"
#include "protocols/Run.h"

class ResultDisplay {
  public:
    virtual ~ResultDisplay() = default;
    // Starts a blank plot and takes the plot's data set from the model state.
    virtual void Init() = 0;
    // What the run about to be drawn gave the patient; comes between Init and graph. A display
    // that shows no dosing ignores it.
    virtual void TakeDosing(const RunDosing& /*dosing*/) {}
    // Draws a 120-minute table under a protocol id; the table is released when drawn.
    virtual void graph(uint8_t protocol, std::unique_ptr<TResultTable> table) = 0;
    // Shows the window, not modally.
    virtual void ShowDisplay() = 0;
    // A run's concentrations overflowed and nothing is handed over: says so (kRunOverflowText).
    virtual void ShowOverflow();
};

// The display in use (not owned); null until one is installed.
ResultDisplay* InstalledResultDisplay();
void SetResultDisplay(ResultDisplay* display);

// Hands a run's result over: Init, its dosing, graph, show. Does nothing without a display.
void HandOver(uint8_t protocol, std::unique_ptr<TResultTable> table, const RunDosing& dosing = {});

// Ends a dosing run. When every concentration of the table is a finite number, the series
// becomes the current result and the table is handed over. Otherwise (constants the 0.1-minute
// step cannot follow make the integration overflow) nothing is drawn: the wait form is hidden,
// a message says why, and the current result and the plot on view stay as they were.
// Returns whether the run was handed over.
bool HandOverRun(uint8_t protocol, std::unique_ptr<TResultTable> table,
                 std::unique_ptr<TResultSeries> series, const RunDosing& dosing = {});

// The message of a run whose concentrations overflow.
inline constexpr const char* kRunOverflowText =
    "The concentrations of this run grow beyond any number that can be shown: the 0.1-minute "
    "integration step cannot follow these model constants. Open View/Edit to correct the "
    "Custom set.";

// The wait form, "Please wait, computing...", shown before a computation and hidden after.
class WaitIndicator {
  public:
    virtual ~WaitIndicator() = default;
    virtual void ShowWaitForm() = 0;
    virtual void HideWaitForm() = 0;
};

void SetWaitIndicator(WaitIndicator* indicator);  // not owned; null for none
WaitIndicator* InstalledWaitIndicator();
void ShowWaitForm();
void HideWaitForm();
