// Fixed-step integrators for up to three first-order equations y' = f(y): the classical
// fourth-order Runge-Kutta method and the forward Euler method. Both take the same nine
// arguments, fill the same result table (rows 0..Results) and set the same byte error
// codes, which every caller passes at once to ReportIntegrationError.
#pragma once

#include <array>
#include <cstdint>

// Element 0 is the time in minutes, elements 1..3 the values of the equations.
using TStateVector = std::array<double, 4>;

constexpr int kTableRows = 1201;  // rows 0..1200
constexpr int kMaxResults = kTableRows - 1;
constexpr int kMaxEquations = 3;

using TResultTable = std::array<TStateVector, kTableRows>;

// A derivative routine: stores in dydt[1..N] the rates of change at the state y, unscaled.
// x and step carry what the integrator passes (Runge-Kutta: 1.0 and 1; Euler: the step size
// and the number of the step about to be taken); no routine of the model reads them.
using TDerivFunc = void (*)(double x, TStateVector& dydt, const TStateVector& y, int16_t step);

// Error codes.
constexpr uint8_t kIntegrationOk = 0;
constexpr uint8_t kBadResults = 1;        // Results < 1 or too many for the table; Euler: not
                                          // a divisor of Intervals (or Intervals too many)
constexpr uint8_t kTooFewIntervals = 2;   // Intervals < Results
constexpr uint8_t kBadEquationCount = 3;  // N outside 1..3
constexpr uint8_t kNoRange = 4;           // tStart = tEnd
constexpr uint8_t kHeapChanged = 5;       // a call left memory unreleased; never set, as
                                          // all an integrator takes is scoped to the call

// Integrates N equations from tStart to tEnd (tEnd may lie below tStart) in Intervals equal
// Runge-Kutta steps, starting from y0, whose element 0 is the time stamp of row 0. Row j of
// the table receives the state after step ceil(j * Intervals / Results); row 0 is y0 and row
// Results the final state. Element 0 of each row is y0[0] with h added once per step.
// TwoCompartmentDerivs and EffectCompartmentDerivs (with their N) run with their equations
// inline, any other routine through its pointer; both ways give the same bytes.
void RungeKutta(int16_t N, double tStart, double tEnd, TStateVector y0, TDerivFunc deriv,
                int16_t Results, int16_t Intervals, TResultTable& table, uint8_t& err);

// Integrates N equations by forward Euler, y[i] += h * f[i], in Intervals steps and writes
// work row j * (Intervals div Results) into row j (elements 1..N; the time slot plays no
// part and is left as it was).
// Code 1 after integrating when Intervals is not a multiple of Results; the table is still
// filled with the truncated stride.
void Euler(int16_t N, double tStart, double tEnd, TStateVector y0, TDerivFunc deriv,
           int16_t Results, int16_t Intervals, TResultTable& table, uint8_t& err);

// Silent for codes 0 and 5; for any other code shows its text and ends the program with
// exit code 1.
void ReportIntegrationError(uint8_t code);

// The text ReportIntegrationError shows for a code ("" for 0 and 5).
const char* IntegrationErrorText(uint8_t code);
