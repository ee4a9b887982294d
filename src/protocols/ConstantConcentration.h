// Constant concentration: the infusion rate, minute by minute, that holds the plasma at a
// target concentration.
#pragma once

// Asks for the target concentration (mg/l, 1 to 5) until an answer is one. EnterTarget
// (protocols/RunRequest.h) runs it.
double AskTarget();

// The message shown when no infusion rate can be found that reaches the target.
inline constexpr const char* kNoRateMessage =
    "No infusion rate can be found that holds the target concentration with these model "
    "constants.";

// Starts with the plasma at target (mg/l, the other compartments empty) and computes, for
// each of the 120 minutes, the constant rate that brings the plasma back to the target at the
// end of the minute. Makes new ResultSeries and RateSeries current and hands the result over
// as protocol 10. When for some minute no rate can be found that ends it at the target with
// every concentration a number, it hides the wait form and shows kNoRateMessage instead,
// hands nothing over and leaves the previous ResultSeries and RateSeries as they were.
// Afterwards dose is 42 mg and inf_rate 0.
void RunConstantConcentration(double target);
