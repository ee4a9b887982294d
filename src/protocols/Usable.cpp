#include "protocols/Usable.h"

// Placeholder until the check is written.
bool ParametersUsable() {
    return true;
}
