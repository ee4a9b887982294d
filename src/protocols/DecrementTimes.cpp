#include "protocols/DecrementTimes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include "integrate/Integrate.h"
#include "model/Equations.h"
#include "model/FixedText.h"
#include "model/ModelState.h"
#include "protocols/Pieces.h"
#include "protocols/ProgramState.h"
#include "protocols/ResultSet.h"

namespace {

constexpr int kRowsPerMinute = 10;  // 0.1-minute steps

// One minute of the model from y at the current inf_rate: ten steps into rows 0..10.
void IntegrateMinute(const TStateVector& y, TResultTable& table) {
    uint8_t err = 0;
    RungeKutta(ModelEquationCount(), 0, 1, y, ModelDerivs(), kRowsPerMinute, kRowsPerMinute, table,
               err);
    ReportIntegrationError(err);
}

// Whether the concentrations the model integrates are finite numbers in this row.
bool Finite(const TStateVector& row) {
    for (int e = kC1; e <= ModelEquationCount(); ++e) {
        if (!std::isfinite(row[e])) {
            return false;
        }
    }
    return true;
}

// A level that one concentration falls to after the stop, and when it first gets there.
struct Fall {
    int element = kC1;
    long double level = 0;
    bool pending = false;  // still to be found
    std::optional<double> minutes;
};

Fall WatchFall(const TStateVector& atStop, int element, long double fraction) {
    Fall fall;
    fall.element = element;
    const double start = atStop[element];
    // A concentration that is not above zero at the stop has no level to fall to.
    fall.pending = std::isfinite(start) && start > 0;
    fall.level = fraction * start;
    return fall;
}

// Integrates the decay from the state at the stop (the infusion off) minute by minute until
// every fall is found or the horizon is reached. A fall is found at the first row at or below
// its level; the row before it is still above the level, and the time is where the straight
// line between the two meets it. Returns false when a row overflows while a fall is still to
// be found: no later row has a meaning.
bool FindFalls(TStateVector y, std::vector<Fall>& falls, TResultTable& table) {
    std::size_t pending = 0;
    for (const Fall& fall : falls) {
        pending += fall.pending ? 1 : 0;
    }
    for (int minute = 0; minute < kDecrementHorizonMinutes && pending > 0; ++minute) {
        IntegrateMinute(y, table);
        for (int j = 1; j <= kRowsPerMinute && pending > 0; ++j) {
            if (!Finite(table[j])) {
                return false;
            }
            for (Fall& fall : falls) {
                const long double b = table[j][fall.element];
                if (!fall.pending || !(b <= fall.level)) {
                    continue;
                }
                const long double a = table[j - 1][fall.element];
                const long double row = static_cast<long double>(minute * kRowsPerMinute + j - 1) +
                                        (a - fall.level) / (a - b);
                fall.minutes = static_cast<double>(row / kRowsPerMinute);
                fall.pending = false;
                --pending;
            }
        }
        CopyConcentrations(table[kRowsPerMinute], y);  // time stays 0
    }
    return true;
}

std::string TimeField(const std::optional<double>& minutes, bool overflows) {
    if (minutes) {
        return FixedText(*minutes, 0, 1);
    }
    return overflows ? "overflow" : "-";
}

// "5", "5 and 10", "5 to 20", "5, 10 to 20 and 240": the durations as runs of steps.
std::string DurationsText(const std::vector<int>& durations) {
    std::vector<std::string> spans;
    for (std::size_t i = 0; i < durations.size();) {
        std::size_t j = i;
        while (j + 1 < durations.size() &&
               durations[j + 1] == durations[j] + kDecrementStepMinutes) {
            ++j;
        }
        spans.push_back(std::to_string(durations[i]) +
                        (j > i ? " to " + std::to_string(durations[j]) : std::string()));
        i = j + 1;
    }
    std::string text;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == spans.size() ? " and " : ", ") + spans[k];
    }
    return text;
}

std::string Joined(const std::vector<std::string>& fields, const char* separator, const char* end) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += (i == 0 ? "" : separator) + fields[i];
    }
    return line + end;
}

std::string TableText(const DecrementTable& table, const char* separator, const char* end) {
    std::string text = Joined(DecrementColumns(table.effectModelled), separator, end);
    for (const DecrementRow& row : table.rows) {
        text += Joined(DecrementFields(row, table.effectModelled), separator, end);
    }
    return text;
}

}  // namespace

DecrementTable ComputeDecrementTimes(double rateMgPerKgPerHour) {
    const ProgramStateGuard guard;  // the runs set inf_rate
    DecrementTable result;
    result.dataset = dataset;
    result.effectModelled = ModelEquationCount() == 3;

    // One infusion from an empty patient to the longest duration; the state at each stop is
    // the state its own infusion would reach, as every step depends on the state alone.
    auto table = std::make_unique<TResultTable>();
    struct Stop {
        TStateVector state;
        bool overflowed;  // at the stop or before it
    };
    std::vector<Stop> stops;
    TStateVector y{0, 0, 0, 0};
    bool overflowed = false;
    inf_rate = rateMgPerKgPerHour * kPatientWeightKg;
    for (int minute = 1; minute <= kDecrementLongestMinutes; ++minute) {
        IntegrateMinute(y, *table);
        for (int j = 1; j <= kRowsPerMinute && !overflowed; ++j) {
            overflowed = !Finite((*table)[j]);
        }
        CopyConcentrations((*table)[kRowsPerMinute], y);
        if (minute % kDecrementStepMinutes == 0) {
            stops.push_back({y, overflowed});
        }
    }

    inf_rate = 0;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        DecrementRow row;
        row.durationMinutes = static_cast<int>(i + 1) * kDecrementStepMinutes;
        if (stops[i].overflowed) {
            row.overflows = true;
            result.rows.push_back(row);
            continue;
        }
        const TStateVector& atStop = stops[i].state;
        std::vector<Fall> falls = {WatchFall(atStop, kC1, 0.5L), WatchFall(atStop, kC1, 0.2L)};
        if (result.effectModelled) {
            falls.push_back(WatchFall(atStop, kC3, 0.5L));
        }
        row.overflows = !FindFalls(atStop, falls, *table);
        row.plasmaHalf = falls[0].minutes;
        row.plasmaFifth = falls[1].minutes;
        if (result.effectModelled) {
            row.effectHalf = falls[2].minutes;
        }
        result.rows.push_back(row);
    }
    return result;
}

std::vector<std::string> DecrementColumns(bool effectModelled) {
    std::vector<std::string> columns = {"D (min)", "plasma -50 % (min)", "plasma -80 % (min)"};
    if (effectModelled) {
        columns.push_back("effect -50 % (min)");
    }
    return columns;
}

std::vector<std::string> DecrementCaptions(bool effectModelled) {
    std::vector<std::string> captions = DecrementColumns(effectModelled);
    captions[1] = "context-sensitive half-time (min)";
    return captions;
}

std::vector<std::string> DecrementFields(const DecrementRow& row, bool effectModelled) {
    std::vector<std::string> fields = {IntegerText(row.durationMinutes, 0),
                                       TimeField(row.plasmaHalf, row.overflows),
                                       TimeField(row.plasmaFifth, row.overflows)};
    if (effectModelled) {
        fields.push_back(TimeField(row.effectHalf, row.overflows));
    }
    return fields;
}

std::string DecrementText(const DecrementTable& table) {
    return TableText(table, "\t", "\n");
}

std::string DecrementCsv(const DecrementTable& table) {
    return TableText(table, ",", "\r\n");
}

bool EveryDecrementRunOverflows(const DecrementTable& table) {
    return !table.rows.empty() &&
           std::all_of(table.rows.begin(), table.rows.end(),
                       [](const DecrementRow& row) { return row.overflows; });
}

std::optional<std::string> DecrementOverflowText(const DecrementTable& table) {
    std::vector<int> durations;
    for (const DecrementRow& row : table.rows) {
        if (row.overflows) {
            durations.push_back(row.durationMinutes);
        }
    }
    if (durations.empty()) {
        return std::nullopt;
    }
    const std::string why =
        " grow beyond any number that can be shown: the 0.1-minute integration step cannot "
        "follow these model constants. Open View/Edit to correct the Custom set.";
    if (EveryDecrementRunOverflows(table)) {
        return "No decrement times: the runs overflow. Their concentrations" + why;
    }
    return "The runs of D = " + DurationsText(durations) +
           " minutes overflow (\"overflow\" in the table): their concentrations" + why;
}
