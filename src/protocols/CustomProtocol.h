// The custom protocol: a schedule of boluses and rate changes at whole minutes, asked for in
// input boxes and simulated minute by minute.
#pragma once

// Asks for the schedule, shows the wait form once the last answer is in and runs it.
void ModifyProtocol();
