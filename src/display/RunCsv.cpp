#include "display/RunCsv.h"

#include <charconv>
#include <vector>

#include "display/EndpointsTable.h"
#include "model/DataSets.h"

std::string ShortestText(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string RunCsvText(const TRun& run) {
    std::string text = std::string(kRunCsvHeader) + "\r\n";
    if (run.rows.size() < static_cast<std::size_t>(kTableRows)) {
        return text;
    }
    const std::vector<double> responses = RunResponses(run);
    for (int m = 0; m <= 120; ++m) {
        const auto& row = run.rows[10 * m];
        text += std::to_string(m) + "," + ShortestText(row[0]) + "," + ShortestText(row[1]) + ",";
        if (run.effectOn) {
            text += ShortestText(row[2]);
        }
        text += ",";
        if (!responses.empty()) {
            text += ShortestText(responses[10 * m]);
        }
        // Appended piece by piece: "," + a temporary string makes GCC 12 at -O3 warn of an
        // overlapping copy inside std::string that cannot happen (-Wrestrict).
        text += ",";
        text += ShortestText(RateAt(run.dosing, m));
        text += "\r\n";
    }
    return text;
}
