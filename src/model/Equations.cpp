/*
 * Gives the inline rates an address, so that they can serve as a TDerivFunc.
 */
#include "model/Equations.h"

void TwoCompartmentDerivs(double, TStateVector& dydt, const TStateVector& y, int16_t) {
    TwoCompartmentRates(dydt, y);
}

void EffectCompartmentDerivs(double, TStateVector& dydt, const TStateVector& y, int16_t) {
    EffectCompartmentRates(dydt, y);
}

int16_t ModelEquationCount() {
    return effect_on == 1 ? 3 : 2;
}

// Must test effect_on just as ModelEquationCount does, or N and routine disagree.
TDerivFunc ModelDerivs() {
    return effect_on == 1 ? EffectCompartmentDerivs : TwoCompartmentDerivs;
}
