// A run asked for as a value, and the one function that makes it: the parameter set, the scale,
// the protocol and its parameters go in, the run with its table, per-minute series and rates
// comes out, and nothing of the program's state is changed on the way.
#pragma once

#include <cstdint>
#include <optional>

#include "model/DataSets.h"
#include "protocols/CustomProtocol.h"
#include "protocols/ResultSet.h"
#include "protocols/Run.h"

struct RunRequest {
    // The run is made on the parameter set, dose and scale the model state holds now (the main
    // screen's choice, a Custom set with the constants edited in View/Edit); set, constants,
    // effectOn, dose and logscale below are then not used.
    bool onModelState = false;
    uint8_t set = kDefaultHull;  // a built-in set's id, or kCustom with the values below
    // A Custom set: its nine constants and whether its runs model the effect site. A built-in
    // set brings its own.
    RunConstants constants;
    bool effectOn = false;
    // The dose Two Doses and Multiple Doses start with (mg), when not the one the set loads
    // (42 mg for every built-in set).
    std::optional<double> dose;
    bool logscale = false;
    uint8_t protocol = kSingleDose;
    TProtocolSchedule schedule{};  // the custom protocol's changes
    double target = 0;             // the constant-concentration protocol's target (mg/l)
    // A target block: the response held (% of control) on a set that has a response curve, or
    // when 0 the site concentration `target` (mg/l).
    double response = 0;
    RunDosing given;  // the doses given to the set by a run of kGivenDoses
};

// A protocol on the parameter set, dose and scale of the model state, as the main screen starts
// it.
RunRequest RequestOnModelState(uint8_t protocol);

// The request that makes a run again on another built-in set: the same protocol, scale,
// schedule or target, and for Two Doses the same first dose.
RunRequest RequestOnSet(const TRun& run, uint8_t set);

// Puts the request's parameter set, its dose and its scale into the model state, as choosing
// the set on the main screen does (a Custom set from the request's constants, not its file);
// nothing for a request on the model state.
void LoadRequestedSet(const RunRequest& request);
// Starts the request's protocol on the model state as the main screen starts it once its
// questions are answered: the run is handed over to the installed display and leaves the
// program's state as after the main screen's handler. The one dispatcher of the protocols.
void StartRequestedProtocol(const RunRequest& request);

// Whether a run whose concentrations overflow says so (kRunOverflowText) or is only left out.
enum class OverflowMessage { Shown, Silent };

// Makes the run of a request inside one scope that saves and restores all program-wide state
// (ProgramStateGuard): afterwards the model state, the current result and rates, the plot on
// view, the installed display and wait form and all else the guard keeps are as they were. The run
// is started as the main screen starts it once its questions are answered; nothing is shown and no
// wait form appears. A Custom set's run has no logarithmic scale. Nullopt when it could not be made
// (its concentrations overflow, which the run says unless silent).
std::optional<TRun> MakeRequestedRun(const RunRequest& request,
                                     OverflowMessage overflow = OverflowMessage::Shown);

// The main screen's protocols that ask questions: the questions as they stand
// (AskCustomSchedule, AskTarget), the wait form once the last answer is in, and the protocol
// started on the model state through StartRequestedProtocol.
void ModifyProtocol();
void EnterTarget();
// The target block's question (AskTargetBlock), then as the two above; Cancel runs nothing.
void EnterTargetBlock();

// A custom schedule's run for a look before it is run: on the model state's parameter set, as
// the Display window would draw it, with nothing of the program's state changed and nothing
// handed over, shown or said. Nullopt when its concentrations overflow (the model constants
// are beyond what the 0.1-minute step can follow).
std::optional<TRun> PreviewCustom(const TProtocolSchedule& schedule);
