// The endpoints of a run against figures found without them: the closed form of a single bolus
// on the two-compartment sets with its crossings found by bisection, response curves made by
// hand whose crossings are known exactly, and the figures quoted for the lessons; the table as
// text and as CSV, read back.
#include "display/EndpointsTable.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/TrainOfFour.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ClosedForm.h"
#include "protocols/Intermittent.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

namespace {

// The logistic train-of-four curve written out here, for the sets that have one: a and b of
// the set and the factor on the concentration (1.56 for the alternate set).
struct Logistic {
    long double a, b, factor;
};
Logistic LogisticOf(int32_t tag) {
    if (tag == kMarathe) {
        return {5.25L, 3.86L, 1};
    }
    return {5.83L, 4.43L, tag == kAlternateHull ? 1.56L : 1};
}
long double Response(long double c, int32_t tag) {
    const Logistic l = LogisticOf(tag);
    return 100 * (1 + std::exp(-l.b)) / (1 + std::exp(l.a * l.factor * c - l.b));
}
// The concentration whose response is the percentage (0 and below: so much drug that the
// response is 0).
double ConcentrationFor(long double percent, int32_t tag) {
    if (percent <= 0) {
        return 1000;
    }
    const Logistic l = LogisticOf(tag);
    const long double c = (l.b + std::log(100 * (1 + std::exp(-l.b)) / percent - 1)) / l.a;
    return static_cast<double>(c / l.factor);
}

// A response curve through points (minute, percent), straight between them; kinks only at
// whole rows, so that the table's straight lines between rows follow it exactly.
using Curve = std::vector<std::pair<double, double>>;
long double CurveAt(const Curve& curve, long double minute) {
    for (std::size_t i = 1; i < curve.size(); ++i) {
        if (minute <= curve[i].first) {
            const auto [t0, r0] = curve[i - 1];
            const auto [t1, r1] = curve[i];
            return r0 + (r1 - r0) * (minute - t0) / (t1 - t0);
        }
    }
    return curve.back().second;
}

// A run whose response follows the curve: the concentration that gives it in the deep
// compartment (or, with effectOn, at the effect site; the deep column then follows other).
TRun CurveRun(const Curve& curve, int32_t tag = kDefaultHull, bool effectOn = false,
              const Curve& other = {{0, 100}, {120, 100}}) {
    TRun run;
    run.protocol = kSingleDose;
    run.tag = tag;
    run.effectOn = effectOn;
    run.dosing = {{{0, 42, 0}}};
    for (int r = 0; r < kTableRows; ++r) {
        const double own = ConcentrationFor(CurveAt(curve, r / 10.0L), tag);
        const double deep = effectOn ? ConcentrationFor(CurveAt(other, r / 10.0L), tag) : own;
        run.rows.push_back({15.0 * std::exp(-r / 100.0), deep, effectOn ? own : 0.0});
    }
    return run;
}

struct Expected {
    std::optional<double> onset, nadir, nadirMinute, r25, r75, r90, index, below10;
};

std::string Shown(const std::optional<double>& value) {
    if (!value) {
        return "-";
    }
    std::ostringstream out;
    out << std::setprecision(10) << *value;
    return out.str();
}

// Both empty, or both within the tolerance.
::testing::AssertionResult Matches(const char* what, const std::optional<double>& want,
                                   const std::optional<double>& got, double tolerance) {
    if (want.has_value() == got.has_value() && (!want || std::fabs(*want - *got) <= tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << what << ": expected " << Shown(want) << ", got "
                                         << Shown(got) << " (tolerance " << tolerance << ")";
}

void ExpectEndpoints(const Expected& want, const RunEndpoints& got, double timeTolerance,
                     double percentTolerance, double nadirMinuteTolerance) {
    EXPECT_TRUE(Matches("onset", want.onset, got.onsetMinute, timeTolerance));
    EXPECT_TRUE(Matches("nadir", want.nadir, got.nadirPercent, percentTolerance));
    EXPECT_TRUE(Matches("nadir minute", want.nadirMinute, got.nadirMinute, nadirMinuteTolerance));
    EXPECT_TRUE(Matches("recovery to 25", want.r25, got.recoveryMinute[0], timeTolerance));
    EXPECT_TRUE(Matches("recovery to 75", want.r75, got.recoveryMinute[1], timeTolerance));
    EXPECT_TRUE(Matches("recovery to 90", want.r90, got.recoveryMinute[2], timeTolerance));
    EXPECT_TRUE(Matches("recovery index", want.index, got.recoveryIndexMinutes, 2 * timeTolerance));
    EXPECT_TRUE(Matches("minutes at or below 10", want.below10, got.minutesAtOrBelowOnset,
                        2 * timeTolerance));
}

class EndpointsTest : public ProgramStateTest {
  protected:
    // The run just handed over, as the Display window takes it.
    TRun Handed() {
        const RecordingDisplay::Handed& last = display.handed.back();
        return MakeRun(last.protocol, *last.table, dataset, effect_on != 0, logscale != 0,
                       display.dosings.back());
    }
};

// ---- A single bolus on the two-compartment sets against the closed form ----

struct BolusCase {
    uint8_t set;
    double mgPerKg;
};
void PrintTo(const BolusCase& c, std::ostream* out) {
    *out << DataSetName(c.set) << ", " << c.mgPerKg << " mg/kg";
}

class ClosedFormEndpointsTest : public EndpointsTest,
                                public ::testing::WithParamInterface<BolusCase> {};

// The minute in [lo, hi] where f crosses zero, f(lo) and f(hi) of opposite signs.
long double Bisect(const std::function<long double(long double)>& f, long double lo,
                   long double hi) {
    const bool rising = f(lo) < 0;
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2;
        if ((f(mid) < 0) == rising) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return (lo + hi) / 2;
}

// Linear interpolation between rows 0.1 minute apart misses the crossing of a smooth curve by
// about h^2 |R''| / (8 |R'|); on these curves that stays below 0.0025 minute (the most,
// 0.0018, at the onset of 0.3 mg/kg, where the curve bends hardest), and the integration's
// relative error of 1e-7 moves a crossing by far less.
constexpr double kCrossingTolerance = 0.0025;

TEST_P(ClosedFormEndpointsTest, CrossingsOfTheExactCurve) {
    const BolusCase c = GetParam();
    LoadDataSet(c.set);
    const double doseMg = c.mgPerKg * kPatientWeightKg;
    RunPreset({doseMg, 0, kSingleDose});
    const TRun run = Handed();
    ASSERT_FALSE(run.effectOn);

    ClosedForm exact;
    exact.Change(0, doseMg, 0);
    const auto response = [&](long double t) { return Response(exact.At(t).deep, c.set); };
    // The deep concentration rises to one peak and falls: the nadir of the response.
    long double lo = 0, hi = 120;
    for (int i = 0; i < 300; ++i) {
        const long double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (exact.At(m1).deep < exact.At(m2).deep) {
            lo = m1;
        } else {
            hi = m2;
        }
    }
    const long double peak = (lo + hi) / 2;
    const long double nadir = response(peak);
    const auto crossing = [&](long double level, long double from, long double to) {
        return Bisect([&](long double t) { return response(t) - level; }, from, to);
    };

    Expected want;
    want.nadir = static_cast<double>(nadir);
    want.nadirMinute = static_cast<double>(peak);
    std::optional<long double> recovered10;
    if (nadir <= 10) {
        want.onset = static_cast<double>(crossing(10, 0, peak));
        recovered10 = response(120) > 10 ? crossing(10, peak, 120) : 120.0L;
        want.below10 = static_cast<double>(*recovered10 - *want.onset);
    } else {
        want.below10 = 0.0;
    }
    std::optional<double>* recovery[3] = {&want.r25, &want.r75, &want.r90};
    for (int level = 0; level < 3; ++level) {
        const double p = kRecoveryPercents[level];
        if (nadir < p && response(120) >= p) {
            *recovery[level] = static_cast<double>(crossing(p, peak, 120));
        }
    }
    if (want.r25 && want.r75) {
        want.index = *want.r75 - *want.r25;
    }
    // The nadir is at the table's row nearest the peak, at most half a row away.
    ExpectEndpoints(want, Endpoints(run), kCrossingTolerance, 0.01, 0.05 + 1e-9);
}

// From a deep block to none: every endpoint (0.6 and 0.3 mg/kg), no onset (0.2), a nadir
// above 25 % (0.15), above 75 % (0.1), above 90 % (0.05).
INSTANTIATE_TEST_SUITE_P(
    SingleBolus, ClosedFormEndpointsTest,
    ::testing::Values(BolusCase{kDefaultHull, 0.6}, BolusCase{kDefaultHull, 0.3},
                      BolusCase{kDefaultHull, 0.2}, BolusCase{kDefaultHull, 0.15},
                      BolusCase{kDefaultHull, 0.1}, BolusCase{kDefaultHull, 0.05},
                      BolusCase{kAlternateHull, 0.6}, BolusCase{kAlternateHull, 0.15}));

// ---- Curves made by hand: the rules for each endpoint ----

struct CurveCase {
    const char* name;
    Curve curve;
    Expected want;
};
void PrintTo(const CurveCase& c, std::ostream* out) {
    *out << c.name;
}

class CurveEndpointsTest : public ::testing::TestWithParam<CurveCase> {};

// The curves bend only at rows, so the crossings are exact but for the rounding of the
// concentrations.
constexpr double kExact = 1e-9;

TEST_P(CurveEndpointsTest, FollowTheirDefinitions) {
    const CurveCase& c = GetParam();
    ExpectEndpoints(c.want, Endpoints(CurveRun(c.curve)), kExact, kExact, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CurveEndpointsTest,
    ::testing::Values(
        // Down to 5 % at 9.5 and up at 75/110.5 % a minute: 90 % is not reached by 120.
        CurveCase{"recovers to 75 but not 90",
                  {{0, 100}, {9.5, 5}, {120, 80}},
                  {9.0,
                   5,
                   9.5,
                   9.5 + 20 * 110.5 / 75,
                   9.5 + 70 * 110.5 / 75,
                   {},
                   50 * 110.5 / 75,
                   0.5 + 5 * 110.5 / 75}},
        // A nadir of 50 %: no onset, no recovery to 25 % (the nadir is above it), no index.
        CurveCase{"shallow block",
                  {{0, 100}, {20, 50}, {60, 100}, {120, 100}},
                  {{}, 50, 20, {}, 40, 52, {}, 0}},
        // A second dose at 45 brings the response down to 2 %, not to the nadir of the first:
        // recovery to 25 % belongs to the first dose, to 75 and 90 % to the second, and the
        // minutes at or below 10 % add both stretches.
        CurveCase{"repeat bolus",
                  {{0, 100}, {5, 0}, {45, 60}, {60, 2}, {120, 95}},
                  {4.5, 0, 5, 5 + 25 / 1.5, 60 + 73 * 60 / 93.0, 60 + 88 * 60 / 93.0,
                   60 + 73 * 60 / 93.0 - (5 + 25 / 1.5),
                   (5 + 10 / 1.5 - 4.5) + (60 + 8 * 60 / 93.0 - (45 + 50 * 15 / 58.0))}},
        // Two dips to 0: the nadir is the first, and recovery is counted after it.
        CurveCase{"equal nadirs",
                  {{0, 100}, {5, 0}, {10, 0}, {40, 100}, {60, 0}, {120, 0}},
                  {4.5, 0, 5, 10 + 7.5, 10 + 22.5, 10 + 27, 15, (10 + 3 - 4.5) + (120 - 58)}},
        // Blocked to the end: every recovery is "-".
        CurveCase{
            "never recovers", {{0, 100}, {10, 0}, {120, 20}}, {9.0, 0, 10, {}, {}, {}, {}, 1 + 55}},
        // No block at all.
        CurveCase{"no drug", {{0, 100}, {120, 100}}, {{}, 100, 0, {}, {}, {}, {}, 0}}));

TEST(EndpointsRules, ANadirAtTheLevelHasNoRecoveryToIt) {
    // A concentration whose response is 75 % exactly, found among its neighbours.
    double c = ConcentrationFor(75, kDefaultHull);
    for (int step = 0; step < 100 && TrainOfFour(c, kDefaultHull) != 75; ++step) {
        c = std::nextafter(c, TrainOfFour(c, kDefaultHull) > 75 ? 1.0 : 0.0);
    }
    ASSERT_EQ(TrainOfFour(c, kDefaultHull), 75);
    TRun run = CurveRun({{0, 100}, {120, 100}});
    for (int r = 0; r < kTableRows; ++r) {
        // The response falls to 75 % at minute 60 and rises back to 100 % at 120.
        run.rows[r][1] = r == 600 ? c : c * (r < 600 ? r : 1200 - r) / 600 * 0.999;
    }
    EXPECT_EQ(*Endpoints(run).nadirPercent, 75);
    EXPECT_FALSE(Endpoints(run).recoveryMinute[1]);
    ASSERT_TRUE(Endpoints(run).recoveryMinute[2]);

    // A hair below 75 % is a nadir under the level: the response rises through it at once.
    run.rows[600][1] = std::nextafter(c, 1.0);
    ASSERT_LT(TrainOfFour(run.rows[600][1], kDefaultHull), 75);
    ASSERT_TRUE(Endpoints(run).recoveryMinute[1]);
    EXPECT_NEAR(*Endpoints(run).recoveryMinute[1], 60, 0.1);
}

TEST(EndpointsRules, TheEffectSiteDrivesTheResponseWhenItIsModelled) {
    const Curve deep = {{0, 100}, {20, 50}, {60, 100}, {120, 100}};
    const Curve effect = {{0, 100}, {9.5, 5}, {120, 80}};
    const TRun run = CurveRun(effect, kMarathe, true, deep);
    EXPECT_NEAR(*Endpoints(run).onsetMinute, 9.0, kExact);
    EXPECT_NEAR(*Endpoints(run).nadirMinute, 9.5, kExact);

    TRun deepRun = run;
    deepRun.effectOn = false;  // the same table drawn without the effect site
    EXPECT_FALSE(Endpoints(deepRun).onsetMinute);
    EXPECT_NEAR(*Endpoints(deepRun).nadirPercent, 50, kExact);
    EXPECT_NEAR(*Endpoints(deepRun).nadirMinute, 20, kExact);
}

TEST(EndpointsRules, TheCustomSetHasNoResponseColumns) {
    const Curve curve = {{0, 100}, {9.5, 5}, {120, 80}};
    TRun run = CurveRun(curve);
    run.tag = kCustom;
    const RunEndpoints e = Endpoints(run);
    EXPECT_FALSE(e.onsetMinute || e.nadirPercent || e.nadirMinute || e.recoveryMinute[0] ||
                 e.recoveryMinute[1] || e.recoveryMinute[2] || e.recoveryIndexMinutes ||
                 e.minutesAtOrBelowOnset);
    const std::vector<std::string> fields = EndpointsFields({"current", run});
    ASSERT_EQ(fields.size(), 14u);
    EXPECT_EQ(fields[1], "Custom");
    EXPECT_EQ(fields[3], "42.0");
    EXPECT_EQ(fields[4], "15.000");
    EXPECT_EQ(fields[5], "0.0");
    for (std::size_t i = 6; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i], "-") << EndpointsColumns()[i];
    }
}

// On screen and in the handout a row names what its run gave; Copy and CSV, which scripts
// read, keep the plot's protocol line.
TEST(EndpointsRules, TheProtocolFieldNamesTheRunOnScreenOnly) {
    TRun run = CurveRun({{0, 100}, {120, 100}});
    run.protocol = kConstantConcentration;
    run.dosing.targetMgPerL = 2.5;
    EXPECT_EQ(EndpointsFields({"A", run}, ProtocolField::RunName)[2], "Constant 2.5 mg/l");
    EXPECT_EQ(EndpointsFields({"A", run})[2], "Constant Concentration Model.");
    EXPECT_NE(EndpointsText({{"A", run}}).find("\tConstant Concentration Model.\t"),
              std::string::npos);
    EXPECT_NE(EndpointsCsv({{"A", run}}).find(",Constant Concentration Model.,"),
              std::string::npos);
}

TEST(EndpointsRules, ThePeakIsTheFirstRowOfTheHighestPlasma) {
    TRun run = CurveRun({{0, 100}, {120, 100}});
    for (int r = 0; r < kTableRows; ++r) {
        run.rows[r][0] = r < 100 ? r * 0.05 : (r < 300 ? 5.0 : 1.0);
    }
    EXPECT_EQ(*Endpoints(run).peakPlasmaMgPerL, 5.0);
    EXPECT_EQ(*Endpoints(run).peakMinute, 10.0);
}

// ---- The figures quoted for the lessons ----

TEST_F(EndpointsTest, TheQuotedRecoveriesAndTotalDoses) {
    struct Case {
        uint8_t set;
        std::function<void()> run;
        const char* total;
        const char* recoveries[3];
    };
    const Case cases[] = {
        {kDefaultHull, [] { RunPreset(kSingleDosePreset); }, "42.0", {"43.9", "58.8", "69.7"}},
        {kMarathe, [] { RunPreset(kSingleDosePreset); }, "42.0", {"44.6", "60.1", "71.7"}},
        {kDefaultHull, [] { RunTwoDoses(); }, "63.0", {"43.9", "58.8", nullptr}},
        {kMarathe, [] { RunTwoDoses(); }, "63.0", {"44.6", nullptr, nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DataSetName(c.set));
        LoadDataSet(c.set);
        c.run();
        const std::vector<std::string> fields = EndpointsFields({"current", Handed()});
        EXPECT_EQ(fields[3], c.total);
        for (int level = 0; level < 3; ++level) {
            if (c.recoveries[level] != nullptr) {
                EXPECT_EQ(fields[9 + level], c.recoveries[level]);
            }
        }
    }
}

// ---- The table as text ----

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The lines of a text each ended by the line end, without it.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t at = text.find(end, start);
        EXPECT_NE(at, std::string::npos) << "a line without its end at " << start;
        if (at == std::string::npos) {
            break;
        }
        lines.push_back(text.substr(start, at - start));
        start = at + end.size();
    }
    return lines;
}

const std::vector<std::string> kHeader = {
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

// A number field of the table read back: a dot and exactly the decimals of its column, within
// half a unit of its last decimal of the value; "-" exactly where the value is missing.
::testing::AssertionResult ReadsBack(const std::string& field, std::optional<double> value,
                                     int decimals) {
    if (!value) {
        return field == "-" ? ::testing::AssertionSuccess()
                            : ::testing::AssertionFailure() << "'" << field << "' for no value";
    }
    double read = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), read);
    const std::size_t dot = field.find('.');
    if (error != std::errc() || end != field.data() + field.size() || dot == std::string::npos ||
        field.size() - dot - 1 != static_cast<std::size_t>(decimals)) {
        return ::testing::AssertionFailure()
               << "'" << field << "' is no number with " << decimals << " decimals";
    }
    if (std::fabs(read - *value) > 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9)) {
        return ::testing::AssertionFailure() << "'" << field << "' for " << Shown(value);
    }
    return ::testing::AssertionSuccess();
}

class EndpointsTableTest : public EndpointsTest {
  protected:
    void SetUp() override {
        EndpointsTest::SetUp();
        RunPreset(kSingleDosePreset);
        runs.push_back(Handed());
        LoadDataSet(kMarathe);
        RunTwoDoses();
        runs.push_back(Handed());
        LoadDataSet(kDefaultHull);
        RunMultipleDoses();
        runs.push_back(Handed());
        TRun custom = runs[0];
        custom.tag = kCustom;
        runs.push_back(custom);
    }
    std::vector<LabelledRun> Labelled() const {
        return {{"current", runs[0]}, {"A", runs[1]}, {"B", runs[2]}, {"C", runs[3]}};
    }
    std::vector<TRun> runs;
};

TEST_F(EndpointsTableTest, TheCopyTextReadsBack) {
    const std::string text = EndpointsText(Labelled());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<std::string> lines = Lines(text, "\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(Split(lines[0], '\t'), kHeader);

    const char* labels[] = {"current", "A", "B", "C"};
    const char* sets[] = {"Default ( Hull )", "Marathe", "Default ( Hull )", "Custom"};
    const char* protocols[] = {"Single dose, 0.6mg/kg.", "Dose 0.6mg/kg, increment 0.3mg/kg.",
                               "Dose 0.6mg/kg, increments 0.15mg/kg.", "Single dose, 0.6mg/kg."};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(labels[i]);
        const std::vector<std::string> f = Split(lines[i + 1], '\t');
        ASSERT_EQ(f.size(), kHeader.size());
        EXPECT_EQ(f[0], labels[i]);
        EXPECT_EQ(f[1], sets[i]);
        EXPECT_EQ(f[2], protocols[i]);
        const RunEndpoints e = Endpoints(runs[i]);
        EXPECT_TRUE(ReadsBack(f[3], e.totalDoseMg, 1));
        EXPECT_TRUE(ReadsBack(f[4], e.peakPlasmaMgPerL, 3));
        EXPECT_TRUE(ReadsBack(f[5], e.peakMinute, 1));
        EXPECT_TRUE(ReadsBack(f[6], e.onsetMinute, 1));
        EXPECT_TRUE(ReadsBack(f[7], e.nadirPercent, 1));
        EXPECT_TRUE(ReadsBack(f[8], e.nadirMinute, 1));
        for (int level = 0; level < 3; ++level) {
            EXPECT_TRUE(ReadsBack(f[9 + level], e.recoveryMinute[level], 1));
        }
        EXPECT_TRUE(ReadsBack(f[12], e.recoveryIndexMinutes, 1));
        EXPECT_TRUE(ReadsBack(f[13], e.minutesAtOrBelowOnset, 1));
    }
    // Multiple doses keep the block to the end: no recovery at all; the Custom set: no response.
    const std::vector<std::string> multiple = Split(lines[3], '\t');
    EXPECT_EQ(multiple[9], "-");
    EXPECT_EQ(multiple[12], "-");
    EXPECT_EQ(Split(lines[4], '\t')[6], "-");
}

// A reader of CSV as a spreadsheet reads it: fields in quotes may hold commas and doubled
// quotes.
std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

TEST_F(EndpointsTableTest, TheCsvHoldsTheSameFieldsQuotedWhereTheyHoldAComma) {
    std::vector<LabelledRun> labelled = Labelled();
    labelled[2].label = "B, \"third\"";
    const std::string csv = EndpointsCsv(labelled);
    const std::vector<std::string> lines = Lines(csv, "\r\n");
    const std::vector<std::string> text = Lines(EndpointsText(labelled), "\n");
    ASSERT_EQ(lines.size(), text.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find('\n'), std::string::npos);
        EXPECT_EQ(CsvFields(lines[i]), Split(text[i], '\t')) << lines[i];
    }
    // Only the fields with a comma are in quotes.
    EXPECT_TRUE(lines[1].starts_with("current,Default ( Hull ),\"Single dose, 0.6mg/kg.\",42.0,"))
        << lines[1];
    EXPECT_TRUE(lines[2].starts_with("A,Marathe,\"Dose 0.6mg/kg, increment 0.3mg/kg.\",63.0,"))
        << lines[2];
    EXPECT_TRUE(lines[3].starts_with("\"B, \"\"third\"\"\",Default ( Hull ),")) << lines[3];
    EXPECT_EQ(lines[0].find('"'), std::string::npos);
}

TEST_F(EndpointsTableTest, TheLinesUnderTheTableSayWhatDrivesEachResponse) {
    const std::vector<std::string> notes = EndpointsNotes(Labelled());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("different doses"), std::string::npos);
    EXPECT_EQ(notes[1],
              "The response is taken from the deep-compartment concentration for current and B, "
              "and from the effect-site concentration for A; C has no train-of-four model "
              "(Custom set). On the Hull sets it is the deep compartment, which is why onset and "
              "nadir come so early there.");
    // Without a Hull run the reason for the early onset is left out.
    const std::vector<std::string> marathe = EndpointsNotes({{"current", runs[1]}});
    ASSERT_EQ(marathe.size(), 2u);
    EXPECT_EQ(marathe[1], "The response is taken from the effect-site concentration for current.");
    // With no run there is no second line.
    EXPECT_EQ(EndpointsNotes({}).size(), 1u);
}

}  // namespace
