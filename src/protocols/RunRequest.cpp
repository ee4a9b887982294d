/*
 * Makes a run from a request by way of the program-wide model state. LoadRequestedSet writes the
 * set, dose and scale into that state, and StartRequestedProtocol then picks the handler for the
 * protocol id, so the two must run in this order. MakeRequestedRun does both under a state guard,
 * with a Catcher installed as the display to keep the dosing and table that would otherwise be
 * shown. The functions that ask the user something build a request on the model state and start it
 * without the guard, so those runs do change the state.
 */
#include "protocols/RunRequest.h"

#include <memory>
#include <utility>

#include "model/ModelState.h"
#include "model/TrainOfFour.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/Handover.h"
#include "protocols/Intermittent.h"
#include "protocols/ProgramState.h"
#include "protocols/TargetBlock.h"

namespace {

// Keeps the run handed over instead of showing it.
class Catcher : public ResultDisplay {
  public:
    void Init() override {}
    void TakeDosing(const RunDosing& given) override { dosing = given; }
    void graph(uint8_t, std::unique_ptr<TResultTable> handed) override {
        table = std::move(handed);
    }
    void ShowDisplay() override {}
    // With Silent the overflow is dropped here, and the caller learns of it only from the missing
    // table.
    void ShowOverflow() override {
        if (overflow == OverflowMessage::Shown) {
            ResultDisplay::ShowOverflow();
        }
    }

    OverflowMessage overflow = OverflowMessage::Shown;
    RunDosing dosing;
    // Stays null until a protocol hands over its result; MakeRequestedRun takes null as "no run".
    std::unique_ptr<TResultTable> table;
};

// A Custom set from the request's constants; what a Custom set does not give stays as the
// default set's.
void LoadCustomConstants(const RunRequest& request) {
    // Loaded before the assignments below, which would otherwise be overwritten by the default
    // set's own constants.
    LoadDataSet(kDefaultHull);
    dataset = kCustom;
    const RunConstants& k = request.constants;
    v1 = k.v1;
    v2 = k.v2;
    v3 = k.v3;
    k12 = k.k12;
    k21 = k.k21;
    k10 = k.k10;
    k20 = k.k20;
    k1e = k.k1e;
    ke0 = k.ke0;
    effect_on = request.effectOn ? 1 : 0;
    inf_rate = 0;
}

}  // namespace

void LoadRequestedSet(const RunRequest& request) {
    if (request.onModelState) {
        return;
    }
    if (request.set != kCustom) {
        LoadDataSet(request.set);
    } else {
        LoadCustomConstants(request);
    }
    // After the set, because loading a set brings its own dose: 42 mg from a built-in set gives
    // way to a requested 30 mg.
    if (request.dose) {
        dose = *request.dose;
    }
    logscale = request.logscale ? 1 : 0;
}

void StartRequestedProtocol(const RunRequest& request) {
    switch (request.protocol) {
        case kSingleDose:
            RunPreset(kSingleDosePreset);
            break;
        case kTwoDoses:
            RunTwoDoses();
            break;
        case kMultipleDoses:
            RunMultipleDoses();
            break;
        case kBolus02Infusion:
        case kBolus03Infusion:
        case kBolus04Infusion:
        case kBolus05Infusion:
        case kBolus06Infusion:
            // The index is the distance from the first of the five ids, so kBolus02Infusion takes
            // entry 0. The ids must stay consecutive and in the order of the preset table.
            RunPreset(kInfusionPresets[request.protocol - kBolus02Infusion]);
            break;
        case kCustomProtocol:
            NewRateSeries();
            RunCustomProtocol(request.schedule);
            break;
        case kConstantConcentration:
            // Clears a rate still held in the model state before the run starts.
            inf_rate = 0;
            RunConstantConcentration(request.target);
            break;
        case kGivenDoses:
            RunGivenDoses(request.given);
            break;
        case kTargetBlock:
            // A response above 0 wins over the target and is converted with the set now loaded, so
            // the same 10 % can mean another concentration on another set. With response 0 and
            // target 1 the block is held at 1 mg/l.
            RunTargetBlock(request.response > 0
                               ? TrainOfFourConcentration(request.response, dataset)
                               : request.target,
                           request.response);
            break;
        default:
            break;
    }
}

RunRequest RequestOnModelState(uint8_t protocol) {
    RunRequest request;
    request.onModelState = true;
    request.protocol = protocol;
    return request;
}

// Leaves constants and effectOn at their defaults, so the set must be a built-in one. Schedule and
// doses are filled in for every protocol; the dispatcher reads only those its case needs.
RunRequest RequestOnSet(const TRun& run, uint8_t set) {
    RunRequest request;
    request.set = set;
    request.logscale = run.logscale;
    request.protocol = run.protocol;
    request.target =
        run.protocol == kTargetBlock ? run.dosing.blockTarget : run.dosing.targetMgPerL;
    request.response = run.dosing.blockResponse;
    // The first recorded change holds the first dose in mg. Without any change the dose stays
    // unset and the new set's own is used.
    if (run.protocol == kTwoDoses && !run.dosing.changes.empty()) {
        request.dose = run.dosing.changes.front().bolusMg;
    }
    request.schedule = ScheduleOfDosing(run.dosing);
    request.given = run.dosing;
    return request;
}

std::optional<TRun> MakeRequestedRun(const RunRequest& request, OverflowMessage overflow) {
    // Declared before anything is changed, so that it saves the untouched state and restores it on
    // every way out, the early return included.
    const ProgramStateGuard guard;
    Catcher catcher;
    catcher.overflow = overflow;
    SetResultDisplay(&catcher);
    SetWaitIndicator(nullptr);
    LoadRequestedSet(request);
    // The set and scale as the run starts: the request's, or the model state's.
    const uint8_t set = dataset;
    const bool effect = effect_on != 0;
    // The flag alone is not enough: a set without a logarithmic scale gives false even when
    // logscale is 1.
    const bool logarithmic = logscale != 0 && HasLogScale(set);
    StartRequestedProtocol(request);
    if (!catcher.table) {
        return std::nullopt;
    }
    TRun run = MakeRun(request.protocol, *catcher.table, set, effect, logarithmic, catcher.dosing);
    // Copied into the run while the guard is still in force, since the earlier series and rates
    // come back when this function ends.
    if (ResultSeries) {
        run.series = *ResultSeries;
    }
    if (RateSeries) {
        run.rates = *RateSeries;
    }
    return run;
}

void ModifyProtocol() {
    RunRequest request = RequestOnModelState(kCustomProtocol);
    request.schedule = AskCustomSchedule();
    ShowWaitForm();
    StartRequestedProtocol(request);
}

void EnterTarget() {
    RunRequest request = RequestOnModelState(kConstantConcentration);
    request.target = AskTarget();
    ShowWaitForm();
    StartRequestedProtocol(request);
}

void EnterTargetBlock() {
    const std::optional<TargetBlockAnswer> answer = AskTargetBlock();
    if (!answer) {
        return;
    }
    RunRequest request = RequestOnModelState(kTargetBlock);
    request.response = answer->response;
    request.target = answer->siteTarget;
    ShowWaitForm();
    StartRequestedProtocol(request);
}

std::optional<TRun> PreviewCustom(const TProtocolSchedule& schedule) {
    RunRequest request = RequestOnModelState(kCustomProtocol);
    request.schedule = schedule;
    return MakeRequestedRun(request, OverflowMessage::Silent);
}
