// The ASCII data file: one header line and one fixed-width line per minute of the plot on
// view, in the layout of its data set (Hull, Marathe or Custom), with the infusion rate in
// mg/kg per hour as a last column for the constant-concentration protocol.
#pragma once

#include <string>

#include "protocols/ResultSet.h"

// Writes the file for minutes 0..last_index, replacing any file of that name only once it is
// complete; reads the data set and protocol of the plot on view, effect_on and RateSeries.
// An empty name writes nothing. A file that cannot be created is reported in a message box
// and nothing is written; a failure while writing throws PlatformError and leaves an existing
// file as it was.
void WriteAsciiFile(const TResultSeries& series, const std::string& name);

// The whole text of the file as WriteAsciiFile writes it, lines ended by CR LF.
std::string AsciiFileText(const TResultSeries& series);
