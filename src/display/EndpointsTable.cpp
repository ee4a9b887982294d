/*
 * Turns the endpoints of runs into strings for the table, the clipboard and CSV. Both exports
 * write the same header and the same fields, and differ only in separator, quoting and line end.
 * Header names, captions and fields are matched by position alone, so a column added or moved in
 * one has to change in all three. The notes are built apart from the fields, from the runs' labels
 * and model flags.
 */
#include "display/EndpointsTable.h"

#include <cstddef>

#include "display/Plot.h"
#include "model/DataSets.h"
#include "model/FixedText.h"
#include "protocols/RunName.h"

namespace {

// The test is for presence, not value, so a real zero still prints as a number.
std::string Field(const std::optional<double>& value, int decimals) {
    return value ? FixedText(*value, 0, decimals) : std::string("-");
}

// An empty field keeps its separator, so later columns stay in place. Nothing is escaped here; a
// caller that needs quoting does it first.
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

// Line breaks also call for quotes, since a bare one would end the record. For example, 5 "mg", x
// becomes "5 ""mg"", x".
std::string CsvField(const std::string& field) {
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
            // With three labels, i = 1 gives ", " and i = 2, the last, gives " and ".
            text += i + 1 == labels.size() ? " and " : ", ";
        }
        text += labels[i];
    }
    return text;
}

}  // namespace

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

const std::vector<std::string>& EndpointsCaptions() {
    // Kept in the order of EndpointsColumns; wording can change here without touching what scripts
    // read.
    static const std::vector<std::string> captions = {
        "run",
        "data set",
        "protocol",
        "total dose (mg)",
        "peak plasma (mg/l)",
        "minute of the peak",
        "onset (min)",
        "nadir (% of control)",
        "minute of the nadir",
        "response recovers to 25 % (min)",
        "response recovers to 75 % (min)",
        "response recovers to 90 % (min)",
        "recovery index (min)",
        "minutes at or below 10 % of control",
    };
    return captions;
}

std::vector<std::string> EndpointsFields(const LabelledRun& labelled, ProtocolField protocol) {
    const TRun& run = labelled.run;
    const RunEndpoints e = Endpoints(run);
    const char* set = DataSetName(run.tag);
    const std::string line = RunProtocolLine(run);
    // The name can be null, which must not reach a std::string.
    std::string setField = set != nullptr ? set : "-";
    std::string given = protocol == ProtocolField::RunName ? RunName(run) : "";
    // Always true for ProtocolField::Line; for RunName, only when the run has no name.
    if (given.empty()) {
        given = !line.empty() ? line : "-";
    }
    // Tested before dosesOf, so a held run's own name wins even when its doses come from another
    // set.
    if (protocol == ProtocolField::RunName && !labelled.name.empty()) {
        setField = labelled.name;  // the teacher's name says both
        given.clear();
    } else if (protocol == ProtocolField::RunName && run.dosing.dosesOf) {
        setField = given;  // "Marathe given Default ( Hull )'s doses" says both sets
        given.clear();
    }
    // Nine fields here, then three recoveries and two more, make the 14 of the header.
    std::vector<std::string> fields = {
        labelled.label,
        setField,
        given,
        FixedText(e.totalDoseMg, 0, 1),
        Field(e.peakPlasmaMgPerL, 3),
        Field(e.peakMinute, 1),
        Field(e.onsetMinute, 1),
        Field(e.nadirPercent, 1),
        Field(e.nadirMinute, 1),
    };
    for (const std::optional<double>& recovery : e.recoveryMinute) {
        fields.push_back(Field(recovery, 1));
    }
    fields.push_back(Field(e.recoveryIndexMinutes, 1));
    fields.push_back(Field(e.minutesAtOrBelowOnset, 1));
    return fields;
}

std::string EndpointsText(const std::vector<LabelledRun>& runs) {
    // The default ProtocolField::Line applies to the rows; with no runs the header stands alone.
    std::string text = Joined(EndpointsColumns(), '\t') + '\n';
    for (const LabelledRun& run : runs) {
        text += Joined(EndpointsFields(run), '\t') + '\n';
    }
    return text;
}

std::string EndpointsCsv(const std::vector<LabelledRun>& runs) {
    // Fields are quoted before joining, because afterwards a comma inside a field would look like
    // a separator.
    const auto line = [](const std::vector<std::string>& fields) {
        std::vector<std::string> quoted;
        quoted.reserve(fields.size());
        for (const std::string& field : fields) {
            quoted.push_back(CsvField(field));
        }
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
        // Checked first, so a run without the model lands here even if effectOn is set.
        if (!HasTrainOfFour(run.tag)) {
            none.push_back(labelled.label);
        } else if (run.effectOn) {
            effect.push_back(labelled.label);
        } else {
            deep.push_back(labelled.label);
            // Only runs read from the deep compartment count; a Hull run with the effect site on
            // does not bring up the remark.
            hullOnDeep = hullOnDeep || FamilyOf(run.tag) == DataSetFamily::Hull;
        }
    }
    std::string line;
    if (!deep.empty()) {
        line = "The response is taken from the deep-compartment concentration for " + Listed(deep);
    }
    if (!effect.empty()) {
        // The std::string is needed because two character pointers cannot be added.
        line += (line.empty() ? "The response is taken from" : ", and from") +
                std::string(" the effect-site concentration for ") + Listed(effect);
    }
    // Deep "current", effect "A" and none "B" end as "... for current, and from the effect-site
    // concentration for A; B has no train-of-four model (Custom set)".
    if (!none.empty()) {
        line += (line.empty() ? "" : "; ") + Listed(none) + (none.size() == 1 ? " has" : " have") +
                " no train-of-four model (Custom set)";
    }
    // Without runs the line stays empty and only the first note is returned.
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
