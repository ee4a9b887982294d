/*
 * Works out the key figures of a run from its result rows and writes them as tab-separated text,
 * as CSV and as explanatory notes. Endpoints reads the plasma peak straight from the rows, then
 * takes the train-of-four response from RunResponses for onset, nadir and recovery. Times between
 * two rows come from a straight line through them. EndpointsFields formats the figures in the
 * order of EndpointsColumns, and both tables are built from that pair, so a column added to one
 * must be added to the other at the same place.
 */
#include "display/Endpoints.h"

#include <algorithm>
#include <cstddef>

#include "display/Plot.h"
#include "integrate/Integrate.h"
#include "model/DataSets.h"
#include "model/FixedText.h"
#include "model/TrainOfFour.h"

namespace {

// The rows the endpoints read: 0..1200, or fewer when the run has fewer.
std::size_t RowCount(const TRun& run) {
    return std::min<std::size_t>(run.rows.size(), kTableRows);
}

// Takes a fraction of a row as well as a whole one: row 20.5 is minute 2.05.
double RowMinute(long double row) {
    return static_cast<double>(row / 10);
}

// Where the straight line from a (row - 1) to b (row) meets level, as a minute.
double Crossing(std::size_t row, long double a, long double b, long double level) {
    // From 12 at row 20 to 8 at row 21, level 10 is met at 20 + (12 - 10) / (12 - 8) = 20.5,
    // minute 2.05. The formula works for rising and falling lines alike. a and b must differ and
    // row must be at least 1; the callers ensure it by passing a row pair that lies on either side
    // of the level.
    return RowMinute(static_cast<long double>(row - 1) + (a - level) / (a - b));
}

std::optional<double> Onset(const std::vector<double>& response) {
    for (std::size_t i = 0; i < response.size(); ++i) {
        if (response[i] <= kOnsetPercent) {
            // The row before is above the level, or the loop would have ended there. A response
            // that starts at or below it has its onset at minute 0, with no earlier row to draw a
            // line from.
            return i == 0 ? 0.0 : Crossing(i, response[i - 1], response[i], kOnsetPercent);
        }
    }
    return std::nullopt;
}

// The time spent at or below the level on the straight lines between the rows.
double MinutesAtOrBelow(const std::vector<double>& response, long double level) {
    // Adds up the part of each interval, from 0 to 1 row, that lies at or below the level, and
    // turns rows into minutes at the end. For level 10, a fall from 12 to 8 adds (10 - 8) / 4 =
    // 0.5 row, or 0.05 minutes. An interval wholly above adds nothing, and separate spells are
    // summed.
    long double rows = 0;
    for (std::size_t i = 1; i < response.size(); ++i) {
        const long double a = response[i - 1];
        const long double b = response[i];
        if (a <= level && b <= level) {
            rows += 1;
        } else if (a > level && b <= level) {
            rows += (level - b) / (a - b);  // from the crossing to the row
        } else if (a <= level && b > level) {
            rows += (level - a) / (b - a);  // from the row to the crossing
        }
    }
    return RowMinute(rows);
}

std::string Field(const std::optional<double>& value, int decimals) {
    return value ? FixedText(*value, 0, decimals) : std::string("-");
}

std::string Joined(const std::vector<std::string>& fields, char separator) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += separator;
        }
        line += fields[i];
    }
    return line;
}

std::string CsvField(const std::string& field) {
    // Only a comma, a quote or a line break calls for quoting; other fields pass unchanged. Within
    // quotes each quote is doubled, so 5" becomes "5""".
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

// "current", "current and A", "current, A and B".
std::string Listed(const std::vector<std::string>& labels) {
    std::string text;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) {
            text += i + 1 == labels.size() ? " and " : ", ";
        }
        text += labels[i];
    }
    return text;
}

}  // namespace

// Empty both for a data set without a train-of-four model and for a run without rows; Endpoints
// treats the two alike.
std::vector<double> RunResponses(const TRun& run) {
    std::vector<double> response;
    if (!HasTrainOfFour(run.tag)) {
        return response;
    }
    const std::size_t rows = RowCount(run);
    response.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const std::array<double, 3>& row = run.rows[i];
        // The effect-site concentration is used when it is modelled, else the deep compartment's;
        // EndpointsNotes tells the reader which, so the two must agree.
        response.push_back(TrainOfFour(run.effectOn ? row[2] : row[1], run.tag));
    }
    return response;
}

RunEndpoints Endpoints(const TRun& run) {
    RunEndpoints out;
    out.totalDoseMg = TotalDoseMg(run.dosing);

    const std::size_t rows = RowCount(run);
    if (rows > 0) {
        std::size_t peak = 0;
        for (std::size_t i = 1; i < rows; ++i) {
            // The strict comparison keeps the first of several equal peaks.
            if (run.rows[i][0] > run.rows[peak][0]) {
                peak = i;
            }
        }
        out.peakPlasmaMgPerL = run.rows[peak][0];
        out.peakMinute = RowMinute(peak);
    }

    const std::vector<double> response = RunResponses(run);
    if (response.empty()) {
        return out;  // no train-of-four model: no response endpoints
    }
    out.onsetMinute = Onset(response);
    std::size_t nadir = 0;
    for (std::size_t i = 1; i < response.size(); ++i) {
        // Again the first of equal lows, which matters here because the search for recovery starts
        // from this row.
        if (response[i] < response[nadir]) {
            nadir = i;
        }
    }
    out.nadirPercent = response[nadir];
    out.nadirMinute = RowMinute(nadir);
    for (std::size_t level = 0; level < std::size(kRecoveryPercents); ++level) {
        const double p = kRecoveryPercents[level];
        // A response that did not fall below a level cannot recover through it. With a nadir of 40
        // %, the 25 % level stays without a time while 75 % may still get one.
        if (response[nadir] >= p) {
            continue;
        }
        // Every row from the nadir to the one before the first at or above p is below p.
        for (std::size_t i = nadir + 1; i < response.size(); ++i) {
            // Stops at the first rise through the level, even if a later dose brings the response
            // down again. If the run ends first, the time stays unset.
            if (response[i] >= p) {
                out.recoveryMinute[level] = Crossing(i, response[i - 1], response[i], p);
                break;
            }
        }
    }
    // The index is the time between the first two recovery levels, 25 % and 75 % by the column
    // headings: 40.2 and 52.7 minutes give 12.5. Without both times there is none.
    if (out.recoveryMinute[0] && out.recoveryMinute[1]) {
        out.recoveryIndexMinutes = static_cast<double>(
            static_cast<long double>(*out.recoveryMinute[1]) - *out.recoveryMinute[0]);
    }
    out.minutesAtOrBelowOnset = MinutesAtOrBelow(response, kOnsetPercent);
    return out;
}

const std::vector<std::string>& EndpointsColumns() {
    static const std::vector<std::string> columns = {
        "run",
        "data set",
        "protocol",
        "total dose (mg)",
        "peak plasma (mg/l)",
        "minute of the peak",
        "onset (min)",
        "nadir (%)",
        "minute of the nadir",
        "recovery to 25 % (min)",
        "recovery to 75 % (min)",
        "recovery to 90 % (min)",
        "recovery index (min)",
        "minutes at or below 10 %",
    };
    return columns;
}

std::vector<std::string> EndpointsFields(const LabelledRun& labelled) {
    const TRun& run = labelled.run;
    const RunEndpoints e = Endpoints(run);
    const char* set = DataSetName(run.tag);
    const char* protocol = ProtocolLine(run.protocol);
    std::vector<std::string> fields = {
        labelled.label,
        set != nullptr ? set : "-",
        protocol != nullptr ? protocol : "-",
        FixedText(e.totalDoseMg, 0, 1),
        Field(e.peakPlasmaMgPerL, 3),
        Field(e.peakMinute, 1),
        Field(e.onsetMinute, 1),
        Field(e.nadirPercent, 1),
        Field(e.nadirMinute, 1),
    };
    // One field per recovery level, in the levels' order, which must match the three recovery
    // headings.
    for (const std::optional<double>& recovery : e.recoveryMinute) {
        fields.push_back(Field(recovery, 1));
    }
    fields.push_back(Field(e.recoveryIndexMinutes, 1));
    fields.push_back(Field(e.minutesAtOrBelowOnset, 1));
    return fields;
}

std::string EndpointsText(const std::vector<LabelledRun>& runs) {
    std::string text = Joined(EndpointsColumns(), '\t') + '\n';
    for (const LabelledRun& run : runs) {
        text += Joined(EndpointsFields(run), '\t') + '\n';
    }
    return text;
}

std::string EndpointsCsv(const std::vector<LabelledRun>& runs) {
    const auto line = [](const std::vector<std::string>& fields) {
        std::vector<std::string> quoted;
        quoted.reserve(fields.size());
        for (const std::string& field : fields) {
            quoted.push_back(CsvField(field));
        }
        // CSV lines end in a carriage return and line feed, unlike the plain line feed of
        // EndpointsText.
        return Joined(quoted, ',') + "\r\n";
    };
    std::string text = line(EndpointsColumns());
    for (const LabelledRun& run : runs) {
        text += line(EndpointsFields(run));
    }
    return text;
}

std::vector<std::string> EndpointsNotes(const std::vector<LabelledRun>& runs) {
    std::vector<std::string> notes = {
        "Each recovery time is the first time after the nadir that the response rises through "
        "its level; after a repeat bolus the times may belong to different doses."};
    std::vector<std::string> deep;
    std::vector<std::string> effect;
    std::vector<std::string> none;
    bool hullOnDeep = false;
    for (const LabelledRun& labelled : runs) {
        const TRun& run = labelled.run;
        if (!HasTrainOfFour(run.tag)) {
            none.push_back(labelled.label);
        } else if (run.effectOn) {
            effect.push_back(labelled.label);
        } else {
            deep.push_back(labelled.label);
            // Set only by a Hull run read from the deep compartment; a Hull run with the effect
            // site on does not bring in the extra sentence.
            hullOnDeep = hullOnDeep || FamilyOf(run.tag) == DataSetFamily::Hull;
        }
    }
    std::string line;
    // Up to three clauses make one sentence, and each later one checks whether it opens the
    // sentence. Current on deep, A on effect and B without a model end with "for current, and from
    // the effect-site concentration for A; B has no train-of-four model (Custom set)."
    if (!deep.empty()) {
        line = "The response is taken from the deep-compartment concentration for " + Listed(deep);
    }
    if (!effect.empty()) {
        line += (line.empty() ? "The response is taken from" : ", and from") +
                std::string(" the effect-site concentration for ") + Listed(effect);
    }
    if (!none.empty()) {
        line += (line.empty() ? "" : "; ") + Listed(none) + (none.size() == 1 ? " has" : " have") +
                " no train-of-four model (Custom set)";
    }
    // With no runs the sentence stays empty, and only the general note on recovery times is
    // returned.
    if (!line.empty()) {
        line += '.';
        if (hullOnDeep) {
            line +=
                " On the Hull sets it is the deep compartment, which is why onset and nadir come "
                "so early there.";
        }
        notes.push_back(line);
    }
    return notes;
}
