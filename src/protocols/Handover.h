// Where a finished run goes: the Display window implements ResultDisplay, and a run ends
// with Init, graph and Show, in that order. Tests install a recording display instead.
// The wait form is reached the same way, so that the dialogs of a run can show it once the
// last answer is in.
#pragma once

#include <cstdint>
#include <memory>

#include "integrate/Integrate.h"

class ResultDisplay {
  public:
    virtual ~ResultDisplay() = default;
    // Starts a blank plot and takes the plot's data set from the model state.
    virtual void Init() = 0;
    // Draws a 120-minute table under a protocol id; the table is released when drawn.
    virtual void graph(uint8_t protocol, std::unique_ptr<TResultTable> table) = 0;
    // Shows the window, not modally.
    virtual void ShowDisplay() = 0;
};

// The display in use (not owned); null until one is installed.
ResultDisplay* InstalledResultDisplay();
void SetResultDisplay(ResultDisplay* display);

// Hands a run's result over: Init, graph, show. Does nothing without a display.
void HandOver(uint8_t protocol, std::unique_ptr<TResultTable> table);

// The wait form, "Please wait, computing...", shown before a computation and hidden after.
class WaitIndicator {
  public:
    virtual ~WaitIndicator() = default;
    virtual void ShowWaitForm() = 0;
    virtual void HideWaitForm() = 0;
};

void SetWaitIndicator(WaitIndicator* indicator);  // not owned; null for none
void ShowWaitForm();
void HideWaitForm();
