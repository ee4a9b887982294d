// The single dose and the five bolus-with-infusion presets: a bolus of dose mg at time 0
// (an instantaneous central concentration dose / v1) with a constant infusion of inf_rate
// mg/h over the 120 minutes.
#pragma once

#include <cstdint>

#include "model/ModelState.h"
#include "protocols/ResultSet.h"

// Simulates 120 minutes with the model state as it is, fills a new ResultSeries, resets
// dose to 42 mg and inf_rate to 0 and hands the result to the Display window.
void RunBolusInfusion(uint8_t protocol);

// One preset of the main screen: its bolus and rate per kg and its protocol id.
struct BolusInfusionPreset {
    double doseMg;
    double rateMgPerHour;
    uint8_t protocol;
};

// Single dose 0.6 mg/kg, then 0.2..0.6 mg/kg each with 0.6 mg/kg per hour (42, 14, 21, 28, 35
// mg and 42 mg/h exactly).
inline constexpr BolusInfusionPreset kSingleDosePreset{0.6 * kPatientWeightKg, 0, kSingleDose};
inline constexpr BolusInfusionPreset kInfusionPresets[5] = {
    {0.2 * kPatientWeightKg, 0.6 * kPatientWeightKg, kBolus02Infusion},
    {0.3 * kPatientWeightKg, 0.6 * kPatientWeightKg, kBolus03Infusion},
    {0.4 * kPatientWeightKg, 0.6 * kPatientWeightKg, kBolus04Infusion},
    {0.5 * kPatientWeightKg, 0.6 * kPatientWeightKg, kBolus05Infusion},
    {0.6 * kPatientWeightKg, 0.6 * kPatientWeightKg, kBolus06Infusion}};
static_assert(kSingleDosePreset.doseMg == 42 && kInfusionPresets[0].doseMg == 14 &&
              kInfusionPresets[1].doseMg == 21 && kInfusionPresets[2].doseMg == 28 &&
              kInfusionPresets[3].doseMg == 35 && kInfusionPresets[4].rateMgPerHour == 42);

// Sets dose and inf_rate from the preset and runs it.
void RunPreset(const BolusInfusionPreset& preset);
