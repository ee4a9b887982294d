// What every dosing run produces: the full-resolution 120-minute table (row r is minute
// r / 10), handed to the Display window, and the per-minute series that stays behind as the
// current result for the data files. Also the per-minute infusion rates of a
// constant-concentration run and the protocol ids.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "integrate/Integrate.h"

// The elements of a table row.
constexpr int kTime = 0;
constexpr int kC1 = 1;  // central (plasma) concentration, mg/l
constexpr int kC2 = 2;  // peripheral ("Deep") concentration, mg/l
constexpr int kC3 = 3;  // effect-site concentration, mg/l

constexpr int kSeriesLength = 121;  // minutes 0..120

struct TResultSeries {
    std::array<double, kSeriesLength> plasma{};
    std::array<double, kSeriesLength> deep{};
    std::array<double, kSeriesLength> effect{};
    uint16_t last_index = 0;  // the last filled entry; every dosing run sets 120

    bool operator==(const TResultSeries&) const = default;
};

// Infusion rate in mg/h in force during each minute of a constant-concentration or
// target-block run.
using TRateSeries = std::array<double, kSeriesLength>;

// The current per-minute result: replaced by every run and by the integration test.
extern std::unique_ptr<TResultSeries>& ResultSeries;
// The rate series of the plot on view (protocols 9, 10 and 11); released when that plot closes.
extern std::unique_ptr<TRateSeries>& RateSeries;

// Protocol ids, passed by each run to the Display window.
constexpr uint8_t kSingleDose = 1;
constexpr uint8_t kTwoDoses = 2;
constexpr uint8_t kMultipleDoses = 3;
constexpr uint8_t kBolus02Infusion = 4;
constexpr uint8_t kBolus03Infusion = 5;
constexpr uint8_t kBolus04Infusion = 6;
constexpr uint8_t kBolus05Infusion = 7;
constexpr uint8_t kBolus06Infusion = 8;
constexpr uint8_t kCustomProtocol = 9;
constexpr uint8_t kConstantConcentration = 10;
constexpr uint8_t kTargetBlock = 11;
constexpr uint8_t kGivenDoses = 12;  // a run's dosing given unchanged to another set
constexpr uint8_t kTestPlot = 255;

// Whether the data files of a protocol's plot have the rate column: the protocols whose rate
// changes every minute (constant concentration, target block, and doses given to another set).
constexpr bool HasRateColumn(uint8_t protocol) {
    return protocol == kConstantConcentration || protocol == kTargetBlock ||
           protocol == kGivenDoses;
}
// Whether a protocol hands a rate series over with its plot, released when the plot closes.
constexpr bool HandsOverRates(uint8_t protocol) {
    return protocol == kCustomProtocol || HasRateColumn(protocol);
}

// A protocol as one word for file names and the command line ("single", "two", "multiple",
// "bolus0.2" .. "bolus0.6", "custom", "constant", "block", and "given" for doses given to
// another set); null for the test plot and unknown ids.
const char* ProtocolWord(uint8_t protocol);

// Makes a new series the current one and returns it.
TResultSeries& NewResultSeries();
// Makes a new rate series (values zero) the current one and returns it.
TRateSeries& NewRateSeries();
