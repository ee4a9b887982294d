// What a pharmacologist reads from a set's constants: the two disposition half-lives, the
// plasma clearance, the volume at steady state, the site concentrations for 50 % and 10 %
// response and the effect site's equilibration half-life; and how fast the fastest rate of the
// equations a run integrates is, beside what the 0.1-minute step can follow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/ModelState.h"

// The derived figures of a set's constants (litres and per minute, as the model state holds
// them).
struct SetFigures {
    double fastHalfLife = 0;  // min, from the larger eigenvalue of the central and deep equations
    double slowHalfLife = 0;  // min, from the smaller; infinite when nothing leaves the body
    double clearance = 0;     // l/min: the dose over the plasma AUC
    double steadyVolume = 0;  // l: the amount in the body over the plasma level at steady state
    std::optional<double> siteFor50, siteFor10;  // mg/l, a set with a response curve only
    std::optional<double> ke0HalfLife;           // min, where the effect site is modelled
};

// The figures of the model state's constants for the data set `tag` (its response curve) and
// effect_on (whether the effect site is modelled).
SetFigures FiguresOf(const TModelState& model, int32_t tag);

// The card's lines: the set's name and source, its constants, then its figures, each line a
// name, a value and a unit (empty where it has none), as the card shows them and its Copy puts
// them on the clipboard, tab-separated.
struct CardLine {
    std::string name, value, unit;
};
std::vector<CardLine> SetCardLines(const TModelState& model, int32_t tag);
// The lines as tab-separated text, one per line.
std::string CardText(const std::vector<CardLine>& lines);

// The fastest rate (/min) of the equations a run integrates with these constants: the largest
// eigenvalue magnitude of their matrix (two equations, or three with the effect site).
double FastestRate(const TModelState& model);
// Above this the 0.1-minute Runge-Kutta step follows the fastest rate poorly; at the second the
// integration grows where the true course decays.
inline constexpr double kInaccurateRate = 10;
inline constexpr double kMeaninglessRate = 27.85;
// What the constants editor says of a fastest rate: nothing at or below kInaccurateRate.
std::string StepWarning(double fastestRate);
