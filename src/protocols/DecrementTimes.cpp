#include "protocols/DecrementTimes.h"

#include <cmath>
#include <cstddef>
#include <memory>

#include "integrate/Integrate.h"
#include "model/Equations.h"
#include "model/FixedText.h"
#include "model/ModelState.h"
#include "protocols/Pieces.h"
#include "protocols/ResultSet.h"

namespace {

constexpr int kRowsPerMinute = 10;  // 0.1-minute steps

// Puts inf_rate back as it was, however the computation ends.
class KeepInfusionRate {
  public:
    KeepInfusionRate() : saved_(inf_rate) {}
    ~KeepInfusionRate() { inf_rate = saved_; }
    KeepInfusionRate(const KeepInfusionRate&) = delete;
    KeepInfusionRate& operator=(const KeepInfusionRate&) = delete;

  private:
    double saved_;
};

// One minute of the model from y at the current inf_rate: ten steps into rows 0..10.
void IntegrateMinute(const TStateVector& y, TResultTable& table) {
    uint8_t err = 0;
    RungeKutta(ModelEquationCount(), 0, 1, y, ModelDerivs(), kRowsPerMinute, kRowsPerMinute, table,
               err);
    ReportIntegrationError(err);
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
// line between the two meets it.
void FindFalls(TStateVector y, std::vector<Fall>& falls, TResultTable& table) {
    std::size_t pending = 0;
    for (const Fall& fall : falls) {
        pending += fall.pending ? 1 : 0;
    }
    for (int minute = 0; minute < kDecrementHorizonMinutes && pending > 0; ++minute) {
        IntegrateMinute(y, table);
        for (int j = 1; j <= kRowsPerMinute; ++j) {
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
}

std::string TimeField(const std::optional<double>& minutes) {
    return minutes ? FixedText(*minutes, 0, 1) : std::string("-");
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
    const KeepInfusionRate keep;
    DecrementTable result;
    result.dataset = dataset;
    result.effectModelled = ModelEquationCount() == 3;

    // One infusion from an empty patient to the longest duration; the state at each stop is
    // the state its own infusion would reach, as every step depends on the state alone.
    auto table = std::make_unique<TResultTable>();
    std::vector<TStateVector> stops;
    TStateVector y{0, 0, 0, 0};
    inf_rate = rateMgPerKgPerHour * kPatientWeightKg;
    for (int minute = 1; minute <= kDecrementLongestMinutes; ++minute) {
        IntegrateMinute(y, *table);
        CopyConcentrations((*table)[kRowsPerMinute], y);
        if (minute % kDecrementStepMinutes == 0) {
            stops.push_back(y);
        }
    }

    inf_rate = 0;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        std::vector<Fall> falls = {WatchFall(stops[i], kC1, 0.5L), WatchFall(stops[i], kC1, 0.2L)};
        if (result.effectModelled) {
            falls.push_back(WatchFall(stops[i], kC3, 0.5L));
        }
        FindFalls(stops[i], falls, *table);
        DecrementRow row;
        row.durationMinutes = static_cast<int>(i + 1) * kDecrementStepMinutes;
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

std::vector<std::string> DecrementFields(const DecrementRow& row, bool effectModelled) {
    std::vector<std::string> fields = {IntegerText(row.durationMinutes, 0),
                                       TimeField(row.plasmaHalf), TimeField(row.plasmaFifth)};
    if (effectModelled) {
        fields.push_back(TimeField(row.effectHalf));
    }
    return fields;
}

std::string DecrementText(const DecrementTable& table) {
    return TableText(table, "\t", "\n");
}

std::string DecrementCsv(const DecrementTable& table) {
    return TableText(table, ",", "\r\n");
}
