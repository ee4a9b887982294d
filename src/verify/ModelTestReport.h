// The full results report: the exponential test again with initial values 100, and the
// two-compartment model of parameter set 0 against its closed-form bi-exponential solution,
// each by Euler and by Runge-Kutta. Values start in column 26, written 12 wide with 8
// decimals.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "integrate/Integrate.h"

// The lines of the report, in order; empty lines are empty strings.
using ReportLines = std::vector<std::string>;

// One value per table row of the model test (row i is minute i / 10).
using TModelSeries = std::array<double, kTableRows>;

constexpr uint8_t kEulerMethod = 1;
constexpr uint8_t kRungeKuttaMethod = 2;

// The exponential half for one method: appends its 15 lines.
void RunExponentialTest(uint8_t method, ReportLines& lines);

// The model half for one method: loads set 0 (dose 42, inf_rate 0), integrates a bolus of
// 15 mg/l over 120 minutes in 1200 steps and appends the nine lines comparing the central
// concentration with the closed-form reference. method is kEulerMethod or kRungeKuttaMethod;
// anything else is a programming error (std::invalid_argument).
void RunModelTest(uint8_t method, ReportLines& lines);

// Pearson's coefficient of x[1..n] and y[1..n]; element 0 is never read. n outside 1..1200,
// or a series without spread, has no coefficient: the result is NaN.
double CorrelationCoefficient(const TModelSeries& x, const TModelSeries& y, int n);

// The whole report of 48 lines: both exponential halves, then both model halves. Leaves
// parameter set 0 installed, whatever was installed before.
ReportLines FullResultsReport();
