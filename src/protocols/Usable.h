// Refusing a run whose parameters the equations cannot use (a volume that is not a finite
// positive number, a value that is not finite).
#pragma once

// True when a run may integrate the current model state; otherwise shows one message naming
// the offending parameter and returns false, changing nothing.
bool ParametersUsable();
