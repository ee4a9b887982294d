/*
 * Turns a schedule of doses at whole minutes into a 1201-row concentration table and hands it over
 * as a finished run. The schedule comes from input boxes or from a given RunDosing, and both paths
 * meet in CustomProtocolTable, which carries the end state of each minute into the next. The
 * infusion rate reaches the model through the shared inf_rate, so it is set before the minute it
 * applies to is integrated. ResultSeries changes only in HandOverRun, once the table is known to
 * be finite.
 */
#include "protocols/CustomProtocol.h"

#include <cmath>
#include <memory>
#include <string>

#include "model/Equations.h"
#include "model/ModelState.h"
#include "model/ParseReal.h"
#include "platform/Platform.h"
#include "protocols/Handover.h"
#include "protocols/Pieces.h"
#include "protocols/ResultSet.h"

namespace {

const char* const kBolusPrompt = "Enter bolus dose (mg/kg), 0..0.6 :";
const char* const kRatePrompt = "Enter infusion rate (mg/kg.hour) 0..1.0 :";
constexpr double kMaxBolus = 0.6;  // mg/kg
constexpr double kMaxRate = 1.0;   // mg/kg per hour

// Asks until the answer is a number within [low, high] (and whole, if asked for). Invalid
// answers are asked again without a message; Cancel gives the default, which is always valid.
double AskNumber(const std::string& caption, const std::string& prompt,
                 const std::string& defaultText, double low, double high, bool whole = false) {
    // A refused answer brings the box back with the default text, not with the rejected entry.
    for (;;) {
        double value = 0;
        if (ParseReal(platform().InputBox(caption, prompt, defaultText), value) && value >= low &&
            value <= high && (!whole || std::floor(value) == value)) {
            return value;
        }
    }
}

}  // namespace

TProtocolSchedule AskCustomSchedule() {
    TProtocolSchedule schedule{};
    // Minute 0 counts as changed even when both answers are 0, so the run sets inf_rate itself
    // instead of starting with the value left by earlier work.
    schedule[0].changed = true;
    // Answers are per kg, the schedule holds totals: 0.6 mg/kg is stored as 42 mg for the 70 kg
    // patient.
    schedule[0].bolus =
        AskNumber("Initial Bolus dose", kBolusPrompt, "0.6", 0, kMaxBolus) * kPatientWeightKg;
    schedule[0].rate =
        AskNumber("Initial Infusion rate", kRatePrompt, "0.6", 0, kMaxRate) * kPatientWeightKg;

    while (platform().Confirm("Modify Protocol?")) {
        // A whole minute: "5", "5.0" and "5e0" all give minute 5.
        const int minute = static_cast<int>(
            AskNumber("Time to effect change", "Enter time ( min, 0..120 )", "0", 0, 120, true));
        const std::string at = std::to_string(minute);
        // A minute entered again replaces its earlier answers; minute 0 replaces the initial bolus
        // and rate.
        TProtocolStep& step = schedule[minute];
        step.changed = true;
        step.bolus = AskNumber("Bolus dose at " + at + " min.", kBolusPrompt, "0", 0, kMaxBolus) *
                     kPatientWeightKg;
        step.rate = AskNumber("Infusion rate at " + at + " min.", kRatePrompt, "0", 0, kMaxRate) *
                    kPatientWeightKg;
    }
    return schedule;
}

std::unique_ptr<TResultTable> CustomProtocolTable(const TProtocolSchedule& schedule) {
    auto table = std::make_unique<TResultTable>();
    auto piece = std::make_unique<TResultTable>();

    TStateVector y0{0, 0, 0, 0};
    for (int r = 0; r < 120; ++r) {
        const TProtocolStep& step = schedule[r];
        if (step.changed) {
            // The bolus enters the central compartment only; the rate holds until the next
            // change.
            y0[kC1] = static_cast<double>(static_cast<long double>(step.bolus) / v1 + y0[kC1]);
            inf_rate = step.rate;
        }
        uint8_t err = 0;
        // Each minute runs from time 0 to 1, which works because the model depends on the state
        // alone and not on the time.
        RungeKutta(ModelEquationCount(), 0, 1, y0, ModelDerivs(), 10, 10, *piece, err);
        ReportIntegrationError(err);

        // Row 10 is left out because it is the next minute's row 0, stored after that minute's
        // bolus: a bolus at minute 5 first shows in row 50.
        for (int j = 0; j < 10; ++j) {
            CopyConcentrations((*piece)[j], (*table)[10 * r + j]);
        }
        CopyConcentrations((*piece)[10], y0);  // time stays 0
    }
    CopyConcentrations(y0, (*table)[1200]);
    return table;
}

RunDosing CustomProtocolDosing(const TProtocolSchedule& schedule) {
    RunDosing dosing;
    for (int r = 0; r < 120; ++r) {
        if (schedule[r].changed) {
            dosing.changes.push_back({static_cast<double>(r), schedule[r].bolus, schedule[r].rate});
        }
    }
    return dosing;
}

TProtocolSchedule ScheduleOfDosing(const RunDosing& dosing) {
    TProtocolSchedule schedule{};
    for (const DoseChange& c : dosing.changes) {
        const double minute = std::floor(c.minute);
        // Written as a negation so that NaN is skipped too, before the cast to an index.
        if (!(minute >= 0 && minute < 120)) {
            continue;
        }
        TProtocolStep& step = schedule[static_cast<std::size_t>(minute)];
        // Reads changed before it is set below: 10 mg at 5.2 and 20 mg at 5.8 give 30 mg at minute
        // 5.
        step.bolus = step.changed ? step.bolus + c.bolusMg : c.bolusMg;
        step.rate = c.rateMgPerHour;
        step.changed = true;
    }
    return schedule;
}

void RunGivenDoses(const RunDosing& dosing) {
    const TProtocolSchedule schedule = ScheduleOfDosing(dosing);
    auto result = std::make_unique<TResultSeries>();  // current only once handed over
    std::unique_ptr<TResultTable> table = CustomProtocolTable(schedule);
    FillSeriesFromTable(*table, 0, *result);
    auto rates = std::make_unique<TRateSeries>();
    double rate = 0;
    for (int m = 0; m < kScheduleMinutes; ++m) {
        // Entry 120 repeats the rate of minute 119, as the simulation does not apply a change
        // there.
        if (m < 120 && schedule[m].changed) {
            rate = schedule[m].rate;
        }
        (*rates)[m] = rate;
    }
    inf_rate = 0;
    // The new rates are current before the display draws; the old ones are kept to be put back if
    // the run is refused.
    std::unique_ptr<TRateSeries> previous = std::move(RateSeries);
    RateSeries = std::move(rates);
    if (!HandOverRun(kGivenDoses, std::move(table), std::move(result), dosing)) {
        RateSeries = std::move(previous);
    }
}

void RunCustomProtocol(const TProtocolSchedule& schedule) {
    auto result = std::make_unique<TResultSeries>();  // current only once handed over
    std::unique_ptr<TResultTable> table = CustomProtocolTable(schedule);
    FillSeriesFromTable(*table, 0, *result);
    HandOverRun(kCustomProtocol, std::move(table), std::move(result),
                CustomProtocolDosing(schedule));
}
