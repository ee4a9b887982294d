// The single dose and the five bolus-with-infusion presets: a bolus of dose mg at time 0
// (an instantaneous central concentration dose / v1) with a constant infusion of inf_rate
// mg/h over the 120 minutes.
#pragma once

#include <cstdint>

// Simulates 120 minutes with the model state as it is, fills a new ResultSeries, resets
// dose to 42 mg and inf_rate to 0 and hands the result to the Display window.
void RunBolusInfusion(uint8_t protocol);

// One preset of the main screen: its bolus and rate per kg and its protocol id.
struct BolusInfusionPreset {
    double doseMg;
    double rateMgPerHour;
    uint8_t protocol;
};

// Single dose 0.6 mg/kg, then 0.2..0.6 mg/kg each with 0.6 mg/kg per hour (70 kg patient).
inline constexpr BolusInfusionPreset kSingleDosePreset{42, 0, 1};
inline constexpr BolusInfusionPreset kInfusionPresets[5] = {
    {14, 42, 4}, {21, 42, 5}, {28, 42, 6}, {35, 42, 7}, {42, 42, 8}};

// Sets dose and inf_rate from the preset and runs it.
void RunPreset(const BolusInfusionPreset& preset);
