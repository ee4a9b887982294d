#include "protocols/Endpoints.h"

#include <algorithm>
#include <cstddef>

#include "integrate/Integrate.h"
#include "model/DataSets.h"
#include "model/TrainOfFour.h"

namespace {

// The rows the endpoints read: 0..1200, or fewer when the run has fewer.
std::size_t RowCount(const TRun& run) {
    return std::min<std::size_t>(run.rows.size(), kTableRows);
}

double RowMinute(long double row) {
    return static_cast<double>(row / 10);
}

// Where the straight line from a (row - 1) to b (row) meets level, as a minute.
double Crossing(std::size_t row, long double a, long double b, long double level) {
    return RowMinute(static_cast<long double>(row - 1) + (a - level) / (a - b));
}

std::optional<double> Onset(const std::vector<double>& response) {
    for (std::size_t i = 0; i < response.size(); ++i) {
        if (response[i] <= kOnsetPercent) {
            return i == 0 ? 0.0 : Crossing(i, response[i - 1], response[i], kOnsetPercent);
        }
    }
    return std::nullopt;
}

// The time spent at or below the level on the straight lines between the rows.
double MinutesAtOrBelow(const std::vector<double>& response, long double level) {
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

}  // namespace

std::vector<double> RunResponses(const TRun& run) {
    std::vector<double> response;
    if (!HasTrainOfFour(run.tag)) {
        return response;
    }
    const std::size_t rows = RowCount(run);
    response.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const std::array<double, 3>& row = run.rows[i];
        response.push_back(
            TrainOfFour(ResponseConcentration(run.effectOn, row[1], row[2]), run.tag));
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
        if (response[i] < response[nadir]) {
            nadir = i;
        }
    }
    out.nadirPercent = response[nadir];
    out.nadirMinute = RowMinute(nadir);
    for (std::size_t level = 0; level < std::size(kRecoveryPercents); ++level) {
        const double p = kRecoveryPercents[level];
        if (response[nadir] >= p) {
            continue;
        }
        // Every row from the nadir to the one before the first at or above p is below p.
        for (std::size_t i = nadir + 1; i < response.size(); ++i) {
            if (response[i] >= p) {
                out.recoveryMinute[level] = Crossing(i, response[i - 1], response[i], p);
                break;
            }
        }
    }
    if (out.recoveryMinute[0] && out.recoveryMinute[1]) {
        out.recoveryIndexMinutes = static_cast<double>(
            static_cast<long double>(*out.recoveryMinute[1]) - *out.recoveryMinute[0]);
    }
    out.minutesAtOrBelowOnset = MinutesAtOrBelow(response, kOnsetPercent);
    return out;
}
