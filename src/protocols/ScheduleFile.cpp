#include "protocols/ScheduleFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "model/ModelState.h"
#include "model/ParseReal.h"
#include "platform/SafeSave.h"

namespace {

struct ColumnRule {
    const char* allowed;
    double high;
    const char* highText;
};

constexpr std::array<ColumnRule, 3> kRules = {{
    {"Minute a whole number from 0 to 119", kLastScheduleMinute, "119"},
    {"Bolus from 0 to 0.6 mg/kg", 0.6, "0.6"},
    {"Rate from 0 to 1.0 mg/kg/h", 1.0, "1.0"},
}};

// A file larger than this is no schedule (120 rows take a few kilobytes).
constexpr std::size_t kMostBytes = 1 << 20;

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t at = line.find(separator);
        fields.push_back(line.substr(0, at));
        if (at == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(at + 1);
    }
}

}  // namespace

std::string ScheduleNumberText(double value) {
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, written.ptr);
}

ScheduleRows DefaultScheduleRows() {
    return {{0, 0.6, 0.6}};
}

const char* ScheduleAllowedText(ScheduleColumn column) {
    return kRules[static_cast<std::size_t>(column)].allowed;
}

std::optional<std::string> ReadScheduleCell(ScheduleColumn column, std::string_view text,
                                            double& value) {
    const ColumnRule& rule = kRules[static_cast<std::size_t>(column)];
    const std::string allowed = std::string(rule.allowed) + ": ";
    double read = 0;
    if (text.find_first_not_of(' ') == std::string_view::npos) {
        return allowed + "the cell is empty.";
    }
    if (!ParseReal(text, read)) {
        return allowed + Quoted(text) + " is not a number.";
    }
    const std::string shown(text.substr(text.find_first_not_of(' ')));
    if (read < 0) {
        return allowed + shown + " is less than 0.";
    }
    if (column == ScheduleColumn::Minute) {
        if (std::floor(read) != read) {
            return allowed + shown + " is not a whole number.";
        }
        if (read == kLastScheduleMinute + 1) {
            return allowed + shown + " is the end of the run, where no change acts.";
        }
    }
    if (read > rule.high) {
        return allowed + shown + " is more than " + rule.highText + ".";
    }
    value = read;
    return std::nullopt;
}

std::string DuplicateMinuteText(int minute) {
    return "Minute " + std::to_string(minute) + " has a row already: one row per minute.";
}

TProtocolSchedule ToProtocolSchedule(const ScheduleRows& rows) {
    TProtocolSchedule schedule{};
    for (const ScheduleRow& row : rows) {
        if (row.minute >= 0 && row.minute < kScheduleMinutes) {
            schedule[static_cast<std::size_t>(row.minute)] = {
                true, row.bolusMgPerKg * kPatientWeightKg,
                row.rateMgPerKgPerHour * kPatientWeightKg};
        }
    }
    return schedule;
}

std::string ScheduleCsv(const ScheduleRows& rows) {
    std::string text = std::string(kScheduleHeader) + "\r\n";
    for (const ScheduleRow& row : rows) {
        text += std::to_string(row.minute) + "," + ScheduleNumberText(row.bolusMgPerKg) + "," +
                ScheduleNumberText(row.rateMgPerKgPerHour) + "\r\n";
    }
    return text;
}

std::string ScheduleRead::Message() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + error : error;
}

ScheduleRead ReadScheduleCsv(std::string_view text) {
    ScheduleRead result;
    const auto fail = [&](int line, std::string error) {
        result.rows.clear();
        result.line = line;
        result.error = std::move(error);
        return result;
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);  // the byte-order mark some spreadsheets write
    }
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);  // the last line's end
    }
    std::vector<std::string_view> lines = Split(text, '\n');
    for (std::string_view& line : lines) {
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
    }
    if (lines.front() != kScheduleHeader) {
        return fail(1, std::string("the first line is not the header ") + kScheduleHeader + ".");
    }
    if (lines.size() < 2) {
        return fail(2, "there is no row; the first row is that of minute 0.");
    }
    std::vector<int> lineOfMinute(kLastScheduleMinute + 1, 0);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::vector<std::string_view> fields = Split(lines[i], ',');
        if (lines[i].empty()) {
            return fail(line, "the line is empty.");
        }
        if (fields.size() != 3) {
            return fail(line, "the line has " + std::to_string(fields.size()) +
                                  " fields, not the 3 of " + kScheduleHeader + ".");
        }
        std::array<double, 3> values{};
        for (std::size_t c = 0; c < 3; ++c) {
            if (auto error =
                    ReadScheduleCell(static_cast<ScheduleColumn>(c), fields[c], values[c])) {
                return fail(line, *error);
            }
        }
        const int minute = static_cast<int>(values[0]);
        if (i == 1 && minute != 0) {
            return fail(line, "the first row is that of minute 0, not minute " +
                                  std::to_string(minute) + ".");
        }
        if (lineOfMinute[static_cast<std::size_t>(minute)] != 0) {
            return fail(line, DuplicateMinuteText(minute) + " It is on line " +
                                  std::to_string(lineOfMinute[static_cast<std::size_t>(minute)]) +
                                  ".");
        }
        lineOfMinute[static_cast<std::size_t>(minute)] = line;
        result.rows.push_back({minute, values[1], values[2]});
    }
    std::stable_sort(
        result.rows.begin(), result.rows.end(),
        [](const ScheduleRow& a, const ScheduleRow& b) { return a.minute < b.minute; });
    return result;
}

ScheduleRead ReadScheduleFile(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        ScheduleRead result;
        result.error = "Cannot read " + name + ": " + std::strerror(errno) + ".";
        return result;
    }
    std::string text;
    char buffer[4096];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (text.size() > kMostBytes) {
            ScheduleRead result;
            result.error = name + " is too large to be a schedule file.";
            return result;
        }
    }
    if (file.bad()) {
        ScheduleRead result;
        result.error = "Cannot read " + name + ".";
        return result;
    }
    return ReadScheduleCsv(text);
}

void SaveScheduleFile(const std::string& name, const ScheduleRows& rows) {
    SaveFileSafely(name, ScheduleCsv(rows));
}
