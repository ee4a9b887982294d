/*
 * Repeats the run on view with other data sets and collects the outcomes as a list. RunOnSets sets
 * the program's state aside, then loads each set, lets Run start the same protocol with the same
 * doses, and builds a TRun from what the Catcher, installed as the result display, was handed. The
 * protocols work through shared globals such as dose and inf_rate, so the saving before the loop
 * and the restoring after it belong together.
 */
#include "display/Compare.h"

#include <memory>
#include <utility>

#include "display/ProgramState.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Handover.h"
#include "protocols/Intermittent.h"
#include "protocols/ResultSet.h"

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

    RunDosing dosing;
    std::unique_ptr<TResultTable> table;
};

void Run(const TRun& onView) {
    const std::vector<DoseChange>& changes = onView.dosing.changes;
    // A run without dose changes gets a default DoseChange, since front() needs a list that is not
    // empty.
    const DoseChange first = changes.empty() ? DoseChange{} : changes.front();
    switch (onView.protocol) {
        case kTwoDoses:
            dose = first.bolusMg;
            RunTwoDoses();
            break;
        case kMultipleDoses:
            RunMultipleDoses();
            break;
        case kCustomProtocol: {
            TProtocolSchedule schedule{};
            for (const DoseChange& c : changes) {
                const auto minute = static_cast<std::size_t>(c.minute);
                // A minute past the schedule's end is dropped; of two changes in the same minute
                // the later in the list wins.
                if (minute < schedule.size()) {
                    schedule[minute] = {true, c.bolusMg, c.rateMgPerHour};
                }
            }
            RunCustomProtocol(schedule);
            break;
        }
        case kConstantConcentration:
            RunConstantConcentration(onView.dosing.targetMgPerL);
            break;
        default:  // the single dose and the bolus/infusion presets
            dose = first.bolusMg;
            inf_rate = first.rateMgPerHour;
            RunBolusInfusion(onView.protocol);
            break;
    }
}

}  // namespace

std::vector<TRun> RunOnSets(const TRun& onView, const std::vector<uint8_t>& sets) {
    const ProgramStateSnapshot saved = TakeProgramStateSnapshot();
    std::unique_ptr<TResultSeries> result = std::move(ResultSeries);
    std::unique_ptr<TRateSeries> rates = std::move(RateSeries);
    ResultDisplay* const display = InstalledResultDisplay();
    WaitIndicator* const wait = InstalledWaitIndicator();
    SetWaitIndicator(nullptr);

    std::vector<TRun> runs;
    for (uint8_t set : sets) {
        if (set == kCustom) {
            continue;  // it would ask for its file
        }
        // Each set gets a fresh catcher, so a run that hands over nothing leaves the table null
        // and adds no entry.
        Catcher catcher;
        SetResultDisplay(&catcher);
        LoadDataSet(set);
        const bool effect = effect_on != 0;
        Run(onView);
        if (catcher.table) {
            runs.push_back(MakeRun(onView.protocol, *catcher.table, set, effect, onView.logscale,
                                   catcher.dosing));
        }
    }

    // After a run the installed display is a catcher that no longer exists, so the former one must
    // go back here.
    SetResultDisplay(display);
    SetWaitIndicator(wait);
    ResultSeries = std::move(result);
    RateSeries = std::move(rates);
    RestoreModelState(saved);
    return runs;
}
