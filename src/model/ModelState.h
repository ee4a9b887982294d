// The program-wide model state: the current dosing, the nine parameters of the compartment
// model, the selected parameter set and two flags. Units: mg, mg/h, litres, per minute.
#pragma once

#include <cstdint>

// The simulated patient's weight: doses and rates per kg are given for this patient.
inline constexpr double kPatientWeightKg = 70.0;

extern double dose;        // mg, the bolus a run starts with (central concentration dose / v1)
extern double inf_rate;    // mg/h into the central compartment
extern double v1;          // l, central (plasma) volume
extern double v2;          // l, peripheral ("Deep") volume
extern double v3;          // l, effect-site volume; 0 means no effect site
extern double k10;         // 1/min, elimination from the central compartment
extern double k12;         // 1/min, central to peripheral
extern double k21;         // 1/min, peripheral to central
extern double k20;         // 1/min, elimination from the peripheral compartment
extern double k1e;         // 1/min, central to effect site
extern double ke0;         // 1/min, out of the effect site
extern uint8_t dataset;    // the selected parameter set (see DataSets.h)
extern uint8_t logscale;   // 1: the train-of-four curve is drawn on a logarithmic scale
extern uint8_t effect_on;  // 1: runs integrate the effect site as a third equation

// Puts every variable back to zero, as at the start of the program (for tests).
void ClearModelState();
