#include "protocols/CustomPreview.h"

#include <cmath>
#include <memory>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/ResultSet.h"

std::optional<TRun> PreviewCustom(const TProtocolSchedule& schedule) {
    const double rateBefore = inf_rate;  // the run sets it minute by minute
    std::unique_ptr<TResultTable> table = CustomProtocolTable(schedule);
    inf_rate = rateBefore;
    for (const TStateVector& row : *table) {
        for (int e = kC1; e <= kC3; ++e) {
            if (!std::isfinite(row[e])) {
                return std::nullopt;
            }
        }
    }
    // Drawn as a run handed over now would be: the Custom set has no train-of-four scale.
    const bool logarithmic = logscale != 0 && HasLogScale(dataset);
    return MakeRun(kCustomProtocol, *table, dataset, effect_on != 0, logarithmic,
                   CustomProtocolDosing(schedule));
}
