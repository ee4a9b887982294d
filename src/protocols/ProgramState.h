// All program-wide state at once: the model state, the current result and rate series and
// the plot on view. A reset puts everything back as the program starts; a snapshot copies it
// so that two moments can be compared.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "protocols/PlotOnView.h"
#include "protocols/ResultSet.h"

// The model state zero, no current result, no rate series, no plot on view.
void ResetProgramState();

struct ProgramStateSnapshot {
    double dose = 0;
    double inf_rate = 0;
    double v1 = 0;
    double v2 = 0;
    double v3 = 0;
    double k10 = 0;
    double k12 = 0;
    double k21 = 0;
    double k20 = 0;
    double k1e = 0;
    double ke0 = 0;
    uint8_t dataset = 0;
    uint8_t logscale = 0;
    uint8_t effect_on = 0;
    std::optional<TResultSeries> resultSeries;  // empty when there is no current result
    std::optional<TRateSeries> rateSeries;      // empty when there is no rate series
    TPlotOnView plotOnView;

    // Bit for bit, so that a NaN equals itself.
    bool operator==(const ProgramStateSnapshot& other) const;
};

ProgramStateSnapshot TakeProgramStateSnapshot();
// Puts the model state and the plot on view back as the snapshot has them (the result and
// rate series are left as they are).
void RestoreModelState(const ProgramStateSnapshot& snapshot);

class ResultDisplay;
class WaitIndicator;

// For the time of a scope, all program-wide state may change: on leaving it, however it is
// left, the model state, the plot on view, the current result and rate series (the same
// objects, not copies) and the installed result display and wait form are as they were.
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
    ResultDisplay* display_;
    WaitIndicator* wait_;
};
