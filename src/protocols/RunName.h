// What a run is called: the plot's protocol line of its protocol, and the name that says what
// the run gave, by which a held run is told from another of the same protocol.
#pragma once

#include <cstdint>
#include <string>

#include "protocols/Run.h"

// The plot's protocol line for a protocol id ("Single dose, 0.6mg/kg." ...); null for the test
// plot, unknown ids and the protocols whose line depends on the run (see RunProtocolLine).
const char* ProtocolLine(uint8_t protocol);

// The protocol line of a run: ProtocolLine for protocols 1 to 10; for a target block "Target
// response 10 %, computed infusion." (the response as its shortest decimal), or with a site
// concentration "Target 1 mg/l at the deep compartment, computed infusion." ("at the effect
// site"); for doses given to another set "Doses of <set>: " and the protocol line of the run
// they came from. Empty for the test plot and unknown ids.
std::string RunProtocolLine(const TRun& run);
// The same for a protocol, the dosing it gave and whether it modelled the effect site.
std::string ProtocolLineOf(uint8_t protocol, const RunDosing& dosing, bool effectOn);
// The target block's line of a dosing, for a run that modelled the effect site or not.
std::string TargetBlockLine(const RunDosing& dosing, bool effectOn);

// The run's name: the protocol line for protocols 1 to 8; "Constant 2 mg/l" for a constant
// concentration (the target as its shortest decimal); for a custom schedule "Custom: " and
// each change as "<bolus> mg/kg + <rate> mg/kg/h at <minute>", a part that is 0 left out (a
// change of both to 0 keeps its rate, "0 mg/kg/h at 90": the infusion stops), the changes
// joined by ", " and " ..." after the fifth (a run that records no change has the protocol
// line); for a target block its protocol line; for doses given to another set "<set> given
// <set of the doses>'s doses" ("Marathe given Default ( Hull )'s doses").
std::string RunName(const TRun& run);
