#include "model/Equations.h"

#include "model/ModelState.h"

namespace {
using real = long double;  // each right-hand side is evaluated in extended precision
}

void TwoCompartmentDerivs(double, TStateVector& dydt, const TStateVector& y, int16_t) {
    const double R = inf_rate / (v1 * 60);
    const real C1 = y[1], C2 = y[2];
    dydt[1] = static_cast<double>(-k10 * C1 - k12 * C1 + k21 * C2 * v2 / v1 + R);
    dydt[2] = static_cast<double>(k12 * C1 * v1 / v2 - k21 * C2 - k20 * C2);
}

void EffectCompartmentDerivs(double, TStateVector& dydt, const TStateVector& y, int16_t) {
    const double R = inf_rate / (v1 * 60);
    const real C1 = y[1], C2 = y[2], Ce = y[3];
    dydt[1] = static_cast<double>(-k10 * C1 - k12 * C1 + ke0 * Ce * v3 / v1 - k1e * C1 +
                                  k21 * C2 * v2 / v1 + R);
    dydt[2] = static_cast<double>(k12 * C1 * v1 / v2 - k21 * C2 - k20 * C2);
    dydt[3] = static_cast<double>(k1e * C1 * v1 / v3 - ke0 * Ce);
}

int16_t ModelEquationCount() {
    return effect_on == 1 ? 3 : 2;
}

TDerivFunc ModelDerivs() {
    return effect_on == 1 ? EffectCompartmentDerivs : TwoCompartmentDerivs;
}
