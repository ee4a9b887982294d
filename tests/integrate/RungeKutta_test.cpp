/*
 * Checks the two fixed-step integrators, RungeKutta and Euler, against systems with known
 * solutions, and then how an error code ends the program. A state vector and a table row share one
 * layout: time in element 0, unknowns from element 1 on. Where stray writes matter, the table
 * starts filled with a marker value. The model tests first load a parameter set into the global
 * model state, since the derivative routines take no constants as arguments, and then compare two
 * ways through RungeKutta.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "integrate/Integrate.h"
#include "model/DataSets.h"
#include "model/Equations.h"
#include "model/IniFile.h"
#include "model/ModelState.h"
#include "support/TestSupport.h"

namespace {

// Two tables the same to the bit, every element, NaN and -0 included.
bool SameBits(const TResultTable& a, const TResultTable& b) {
    for (std::size_t r = 0; r < a.size(); ++r) {
        for (std::size_t e = 0; e < a[r].size(); ++e) {
            // With == two equal NaNs would differ and 0.0 would match -0.0, so the 64-bit patterns
            // are compared.
            if (std::bit_cast<std::uint64_t>(a[r][e]) != std::bit_cast<std::uint64_t>(b[r][e])) {
                return false;
            }
        }
    }
    return true;
}

// y1' = -y1, y2' = y2: the solutions from 1 are e^-t and e^t.
void Exponentials(double, TStateVector& dydt, const TStateVector& y, int16_t) {
    dydt[1] = -y[1];
    dydt[2] = y[2];
}

// y1' = 1: y1 counts the steps taken, so each row tells which step it holds.
void Counter(double, TStateVector& dydt, const TStateVector&, int16_t) {
    // y1 really grows by the step size, so it equals the step number only when tEnd - tStart
    // equals Intervals, as the row tests arrange.
    dydt[1] = 1;
}

// Exact in binary, so EXPECT_EQ can test for it, and negative, which no forward run of Counter or
// Exponentials from these starting values reaches.
constexpr double kUntouched = -7.25;

TResultTable FilledTable() {
    TResultTable table;
    for (auto& row : table) {
        row.fill(kUntouched);
    }
    return table;
}

using Integrator = void (*)(int16_t, double, double, TStateVector, TDerivFunc, int16_t, int16_t,
                            TResultTable&, uint8_t&);

// rungeKutta and euler are the codes expected from each integrator for the same arguments. They
// differ only in the last case, where 1300 intervals for 100 results give 0 from RungeKutta but 1
// from Euler.
struct ErrorCase {
    const char* name;
    int16_t N;
    double tStart, tEnd;
    int16_t Results, Intervals;
    uint8_t rungeKutta, euler;
};
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

// The last failing check decides; neither integrator touches the table on a failed check.
const ErrorCase kErrorCases[] = {
    {"ResultsZero", 1, 0, 1, 0, 10, 1, 1},
    {"ResultsNegative", 1, 0, 1, -3, 10, 1, 1},
    {"FewerIntervalsThanResults", 1, 0, 1, 5, 4, 2, 2},
    {"NoEquations", 0, 0, 1, 5, 10, 3, 3},
    {"ElevenEquations", 11, 0, 1, 5, 10, 3, 3},
    {"FourEquations", 4, 0, 1, 5, 10, 3, 3},
    {"NoRange", 1, 2, 2, 5, 10, 4, 4},
    {"ResultsZeroAndNoRange", 1, 2, 2, 0, 10, 4, 4},
    {"ResultsZeroAndNoEquations", 0, 0, 1, 0, 10, 3, 3},
    {"ResultsBeyondTable", 1, 0, 1, 1201, 2000, 1, 1},
    {"EulerIntervalsBeyondTable", 1, 0, 1, 100, 1300, 0, 1},
};

class IntegratorErrors : public ::testing::TestWithParam<ErrorCase> {};

// ResultsZeroAndNoRange breaks the rules behind codes 1 and 4 at once and must give 4;
// ResultsZeroAndNoEquations must give 3, not 1.
TEST_P(IntegratorErrors, LastFailingCheckDecidesAndTableIsUntouched) {
    const ErrorCase& c = GetParam();
    const struct {
        Integrator integrate;
        uint8_t expected;
    } methods[] = {{RungeKutta, c.rungeKutta}, {Euler, c.euler}};
    for (const auto& method : methods) {
        auto table = std::make_unique<TResultTable>(FilledTable());
        // 99 is none of the expected codes, so a call that leaves err unset fails the comparison.
        uint8_t err = 99;
        method.integrate(c.N, c.tStart, c.tEnd, {0, 1, 1, 1}, Counter, c.Results, c.Intervals,
                         *table, err);
        EXPECT_EQ(method.expected, err);
        // A call that returns 0 has filled the table, so the marker is looked for only after a
        // refusal.
        if (err != 0 && err != 5) {
            EXPECT_EQ(kUntouched, (*table)[0][1]);
            EXPECT_EQ(kUntouched, (*table)[1][1]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, IntegratorErrors, ::testing::ValuesIn(kErrorCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// An empty stepOfRow means that Results divides Intervals, and the test works the steps out
// itself. Otherwise row j expects j * Intervals / Results rounded up: 3 results of 7 intervals
// give 2.33, 4.67 and 7, so steps 3, 5 and 7.
struct RowCase {
    int16_t Results, Intervals;
    std::vector<int> stepOfRow;  // row j holds the state after this step
};
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.Results << " results of " << c.Intervals << " intervals";
}

class RungeKuttaRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(RungeKuttaRows, RowHoldsStateAfterCeilingStep) {
    const RowCase& c = GetParam();
    auto table = std::make_unique<TResultTable>(FilledTable());
    uint8_t err = 99;
    // Ending at t = Intervals makes the step exactly 1, so y1 after step n is n.
    RungeKutta(1, 0, c.Intervals, {0, 0, 0, 0}, Counter, c.Results, c.Intervals, *table, err);
    ASSERT_EQ(0, err);
    for (int j = 0; j <= c.Results; ++j) {
        const int step = c.stepOfRow.empty() ? j * (c.Intervals / c.Results) : c.stepOfRow[j];
        EXPECT_DOUBLE_EQ(step, (*table)[j][1]) << "row " << j;
    }
    // When the results reach kMaxResults, there is no further row in which to look for a write
    // past the end.
    if (c.Results < kMaxResults) {
        EXPECT_EQ(kUntouched, (*table)[c.Results + 1][1]);
    }
    EXPECT_EQ(kUntouched, (*table)[0][2]) << "elements above N are not written";
}

INSTANTIATE_TEST_SUITE_P(Spacing, RungeKuttaRows,
                         ::testing::Values(RowCase{1200, 1200, {}}, RowCase{100, 1000, {}},
                                           RowCase{2, 3, {0, 2, 3}}, RowCase{3, 7, {0, 3, 5, 7}}),
                         [](const auto& paramInfo) {
                             return "Results" + std::to_string(paramInfo.param.Results) +
                                    "Intervals" + std::to_string(paramInfo.param.Intervals);
                         });

TEST(RungeKutta, TimeIsAdvancedByRepeatedAdditionOfTheStep) {
    auto table = std::make_unique<TResultTable>();
    uint8_t err = 99;
    RungeKutta(1, 0, 120, {0, 0, 0, 0}, Counter, 1200, 1200, *table, err);
    ASSERT_EQ(0, err);
    double t = 0;
    // The step is 120 / 1200 = 0.1, which binary cannot hold exactly, so ten additions end just
    // below 1. The product 10 * 0.1 rounds to exactly 1, and the EXPECT_NE below tells the two
    // apart.
    for (int i = 0; i < 10; ++i) {
        t += 0.1;
    }
    EXPECT_EQ(t, (*table)[10][0]);
    EXPECT_NE(1.0, (*table)[10][0]);
    EXPECT_EQ(0.0, (*table)[0][0]);
}

TEST(RungeKutta, Row0IsTheInitialStateWithItsOwnTimeStamp) {
    auto table = std::make_unique<TResultTable>();
    uint8_t err = 99;
    // The range 0 to 1 sets only the step; the time stamps start from element 0 of the state, so
    // they run from 5 to 6.
    RungeKutta(2, 0, 1, {5, 1, 1, 0}, Exponentials, 100, 1000, *table, err);
    ASSERT_EQ(0, err);
    EXPECT_EQ(5.0, (*table)[0][0]);
    EXPECT_EQ(1.0, (*table)[0][1]);
    EXPECT_NEAR(6.0, (*table)[100][0], 1e-12);
}

TEST(RungeKutta, FourthOrderAccuracyOnExponentials) {
    auto table = std::make_unique<TResultTable>();
    uint8_t err = 99;
    // With a step of 0.001 a fourth-order method is off by about 0.001^4 / 120, or 8e-15, at t =
    // 1. The tolerance of 1e-13 leaves room for rounding, but not for a lower order.
    RungeKutta(2, 0, 1, {0, 1, 1, 0}, Exponentials, 100, 1000, *table, err);
    ASSERT_EQ(0, err);
    EXPECT_NEAR_REL(std::exp(-1.0), (*table)[100][1], 1e-13);
    EXPECT_NEAR_REL(std::exp(1.0), (*table)[100][2], 1e-13);
    EXPECT_NEAR_REL(std::exp(-0.5), (*table)[50][1], 1e-13);
}

TEST(RungeKutta, IntegratesBackwardsWithANegativeStep) {
    auto table = std::make_unique<TResultTable>();
    uint8_t err = 99;
    // The step is -0.01, and both solutions return to 1 at t = 0. The method's own error is now
    // about 0.01^4 / 120, or 8.3e-11, just inside the 1e-10 allowed.
    RungeKutta(2, 1, 0, {1, std::exp(-1.0), std::exp(1.0), 0}, Exponentials, 10, 100, *table, err);
    ASSERT_EQ(0, err);
    EXPECT_NEAR_REL(1.0, (*table)[10][1], 1e-10);
    EXPECT_NEAR_REL(1.0, (*table)[10][2], 1e-10);
    EXPECT_NEAR(0.0, (*table)[10][0], 1e-12);
}

// The model's routines run inline; through any other pointer RungeKutta calls the routine.
// These forward to them, so that the same equations take the other way.
void TwoThroughPointer(double x, TStateVector& dydt, const TStateVector& y, int16_t step) {
    TwoCompartmentDerivs(x, dydt, y, step);
}
void EffectThroughPointer(double x, TStateVector& dydt, const TStateVector& y, int16_t step) {
    EffectCompartmentDerivs(x, dydt, y, step);
}

// A parameter set: a built-in one, or a Custom file of constants drawn from a seed, with an
// effect site.
struct ModelCase {
    const char* name;
    uint8_t set;
    unsigned seed;
};
void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.name;
}

class InlineModel : public ProgramStateTest, public ::testing::WithParamInterface<ModelCase> {
  protected:
    void LoadSet(const ModelCase& c) {
        if (c.set != kCustom) {
            LoadDataSet(c.set);
            return;
        }
        std::mt19937 random(c.seed);
        std::uniform_real_distribution<double> volume(0.5, 20), rate(0.001, 0.6);
        std::string lines = "[constants]\r\n";
        const auto add = [&](const char* key, double value) {
            char text[64];
            std::snprintf(text, sizeof text, "%s = %.15f\r\n", key, value);
            lines += text;
        };
        add("v1", volume(random));
        add("v2", volume(random));
        // Puts v3 between 0.0005 and 0.02: small, but above 0 as the effect site needs. k1e and
        // ke0 are at least 0.001, so effect_on must come out as 1.
        add("v3", volume(random) / 1000);
        for (const char* key : {"k10", "k12", "k21", "k20", "k1e", "ke0"}) {
            add(key, rate(random));
        }
        script.ExpectOpenDialog({kIniFilter, "Open INI file", kIniDefaultName},
                                {true, WriteFile("custom.ini", lines)});
        LoadDataSet(kCustom);
        ASSERT_EQ(1, effect_on);
    }
};

// Both ways give the same table to the byte, rows left alone included, for every shape of
// call the program makes (and a few it does not), with and without an infusion.
TEST_P(InlineModel, SameBytesAsThroughThePointer) {
    LoadSet(GetParam());
    struct Routine {
        int16_t N;
        TDerivFunc model, forward;
    };
    std::vector<Routine> routines{{2, TwoCompartmentDerivs, TwoThroughPointer}};
    if (effect_on == 1) {
        routines.push_back({3, EffectCompartmentDerivs, EffectThroughPointer});
    }
    // The calls include time stamps that differ from tStart, a stride of 10 (100 of 1000), an
    // uneven one (3 of 7), an all-zero state and a backward run.
    const struct {
        double tStart, tEnd;
        int16_t Results, Intervals;
        TStateVector y0;
    } calls[] = {
        {0, 120, 1200, 1200, {0, 15, 0, 0}},  {0, 60, 600, 600, {60, 4, 3, 2}},
        {0, 15, 150, 150, {0, 1, 0.5, 0.25}}, {0, 1, 10, 10, {37, 0.7, 1.9, 0.3}},
        {0, 120, 1200, 1200, {0, 0, 0, 0}},   {0, 1, 100, 1000, {0, 15, 0, 0}},
        {0, 7, 3, 7, {0, 2, 1, 0.5}},         {120, 0, 1200, 1200, {120, 0.2, 1.5, 0.4}},
    };
    for (const double rate : {0.0, 21.0, 137.25}) {
        // The derivative routines have no argument for the infusion, so it reaches them through
        // this global; both runs of a pair see the same rate.
        inf_rate = rate;
        for (const Routine& routine : routines) {
            for (const auto& call : calls) {
                auto inlined = std::make_unique<TResultTable>(FilledTable());
                auto called = std::make_unique<TResultTable>(FilledTable());
                uint8_t inlinedErr = 99, calledErr = 99;
                RungeKutta(routine.N, call.tStart, call.tEnd, call.y0, routine.model, call.Results,
                           call.Intervals, *inlined, inlinedErr);
                RungeKutta(routine.N, call.tStart, call.tEnd, call.y0, routine.forward,
                           call.Results, call.Intervals, *called, calledErr);
                ASSERT_EQ(0, inlinedErr);
                ASSERT_EQ(0, calledErr);
                EXPECT_TRUE(SameBits(*inlined, *called))
                    << routine.N << " equations, " << call.tStart << " to " << call.tEnd << " in "
                    << call.Intervals << " steps, inf_rate " << rate;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, InlineModel,
                         ::testing::Values(ModelCase{"DefaultHull", kDefaultHull, 0},
                                           ModelCase{"AlternateHull", kAlternateHull, 0},
                                           ModelCase{"Marathe", kMarathe, 0},
                                           ModelCase{"CustomSeed1", kCustom, 1},
                                           ModelCase{"CustomSeed2", kCustom, 2},
                                           ModelCase{"CustomSeed3", kCustom, 3}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Euler, StrideOneKeepsEveryStep) {
    auto table = std::make_unique<TResultTable>(FilledTable());
    uint8_t err = 99;
    Euler(1, 0, 50, {0, 0, 0, 0}, Counter, 50, 50, *table, err);
    ASSERT_EQ(0, err);
    for (int j = 0; j <= 50; ++j) {
        EXPECT_DOUBLE_EQ(j, (*table)[j][1]);
    }
    EXPECT_EQ(kUntouched, (*table)[51][1]);
}

// One Euler step multiplies y1 by 1 - h and y2 by 1 + h, so 1000 steps of 0.001 give 0.999^1000,
// about 0.36770, and 1.001^1000, about 2.71692.
TEST(Euler, MatchesThePowersOfOneMinusAndPlusTheStep) {
    auto table = std::make_unique<TResultTable>();
    uint8_t err = 99;
    Euler(2, 0, 1, {0, 1, 1, 0}, Exponentials, 100, 1000, *table, err);
    ASSERT_EQ(0, err);
    EXPECT_EQ(1.0, (*table)[0][1]);
    // Each step rounds on its own, so the product agrees with one power to about 1e-13.
    EXPECT_NEAR_REL(std::pow(1 - 1e-3, 1000), (*table)[100][1], 3e-13);
    EXPECT_NEAR_REL(std::pow(1 + 1e-3, 1000), (*table)[100][2], 3e-13);
    // Euler stays below both true values, 0.36788 and 2.71828, because 1 + x is less than e^x for
    // every x but 0.
    EXPECT_LT((*table)[100][1], std::exp(-1.0));
    EXPECT_LT((*table)[100][2], std::exp(1.0));
}

// 1000 / 300 is cut to a stride of 3, so row 1 holds step 3 and row 300 holds step 900; the last
// 100 steps are not in the table. Code 1 comes with a filled table here, so it does not prove that
// nothing was written.
TEST(Euler, TruncatedStrideFillsTheTableAndReportsCode1) {
    auto table = std::make_unique<TResultTable>(FilledTable());
    uint8_t err = 99;
    Euler(1, 0, 1000, {0, 0, 0, 0}, Counter, 300, 1000, *table, err);
    EXPECT_EQ(1, err);
    EXPECT_DOUBLE_EQ(900, (*table)[300][1]);
    EXPECT_DOUBLE_EQ(3, (*table)[1][1]);
}

TEST(Euler, IntegratesBackwards) {
    auto table = std::make_unique<TResultTable>();
    uint8_t err = 99;
    Euler(1, 10, 0, {0, 0, 0, 0}, Counter, 10, 10, *table, err);
    ASSERT_EQ(0, err);
    EXPECT_DOUBLE_EQ(-10, (*table)[10][1]);
}

TEST(Euler, PassesStepSizeAndStepNumberToTheDerivatives) {
    // A lambda converts to a plain function pointer only if it captures nothing, so the record is
    // static; it is cleared because it outlives one run of the test.
    static std::vector<std::pair<double, int>> calls;
    calls.clear();
    auto table = std::make_unique<TResultTable>();
    uint8_t err = 99;
    Euler(
        1, 0, 1, {0, 0, 0, 0},
        [](double x, TStateVector& dydt, const TStateVector&, int16_t step) {
            calls.emplace_back(x, step);
            dydt[1] = 0;
        },
        4, 4, *table, err);
    ASSERT_EQ(4u, calls.size());
    // The first argument is the step size 1 / 4, not the time, which would change from call to
    // call. Steps count from 1.
    EXPECT_EQ(std::make_pair(0.25, 1), calls.front());
    EXPECT_EQ(std::make_pair(0.25, 4), calls.back());
}

class ReportErrorTest : public ProgramStateTest {};

TEST_F(ReportErrorTest, SilentForSuccessAndHeapCode) {
    ReportIntegrationError(0);
    ReportIntegrationError(5);
}

TEST_F(ReportErrorTest, ShowsTheTextThenEndsWithCode1) {
    const std::pair<uint8_t, const char*> cases[] = {
        {1, "( Results < 0 ) or ( Intervals MOD Resullts <> 0)."},
        {2, "Inadequate number of intervals."},
        {3, "Number of Equations < 0."},
        {4, "No range specified."},
        {6, "Error not determined."},
        {255, "Error not determined."},
    };
    for (const auto& [code, text] : cases) {
        script.ExpectMessage(text);
        script.ExpectTerminate(1);
        // The scripted end arrives as a ProgramExit exception, which lets one test go through all
        // the codes. Reaching ADD_FAILURE means that the call returned.
        try {
            ReportIntegrationError(code);
            ADD_FAILURE() << "code " << int(code) << " did not end the program";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(1, exit.code);
        }
    }
}

}  // namespace
