#include "protocols/ScheduleFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A cell's text in quotes, a NUL byte in it shown as \0.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\0') {
            quoted += "\\0";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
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

// The lines of a text whose lines end in CR LF, LF or CR; a text that ends with a line end
// gives an empty last line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return lines;
        }
        text.remove_prefix(text.substr(end, 2) == "\r\n" ? end + 2 : end + 1);
    }
}

// Why a file of this type is not read, or null for a regular file.
const char* NotARegularFile(mode_t mode) {
    if (S_ISREG(mode)) {
        return nullptr;
    }
    if (S_ISDIR(mode)) {
        return "it is a folder";
    }
    if (S_ISFIFO(mode)) {
        return "it is a FIFO (a named pipe), not a regular file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a regular file";
    }
    return "it is not a regular file";
}

constexpr const char* kUtf16Text =
    "the file is in UTF-16; a schedule file is UTF-8 text (in a spreadsheet, save it as CSV "
    "UTF-8).";

}  // namespace

std::string ScheduleNumberText(double value) {
    if (value == 0) {
        return "0";  // -0 too: a schedule has no negative zero
    }
    // Fixed notation for every dose that means anything, as spreadsheets show it; below 1e-6
    // (a nanogram per kg) the exponent keeps the text short ("1e-40", "5e-324"), which the
    // cell rule and spreadsheets read as well. Either way at most 25 characters.
    const double magnitude = std::fabs(value);
    const std::chars_format format = magnitude >= 1e-6 && magnitude < 1e21
                                         ? std::chars_format::fixed
                                         : std::chars_format::scientific;
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    if (error != std::errc()) {
        throw std::length_error("ScheduleNumberText: no room for the text of a number");
    }
    return std::string(buffer.data(), end);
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
    value = read == 0 ? 0.0 : read;  // "-0" is 0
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
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") ||
        (text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0'))) {
        // A byte-order mark, or the header's first letter as two bytes, one of them NUL.
        return fail(1, kUtf16Text);
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);  // the byte-order mark some spreadsheets write
    }
    std::vector<std::string_view> lines = Lines(text);
    while (lines.size() > 1 && lines.back().empty()) {
        lines.pop_back();  // the end of the last line, and empty lines after it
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
    ScheduleRead result;
    const auto fail = [&](const std::string& why) {
        result.error = "Cannot read " + name + ": " + why + ".";
        return result;
    };
    // Only a regular file is read: a FIFO without a writer, or a terminal, would block the
    // window or the batch for ever, and a device may act on being opened. The type is taken
    // before opening and again of what was opened, which may have been replaced in between;
    // opening without blocking returns at once even then.
    struct stat named {};
    if (stat(name.c_str(), &named) != 0) {
        return fail(std::strerror(errno));
    }
    if (const char* kind = NotARegularFile(named.st_mode)) {
        return fail(kind);
    }
    const int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return fail(std::strerror(errno));
    }
    struct CloseAtEnd {
        int descriptor;
        ~CloseAtEnd() { close(descriptor); }
    } closeAtEnd{descriptor};
    struct stat opened {};
    if (fstat(descriptor, &opened) != 0) {
        return fail(std::strerror(errno));
    }
    if (const char* kind = NotARegularFile(opened.st_mode)) {
        return fail(kind);
    }
    // A regular file is read as usual, waiting for the disk (or a lock) as long as it takes.
    if (const int flags = fcntl(descriptor, F_GETFL);
        flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return fail(std::strerror(errno));
    }
    // One byte more than allowed tells a file that is too large, or has grown since.
    std::string text(kMostBytes + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t got = read(descriptor, text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return fail(std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    if (size > kMostBytes) {
        result.error = name + " is too large to be a schedule file.";
        return result;
    }
    text.resize(size);
    return ReadScheduleCsv(text);
}

void SaveScheduleFile(const std::string& name, const ScheduleRows& rows) {
    SaveFileSafely(name, ScheduleCsv(rows));
}
