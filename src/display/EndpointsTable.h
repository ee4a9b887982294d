// The endpoints table of several runs as the text Copy puts on the clipboard and as CSV.
#pragma once

#include <string>
#include <vector>

#include "protocols/Endpoints.h"
#include "protocols/Run.h"

// A run of the endpoints table with its label ("current", "A", "B", "C").
struct LabelledRun {
    std::string label;
    const TRun& run;
    std::string name = {};  // a held run's name, in place of its set and protocol; or empty
};

// The table's column names, in order, as the header line of Copy and CSV, which scripts read.
const std::vector<std::string>& EndpointsColumns();
// The same columns as the endpoints window and the handout caption them: the response is in
// per cent of its control value, not a train-of-four ratio, and the captions say so.
const std::vector<std::string>& EndpointsCaptions();
// One run's fields, as the table shows them: times to 0.1 minute, concentrations to 3
// decimals, percentages and the total dose to 1 decimal, dot decimals, "-" for a missing
// value; the data set as the main screen names it and, in the protocol field, the plot's
// protocol line (what Copy and CSV write, which scripts read) or, on screen and in the handout,
// the run's name, which tells two runs of one protocol apart (a held run named by the teacher:
// its name in the data set's field, the protocol's empty).
enum class ProtocolField { Line, RunName };
std::vector<std::string> EndpointsFields(const LabelledRun& run,
                                         ProtocolField protocol = ProtocolField::Line);
// The table as Copy puts it on the clipboard: the column names, then a line per run, fields
// separated by tabs, every line ended by LF.
std::string EndpointsText(const std::vector<LabelledRun>& runs);
// The same fields comma-separated, a field holding a comma or a quote in quotes (a quote
// inside doubled), every line ended by CR LF.
std::string EndpointsCsv(const std::vector<LabelledRun>& runs);

// The two lines shown under the table: that after a repeat bolus the times may belong to
// different doses, and which concentration drives the response of each run.
std::vector<std::string> EndpointsNotes(const std::vector<LabelledRun>& runs);
