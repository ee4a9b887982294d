// Constant concentration: the infusion rate, minute by minute, that holds the plasma at a
// target concentration.
#pragma once

// Asks for the target, shows the wait form and runs the protocol.
void EnterTarget();
