/*
 * Repeats a run on other parameter sets by building a request for each set and having
 * MakeRequestedRun compute it. RunOnSets repeats the request itself, while the other two functions
 * replay the doses already computed.
 */
#include "protocols/Compare.h"

#include <optional>
#include <utility>

#include "model/DataSets.h"
#include "protocols/RunRequest.h"

std::vector<TRun> RunOnSets(const TRun& onView, const std::vector<uint8_t>& sets) {
    std::vector<TRun> runs;
    // The runs keep the order of the sets, but a skipped set leaves no gap, so an index into the
    // result need not match one into sets.
    for (uint8_t set : sets) {
        if (set == kCustom) {
            continue;  // it would ask for its file
        }
        if (std::optional<TRun> run = MakeRequestedRun(RequestOnSet(onView, set))) {
            runs.push_back(std::move(*run));
        }
    }
    return runs;
}

std::optional<TRun> GiveDosesTo(const TRun& run, uint8_t set) {
    RunRequest request;
    request.set = set;
    request.protocol = kGivenDoses;
    request.logscale = run.logscale;
    request.given = run.dosing;
    // Doses given on again keep the run that computed them.
    request.given.dosesOf = run.dosing.dosesOf
                                ? *run.dosing.dosesOf
                                : DosesOf{run.tag, run.protocol, run.effectOn, run.constants};
    return MakeRequestedRun(request);
}

std::vector<TRun> GiveDosesToOtherSets(const TRun& run) {
    std::vector<TRun> runs;
    // A Hull run other than the alternate one counts as the default Hull set, so that set is
    // skipped for it. A Custom run's tag matches no built-in set, so none is skipped.
    const int32_t own = FamilyOf(run.tag) == DataSetFamily::Hull && run.tag != kAlternateHull
                            ? kDefaultHull
                            : run.tag;
    for (uint8_t set : kBuiltInSets) {
        if (set == own) {
            continue;
        }
        if (std::optional<TRun> given = GiveDosesTo(run, set)) {
            runs.push_back(std::move(*given));
        }
    }
    return runs;
}
