// The compartment equations, as derivative routines for the integrators. State elements:
// 1 central (plasma) concentration C1, 2 peripheral concentration C2, 3 effect-site
// concentration Ce, all mg/l. R = inf_rate / (v1 * 60) is the infusion as a concentration
// rate. The parameters and inf_rate are read from the model state at every call.
//
//   dC1/dt = -k10 C1 - k12 C1 [+ ke0 Ce v3/v1 - k1e C1] + k21 C2 v2/v1 + R
//   dC2/dt =  k12 C1 v1/v2 - k21 C2 - k20 C2
//   dCe/dt =  k1e C1 v1/v3 - ke0 Ce                       (effect-site model only)
#pragma once

#include "integrate/Integrate.h"
#include "model/ModelState.h"

// The right-hand sides themselves, inline so that RungeKutta can run a model's stages without
// a call through a pointer; the derivative routines below are these and nothing else. Each is
// evaluated in extended precision, left to right as written, R before the terms.
inline void TwoCompartmentRates(TStateVector& dydt, const TStateVector& y) {
    const double R = inf_rate / (v1 * 60);
    const long double C1 = y[1], C2 = y[2];
    dydt[1] = static_cast<double>(-k10 * C1 - k12 * C1 + k21 * C2 * v2 / v1 + R);
    dydt[2] = static_cast<double>(k12 * C1 * v1 / v2 - k21 * C2 - k20 * C2);
}

inline void EffectCompartmentRates(TStateVector& dydt, const TStateVector& y) {
    const double R = inf_rate / (v1 * 60);
    const long double C1 = y[1], C2 = y[2], Ce = y[3];
    dydt[1] = static_cast<double>(-k10 * C1 - k12 * C1 + ke0 * Ce * v3 / v1 - k1e * C1 +
                                  k21 * C2 * v2 / v1 + R);
    dydt[2] = static_cast<double>(k12 * C1 * v1 / v2 - k21 * C2 - k20 * C2);
    dydt[3] = static_cast<double>(k1e * C1 * v1 / v3 - ke0 * Ce);
}

// Two equations (N = 2); leaves dydt[0] and dydt[3] untouched.
void TwoCompartmentDerivs(double x, TStateVector& dydt, const TStateVector& y, int16_t step);
// Three equations (N = 3); leaves dydt[0] untouched.
void EffectCompartmentDerivs(double x, TStateVector& dydt, const TStateVector& y, int16_t step);

// What every simulation run integrates: three equations when effect_on is set, else two.
int16_t ModelEquationCount();
TDerivFunc ModelDerivs();
