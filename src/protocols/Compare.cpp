#include "protocols/Compare.h"

#include <optional>
#include <utility>

#include "model/DataSets.h"
#include "protocols/RunRequest.h"

std::vector<TRun> RunOnSets(const TRun& onView, const std::vector<uint8_t>& sets) {
    std::vector<TRun> runs;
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
