// A custom schedule as the schedule editor holds it and as its CSV file stores it: one row
// per minute at which something changes, in mg/kg and mg/kg/h, read by the rules of the
// question dialogue with the editor's ranges.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocols/CustomProtocol.h"

// One change: at a whole minute, a bolus and the infusion rate from then on, per kg.
struct ScheduleRow {
    int minute = 0;
    double bolusMgPerKg = 0;
    double rateMgPerKgPerHour = 0;

    bool operator==(const ScheduleRow&) const = default;
};

// Rows in minute order, one per minute, the first at minute 0.
using ScheduleRows = std::vector<ScheduleRow>;

// What the dialogue proposes: 0.6 mg/kg and 0.6 mg/kg/h from minute 0, no change.
ScheduleRows DefaultScheduleRows();

// The last minute a change acts at (the run applies minutes 0 to 119).
inline constexpr int kLastScheduleMinute = 119;

enum class ScheduleColumn { Minute = 0, Bolus = 1, Rate = 2 };

// What a column allows, in words: "Minute a whole number from 0 to 119", "Bolus from 0 to
// 0.6 mg/kg", "Rate from 0 to 1.0 mg/kg/h".
const char* ScheduleAllowedText(ScheduleColumn column);

// Reads a cell's text as the dialogue reads an answer (leading blanks, a decimal point, an
// optional exponent, nothing else). On success stores the value ("-0" as 0) and returns
// nothing; otherwise returns what is wrong, starting with what is allowed, with a NUL byte of
// the text shown as \0, and leaves value alone.
std::optional<std::string> ReadScheduleCell(ScheduleColumn column, std::string_view text,
                                            double& value);

// A bolus or rate as the table and the file write it: a dot and as few digits as give the
// same value back ("0.6", "0.05", "0" for -0 too); below 1e-6 with an exponent ("1e-07",
// "5e-324"), which the cell rule reads back to the same value.
std::string ScheduleNumberText(double value);

// The message for a second row at a minute.
std::string DuplicateMinuteText(int minute);

// The schedule of the custom run: each row a changed step of mg and mg/h, multiplied by the
// patient's weight as the dialogue multiplies its answers.
TProtocolSchedule ToProtocolSchedule(const ScheduleRows& rows);

// The file's first line.
inline constexpr const char* kScheduleHeader = "minute,bolus_mg_per_kg,rate_mg_per_kg_h";

// The file's text: the header, then a line per row in minute order, numbers as
// ScheduleNumberText writes them, lines ended by CR LF.
std::string ScheduleCsv(const ScheduleRows& rows);

// The outcome of reading a schedule: the rows, or the line (0 for the file as a whole) and
// what is wrong with it.
struct ScheduleRead {
    ScheduleRows rows;
    int line = 0;
    std::string error;

    bool ok() const { return error.empty(); }
    // "line 3: ..." or the file's own error.
    std::string Message() const;
};

// Reads the text of a schedule file: the header exactly, then one line per row, the minute-0
// line first and the others in any order (kept in minute order), lines ended by CR LF, LF or
// CR, empty lines at the end ignored. UTF-16 text is refused as such on line 1.
ScheduleRead ReadScheduleCsv(std::string_view text);
// Reads a schedule file; a file that cannot be read, or is not a regular file (a folder, a
// FIFO, a device), is an error of line 0 that names the file and says why. Returns at once
// whatever the name is.
ScheduleRead ReadScheduleFile(const std::string& name);
// Writes the schedule's file atomically; throws PlatformError when it cannot.
void SaveScheduleFile(const std::string& name, const ScheduleRows& rows);
