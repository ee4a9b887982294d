#include "protocols/CustomProtocol.h"

// Placeholder until the protocol is written.
void ModifyProtocol() {}
