// The schedule file: any bytes through its reader. What it accepts is a schedule the editor
// could hold (minute 0 first, then rising minutes up to 119, every bolus and rate in range and
// none of them -0), and the rows written as Save writes them read back the same, bit for bit,
// as the same text. What it refuses names a line of the text and shows no NUL byte. The
// first eight bytes, taken as a double, go through the number text of a cell as well: any
// rate the cell rule accepts reads back from its text to the same double.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "protocols/ScheduleFile.h"

namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool InRange(double value, double high) {
    return value >= 0 && value <= high && !std::signbit(value);
}

void CheckNumberText(double value) {
    if (!(value >= 0 && value <= 1.0)) {
        return;
    }
    const std::string text = ScheduleNumberText(value);
    double back = -1;
    if (text.size() > 25 || ReadScheduleCell(ScheduleColumn::Rate, text, back) ||
        !SameBits(back, value == 0 ? 0.0 : value)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        CheckNumberText(value);
    }

    const ScheduleRead read = ReadScheduleCsv(bytes);
    if (!read.ok()) {
        if (!read.rows.empty() || read.line < 1 || read.Message().find('\0') != std::string::npos) {
            std::abort();
        }
        return 0;
    }
    const ScheduleRows& rows = read.rows;
    if (read.line != 0 || rows.empty() || rows.front().minute != 0) {
        std::abort();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ScheduleRow& row = rows[i];
        if ((i > 0 && row.minute <= rows[i - 1].minute) || row.minute > kLastScheduleMinute ||
            !InRange(row.bolusMgPerKg, 0.6) || !InRange(row.rateMgPerKgPerHour, 1.0)) {
            std::abort();
        }
    }

    const std::string text = ScheduleCsv(rows);
    for (const char c : text) {
        if (!((c >= ' ' && c <= '~') || c == '\r' || c == '\n')) {
            std::abort();
        }
    }
    const ScheduleRead back = ReadScheduleCsv(text);
    if (!back.ok() || back.rows.size() != rows.size() || ScheduleCsv(back.rows) != text) {
        std::abort();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (back.rows[i].minute != rows[i].minute ||
            !SameBits(back.rows[i].bolusMgPerKg, rows[i].bolusMgPerKg) ||
            !SameBits(back.rows[i].rateMgPerKgPerHour, rows[i].rateMgPerKgPerHour)) {
            std::abort();
        }
    }
    return 0;
}
