// Refusing a run whose parameters the equations cannot use (a volume that is not a finite
// positive number, a value that is not finite).
#pragma once

#include <optional>
#include <string>

// True when a run may integrate the current model state; otherwise shows one message naming
// the offending parameter and returns false, changing nothing.
bool ParametersUsable();

// The message ParametersUsable would show for the current model state, or nullopt when a run
// may go ahead. The volumes v1 and v2, and v3 while the effect site is modelled, must be
// finite and above 0; every other parameter and the dose must be finite.
std::optional<std::string> UnusableParameterText();
