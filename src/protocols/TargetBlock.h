// Target block: the infusion, minute by minute, that brings the concentration the response
// follows (the deep compartment, or the effect site where it is modelled) up to a target and
// holds it there without overshoot.
#pragma once

#include <optional>
#include <string>

// Whether the site the response follows gets any drug from an infusion with the model
// constants now (for a Custom set, k12 = 0 leaves the deep compartment empty, k1e = 0 the
// effect site).
bool InfusionReachesSite();

// The message of a target-block run on a set whose site no infusion reaches.
inline constexpr const char* kSiteUnreachedMessage =
    "No infusion reaches the site the block follows with these model constants: a target "
    "block cannot be held.";

// The question of a target block, for the data set and flags of the model state: for a set
// with a response curve the response (% of control, 1 to 90), for the Custom set the site
// concentration (mg/l, 0.1 to 5). An answer that is not a number in range is refused with a
// message and asked again; nullopt when the question is cancelled.
struct TargetBlockAnswer {
    double response = 0;    // % of control; 0 for the Custom set
    double siteTarget = 0;  // mg/l at the site
};
std::optional<TargetBlockAnswer> AskTargetBlock();

// The site's name as the question and the protocol line write it: "the deep compartment" or
// "the effect site".
const char* SiteWords(bool effectOn);

// Starts with every compartment empty and chooses, for each minute, the constant rate that
// makes the highest site concentration of the following 30 minutes, were the infusion to stop
// after that minute, just reach siteTarget (mg/l). Makes new ResultSeries and RateSeries
// current and hands the run over as protocol 11; `response` (% of control, 0 for a Custom set
// given a concentration) is kept in its dosing for its name. A site no infusion reaches is
// refused with kSiteUnreachedMessage and nothing is run. Afterwards dose is 42 mg and inf_rate
// 0.
void RunTargetBlock(double siteTarget, double response);
