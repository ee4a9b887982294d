// The integration test: f1' = -f1 and f2' = +f2 from 0 to 1, integrated by Euler and by
// Runge-Kutta in 1000 steps and compared with e^(-1) and e. Computes the fourteen texts of
// the Integration Test Routine screen and leaves the Runge-Kutta curves in ResultSeries.
#pragma once

#include <string>

#include "integrate/Integrate.h"

// dydt[1] = -y[1], dydt[2] = +y[2]; reads neither x nor step and leaves dydt[0] and dydt[3]
// alone. From c at t = 0 the solutions are c e^(-t) and c e^(t).
void ExponentialTestDerivs(double x, TStateVector& dydt, const TStateVector& y, int16_t step);

// The texts of the screen's fourteen boxes, named after them.
struct IntegrationTestTexts {
    std::string Edit2, Edit3;    // initial values of f1, f2
    std::string Edit8, Edit9;    // e^(-1) and e, directly calculated
    std::string Edit5, Edit6;    // Euler values at t = 1
    std::string Edit11, Edit12;  // Euler percentage errors
    std::string Edit1, Edit4;    // Runge-Kutta values at t = 1
    std::string Edit7, Edit10;   // Runge-Kutta percentage errors
    std::string Edit13;          // "Results = " and the number of output intervals
    std::string Edit14;          // "Points = 1000"

    bool operator==(const IntegrationTestTexts&) const = default;
};

// Runs Euler, then Runge-Kutta, on one work table (1000 steps, 100 results), makes a new
// ResultSeries holding the Runge-Kutta f1 in plasma[0..100] and f2 in deep[0..100]
// (last_index 100, effect all zero) and returns the box texts. Integration errors go to
// ReportIntegrationError.
IntegrationTestTexts ComputeIntegrationTest();
