// A run as a value: the protocol, the data set and flags it was drawn with, what it gave the
// patient and the concentrations of its 0.1-minute table. The Display window keeps the run on
// view and the held runs as values, so that they are drawn, read out and compared without the
// program-wide variables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "integrate/Integrate.h"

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

// What a run gave: its changes in minute order, the first at minute 0. A constant-
// concentration run starts with its target times v1 as a bolus and changes its rate every
// minute; its target is kept too.
struct RunDosing {
    std::vector<DoseChange> changes;
    double targetMgPerL = 0;  // constant concentration only

    bool operator==(const RunDosing&) const = default;
};

struct TRun {
    uint8_t protocol = 0;
    int32_t tag = 0;  // the data set the plot was drawn for
    bool effectOn = false;
    bool logscale = false;
    RunDosing dosing;
    // Plasma, deep and effect-site concentrations (mg/l) at minute r / 10, r = 0..1200.
    std::vector<std::array<double, 3>> rows;
};

// The run of a table as drawn with the given data set and flags.
TRun MakeRun(uint8_t protocol, const TResultTable& table, int32_t tag, bool effectOn, bool logscale,
             RunDosing dosing);

// The infusion rate in force at a minute (mg/kg/h): that of the last change at or before it.
double RateAt(const RunDosing& dosing, double minute);
// The total dose of minutes 0 to 120 (mg): the boluses and the amount infused.
double TotalDoseMg(const RunDosing& dosing);
