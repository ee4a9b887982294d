#include "model/ModelState.h"

double dose = 0;
double inf_rate = 0;
double v1 = 0;
double v2 = 0;
double v3 = 0;
double k10 = 0;
double k12 = 0;
double k21 = 0;
double k20 = 0;
double k1e = 0;
double ke0 = 0;
uint8_t dataset = 0;
uint8_t logscale = 0;
uint8_t effect_on = 0;

void ClearModelState() {
    dose = inf_rate = v1 = v2 = v3 = k10 = k12 = k21 = k20 = k1e = ke0 = 0;
    dataset = logscale = effect_on = 0;
}
