#include "protocols/ConstantConcentration.h"

// Placeholder until the protocol is written.
void EnterTarget() {}
