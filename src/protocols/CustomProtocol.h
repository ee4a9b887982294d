// The custom protocol: a schedule of boluses and rate changes at whole minutes, asked for in
// input boxes and simulated minute by minute.
#pragma once

#include <array>
#include <memory>

#include "integrate/Integrate.h"
#include "protocols/Run.h"

// One minute of the schedule.
struct TProtocolStep {
    bool changed = false;  // something changes at the start of this minute
    double bolus = 0;      // mg, given at the start of the minute
    double rate = 0;       // mg/h, in force from the start of the minute until the next change
};

constexpr int kScheduleMinutes = 121;  // minutes 0..120; minute 120 is never applied
using TProtocolSchedule = std::array<TProtocolStep, kScheduleMinutes>;

// Asks for the schedule: the initial bolus and rate, then a change at a minute for as long as
// "Modify Protocol?" is answered Yes. ModifyProtocol (protocols/RunRequest.h) runs it.
TProtocolSchedule AskCustomSchedule();

// Simulates the schedule over 120 minutes, one minute at a time from time 0, applying the
// change of minute r at its start (minutes 0..119); fills a new ResultSeries and hands the
// result over as protocol 9. Leaves inf_rate at the last rate in force; dose is unchanged.
void RunCustomProtocol(const TProtocolSchedule& schedule);

// The run's 120-minute table of the schedule; leaves inf_rate at the last rate in force.
std::unique_ptr<TResultTable> CustomProtocolTable(const TProtocolSchedule& schedule);
// What the schedule gives the patient: its changed minutes in order (minutes 0..119).
RunDosing CustomProtocolDosing(const TProtocolSchedule& schedule);
// The schedule of a run's dosing: each change at the start of its minute (a fraction of a
// minute is dropped), the boluses of a minute added up, the last rate of a minute in force;
// changes from minute 120 on are never applied and are left out.
TProtocolSchedule ScheduleOfDosing(const RunDosing& dosing);

// Gives a dosing, unchanged, to the set of the model state: from the empty state, minute by
// minute as the custom protocol integrates (a bolus at minute r shows in entry r). Makes new
// ResultSeries and RateSeries (the rate in force each minute) current and hands the result
// over as protocol kGivenDoses with the dosing; a run that overflows changes neither. Leaves
// inf_rate 0; dose is unchanged.
void RunGivenDoses(const RunDosing& dosing);
