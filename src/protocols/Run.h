// A run as a value: the protocol, the data set and flags it was drawn with, what it gave the
// patient and the concentrations of its 0.1-minute table. The Display window keeps the run on
// view and the held runs as values, so that they are drawn, read out and compared without the
// program-wide variables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "integrate/Integrate.h"
#include "protocols/ResultSet.h"

// One change of a run's dosing: at a minute, a bolus into the central compartment and the
// infusion rate from then on, as the run gave them (mg and mg/h for the whole patient).
struct DoseChange {
    double minute = 0;
    double bolusMg = 0;
    double rateMgPerHour = 0;

    double BolusMgPerKg() const;
    double RateMgPerKgPerHour() const;
    bool operator==(const DoseChange&) const = default;
};

// The nine constants of the compartment model a run was made with, in the order of the
// constants editor's rows: v1, v2, v3 (l), k12, k21, k10, k20, k1e, ke0 (/min).
struct RunConstants {
    double v1 = 0, v2 = 0, v3 = 0, k12 = 0, k21 = 0, k10 = 0, k20 = 0, k1e = 0, ke0 = 0;

    bool operator==(const RunConstants&) const = default;
};
// The model state's constants now.
RunConstants CurrentConstants();

// Where the doses of a run given another set's doses were computed: that run's set, protocol
// and whether it modelled the effect site (the changes and targets are that run's).
struct DosesOf {
    int32_t tag = 0;
    uint8_t protocol = 0;
    bool effectOn = false;
    RunConstants constants = {};  // that run's model constants (a Custom set's own)

    bool operator==(const DosesOf&) const = default;
};

// What a run gave: its changes in minute order, the first at minute 0. A constant-
// concentration run starts with its target times v1 as a bolus and changes its rate every
// minute; its target is kept too.
struct RunDosing {
    std::vector<DoseChange> changes;
    double targetMgPerL = 0;  // constant concentration only
    // A target block: the site concentration held (mg/l) and the response it gives (% of
    // control; 0 when a Custom set was given the concentration).
    double blockTarget = 0;
    double blockResponse = 0;
    // Doses given unchanged to another set (protocol kGivenDoses): where they came from.
    std::optional<DosesOf> dosesOf = std::nullopt;

    bool operator==(const RunDosing&) const = default;
};

struct TRun {
    uint8_t protocol = 0;
    int32_t tag = 0;  // the data set the plot was drawn for
    RunConstants constants;
    bool effectOn = false;
    bool logscale = false;
    RunDosing dosing;
    // Plasma, deep and effect-site concentrations (mg/l) at minute r / 10, r = 0..1200.
    std::vector<std::array<double, 3>> rows;
    // The per-minute series the data files write, and the rates (mg/h) in force each minute of
    // a custom or constant-concentration run; empty for a run made from its table alone.
    std::optional<TResultSeries> series;
    std::optional<TRateSeries> rates;
};

// The run of a table as drawn with the given data set and flags, with the model state's
// constants.
TRun MakeRun(uint8_t protocol, const TResultTable& table, int32_t tag, bool effectOn, bool logScale,
             RunDosing dosing);

// The infusion rate in force at a minute (mg/kg/h): that of the last change at or before it.
double RateAt(const RunDosing& dosing, double minute);
// The total dose of minutes 0 to 120 (mg): the boluses and the amount infused.
double TotalDoseMg(const RunDosing& dosing);
