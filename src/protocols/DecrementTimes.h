// Context-sensitive decrement times of the current parameter set: after an infusion without a
// bolus that has run for D minutes from an empty patient, the minutes from the moment it stops
// until the plasma concentration has fallen to 50 % and to 20 % of its value at that moment,
// and (when the effect site is modelled) until the effect-site concentration has fallen to
// 50 % of its value then; it may first rise. D = 5, 10, ... 240.
//
// The model is integrated as every run integrates it, by RungeKutta in 0.1-minute steps, for
// as long as the times need (up to 600 minutes after the stop). A time is the first crossing
// of the level after the stop, interpolated linearly between the two rows around it. The model
// is linear, so the times do not depend on the rate of the infusion. With constants the
// 0.1-minute step cannot follow, a run's concentrations grow beyond any double (they overflow)
// and its times are unknown rather than not reached.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The infusion the table is computed for, and its durations.
inline constexpr double kDecrementRateMgPerKgPerHour = 0.6;
inline constexpr int kDecrementStepMinutes = 5;
inline constexpr int kDecrementLongestMinutes = 240;
inline constexpr int kDecrementDurations = kDecrementLongestMinutes / kDecrementStepMinutes;
// A level not reached within this many minutes after the stop has no time.
inline constexpr int kDecrementHorizonMinutes = 600;

struct DecrementRow {
    int durationMinutes = 0;            // D
    std::optional<double> plasmaHalf;   // minutes until the plasma is at 50 %
    std::optional<double> plasmaFifth;  // minutes until the plasma is at 20 % (-80 %)
    std::optional<double> effectHalf;   // minutes until the effect site is at 50 %
    // The run overflowed (a concentration not a finite number) in the infusion or before each
    // of its levels was found: a time it lacks is unknown.
    bool overflows = false;
};

struct DecrementTable {
    int32_t dataset = 0;             // the parameter set it was computed for
    bool effectModelled = false;     // effectHalf is computed only then
    std::vector<DecrementRow> rows;  // one per D, in order
};

// The table for the model state now, at the given rate (mg/kg/h for the 70 kg patient).
// inf_rate, dose and every other variable of the model state are as they were afterwards.
DecrementTable ComputeDecrementTimes(double rateMgPerKgPerHour = kDecrementRateMgPerKgPerHour);

// The column names: "D (min)", "plasma -50 % (min)", "plasma -80 % (min)" and, when the effect
// site is modelled, "effect -50 % (min)": the header line of Copy and CSV, which scripts read,
// and the tool tips of the columns on screen.
std::vector<std::string> DecrementColumns(bool effectModelled);
// The same columns as the window captions them: the time for the plasma concentration to halve
// is the context-sensitive half-time, as teachers call it.
std::vector<std::string> DecrementCaptions(bool effectModelled);
// One row's fields: D as a whole number, the times to 0.1 minute with a dot, "-" for a level
// that is not reached, "overflow" for a time that a run which overflows does not have.
std::vector<std::string> DecrementFields(const DecrementRow& row, bool effectModelled);
// The table as Copy puts it on the clipboard: the column names, then a line per D, fields
// separated by tabs, every line ended by LF.
std::string DecrementText(const DecrementTable& table);
// The same fields separated by commas, every line ended by CR LF.
std::string DecrementCsv(const DecrementTable& table);

// Whether every run of the table overflows: then it has no time at all.
bool EveryDecrementRunOverflows(const DecrementTable& table);
// What to say when runs of the table overflow, naming the durations when not all do; nullopt
// when none does.
std::optional<std::string> DecrementOverflowText(const DecrementTable& table);
