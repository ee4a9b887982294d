/*
 * Replaces the current series with fresh ones and gives protocol ids their words.
 */
#include "protocols/ResultSet.h"

#include <iterator>

TResultSeries& NewResultSeries() {
    // Frees the previous series, so references to it from an earlier call must not be used
    // afterwards.
    ResultSeries = std::make_unique<TResultSeries>();
    return *ResultSeries;
}

TRateSeries& NewRateSeries() {
    RateSeries = std::make_unique<TRateSeries>();
    return *RateSeries;
}

const char* ProtocolWord(uint8_t protocol) {
    static constexpr const char* kWords[] = {"single",   "two",      "multiple", "bolus0.2",
                                             "bolus0.3", "bolus0.4", "bolus0.5", "bolus0.6",
                                             "custom",   "constant", "block",    "given"};
    static_assert(std::size(kWords) == kGivenDoses - kSingleDose + 1);
    if (protocol >= kSingleDose && protocol <= kGivenDoses) {
        // Ids start at 1: kMultipleDoses, 3, reads index 2, "multiple".
        return kWords[protocol - kSingleDose];
    }
    return nullptr;
}
