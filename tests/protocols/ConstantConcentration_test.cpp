#include "protocols/ConstantConcentration.h"
#include "protocols/RunRequest.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ResultSet.h"
#include "protocols/WaitOrder.h"
#include "support/TestSupport.h"

namespace {

class ConstantConcentrationTest : public ProgramStateTest {
  protected:
    void Target(std::optional<std::string> answer) {
        script.ExpectInput("Constant Concentration", "Enter target concentration [ 1..5 ] :", "1.5",
                           std::move(answer));
    }
    const TResultTable& Table(std::size_t run = 0) { return *display.handed.at(run).table; }

    // Every entry and every rate is a number, the plasma stays at the target at each whole
    // minute, and the series is the table's every tenth row.
    void ExpectHeldAt(double target, double tolerance) {
        ASSERT_NE(nullptr, ResultSeries);
        ASSERT_NE(nullptr, RateSeries);
        const TResultSeries& s = *ResultSeries;
        EXPECT_EQ(120, s.last_index);
        for (int m = 0; m <= 120; ++m) {
            EXPECT_TRUE(std::isfinite((*RateSeries)[m])) << m;
            EXPECT_TRUE(std::isfinite(s.deep[m])) << m;
            EXPECT_NEAR(target, s.plasma[m], tolerance) << m;
            EXPECT_EQ(Table()[10 * m][kC1], s.plasma[m]) << m;
            EXPECT_EQ(Table()[10 * m][kC2], s.deep[m]) << m;
            EXPECT_EQ(Table()[10 * m][kC3], s.effect[m]) << m;
        }
        for (const auto& row : Table()) {
            EXPECT_TRUE(std::isfinite(row[kC1]));
        }
    }
};

TEST_F(ConstantConcentrationTest, DefaultTargetIsHeldByAFallingRate) {
    inf_rate = 30;
    dose = 21;
    Target(std::nullopt);
    EnterTarget();

    ASSERT_EQ((std::vector<std::string>{"Init", "graph", "Show"}), display.calls);
    EXPECT_EQ(kConstantConcentration, display.handed[0].protocol);
    ExpectHeldAt(1.5, 1e-9);
    const TResultSeries& s = *ResultSeries;
    const TRateSeries& rate = *RateSeries;
    EXPECT_EQ(1.5, s.plasma[0]);
    EXPECT_NEAR(76.8, rate[0], 0.05);
    EXPECT_NEAR(1.10, rate[0] / 70, 0.005);
    EXPECT_NEAR(73.0, rate[1], 0.05);
    EXPECT_NEAR(50.7, rate[10], 0.05);
    EXPECT_NEAR(33.8, rate[60], 0.05);
    EXPECT_NEAR(33.7, rate[119], 0.05);
    EXPECT_NEAR(33.7, rate[120], 0.05);
    EXPECT_NEAR(0.481, rate[120] / 70, 0.0005);
    EXPECT_NEAR(rate[119], rate[120], 1e-6);
    // Entry 120: the rate of minute 119 corrected by what minute 120 missed the target by.
    EXPECT_EQ(static_cast<double>((1.5L - s.plasma[120]) * v1 * 60 / 1000 + rate[119]), rate[120]);
    EXPECT_EQ(0, s.deep[0]);
    EXPECT_NEAR(0.133, s.deep[1], 0.0005);
    EXPECT_NEAR(0.907, s.deep[10], 0.0005);
    EXPECT_NEAR(1.49, s.deep[60], 0.005);
    EXPECT_NEAR(1.50, s.deep[120], 0.005);
    // Between whole minutes the plasma dips a little below the target.
    EXPECT_NEAR(1.5 - 0.003, Table()[5][kC1], 0.001);
    EXPECT_LT(Table()[5][kC1], 1.5);
    EXPECT_EQ(42, dose);
    EXPECT_EQ(0, inf_rate);
}

TEST_F(ConstantConcentrationTest, TargetsOutsideOneToFiveOrNotNumbersAreAskedAgain) {
    for (const char* refused : {"0.99", "5.01", "", "1,5", "two", "nan", "inf", "-1", "1e999"}) {
        Target(refused);
    }
    Target("1");
    EnterTarget();
    ExpectHeldAt(1, 1e-9);

    display.handed.clear();
    Target("5");
    EnterTarget();
    ExpectHeldAt(5, 1e-8);
}

TEST_F(ConstantConcentrationTest, WaitFormAppearsAfterTheAnswer) {
    WaitOrder order(script, display);

    Target("abc");
    Target(" 2.5");
    EnterTarget();
    EXPECT_EQ(std::vector<std::size_t>{2}, order.dialogsBefore);
    EXPECT_EQ(std::vector<std::size_t>{0}, order.handedBefore);
    EXPECT_EQ(2.5, ResultSeries->plasma[0]);
}

TEST_F(ConstantConcentrationTest, EffectSiteFollowsThePlasmaWithMarathe) {
    LoadDataSet(kMarathe);
    RunConstantConcentration(2);
    ExpectHeldAt(2, 1e-9);
    const TResultSeries& s = *ResultSeries;
    EXPECT_EQ(0, s.effect[0]);
    for (int m = 1; m <= 120; ++m) {
        EXPECT_GT(s.effect[m], s.effect[m - 1]) << m;
    }
    EXPECT_LT(s.effect[120], 2);
    EXPECT_GT(s.effect[120], 1.5);
}

TEST_F(ConstantConcentrationTest, PlasmaThatDoesNotFallNeedsNoInfusion) {
    // Without elimination or distribution the plasma stays where it starts: the trial rates
    // of minute 0 are both 0, and every later minute starts from a rate of exactly 0.
    k10 = 0;
    k12 = 0;
    RunConstantConcentration(1.5);
    ASSERT_EQ(1u, display.handed.size());
    ExpectHeldAt(1.5, 1e-12);
    for (int m = 0; m <= 120; ++m) {
        EXPECT_NEAR(0, (*RateSeries)[m], 1e-9) << m;
    }
    EXPECT_EQ(42, dose);
    EXPECT_EQ(0, inf_rate);
}

TEST_F(ConstantConcentrationTest, ATrialRateTooSmallToMoveThePlasmaIsReplaced) {
    // The plasma falls by a few units in the last place in the first minute, so the trial
    // rates change nothing the arithmetic can see.
    k12 = 0;
    k10 = 1e-15;
    RunConstantConcentration(1.5);
    ASSERT_EQ(1u, display.handed.size());
    ExpectHeldAt(1.5, 1e-12);
}

TEST_F(ConstantConcentrationTest, ATrialLineDrawnFarFromItsRateIsDrawnAgainThroughZero) {
    // An elimination of some 40 per minute is far too fast for the 0.1-minute step: without
    // infusion the plasma swings to about 1e7 mg/l within the first minute, so the trial rates
    // of minute 0 lie millions of mg/h below the rate of about 1e4 mg/h that their line gives.
    // Drawn out so far, that line misses the target by 1e-6 to 1e-5 of it; the line through 0
    // and the filling rate gives a rate that holds it. Every whole minute must be held within
    // the run's tolerance, a millionth of the target.
    for (const double fast : {39.5, 40.0, 41.0}) {
        SCOPED_TRACE(fast);
        LoadDataSet(kDefaultHull);
        display.handed.clear();
        k10 = fast;
        RunConstantConcentration(1.5);
        ASSERT_EQ(1u, display.handed.size());
        ExpectHeldAt(1.5, 1.5 * 1e-6);
    }
}

TEST_F(ConstantConcentrationTest, WhenNoRateCanBeFoundNothingIsPlotted) {
    struct Case {
        const char* what;
        double* parameter;
        double value;
    };
    const Case cases[] = {
        {"an infusion too small for the central volume", &v1, 1e307},
        {"a constant that is not a number", &k10, std::numeric_limits<double>::quiet_NaN()},
        // The 0.1-minute step cannot follow so fast an exchange: the concentrations swing
        // ever wider and no rate brings the plasma back to the target.
        {"a peripheral rate constant too fast for the step", &k21, 30},
        // Without infusion the plasma would swing to some 1e9 mg/l within the first minute:
        // even the line through 0 gives a rate that misses the target by about 1e-5 of it.
        {"an elimination so fast that no line holds the target to a millionth", &k10, 44},
        {"an elimination faster still", &k10, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadDataSet(kDefaultHull);
        RunPreset(kSingleDosePreset);
        const TResultSeries* before = ResultSeries.get();
        const TResultSeries kept = *ResultSeries;
        RateSeries = std::make_unique<TRateSeries>();
        (*RateSeries)[7] = 12.5;
        const TRateSeries* ratesBefore = RateSeries.get();
        display.handed.clear();
        display.calls.clear();

        *c.parameter = c.value;
        script.ExpectMessage(kNoRateMessage);
        RunConstantConcentration(1.5);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(display.calls.empty());
        EXPECT_EQ(before, ResultSeries.get());
        EXPECT_EQ(kept.plasma, ResultSeries->plasma);
        EXPECT_EQ(ratesBefore, RateSeries.get());
        EXPECT_EQ(12.5, (*RateSeries)[7]);
        EXPECT_EQ(42, dose);
        EXPECT_EQ(0, inf_rate);
    }
}

TEST_F(ConstantConcentrationTest, TheMessageIsNotShownOverTheWaitForm) {
    WaitOrder order(script, display);
    k21 = 30;
    Target("1.5");
    script.ExpectMessage(kNoRateMessage);
    EnterTarget();
    ASSERT_EQ(std::vector<std::size_t>{1}, order.dialogsBefore);
    ASSERT_FALSE(order.dialogsBeforeHide.empty());
    EXPECT_EQ(1u, order.dialogsBeforeHide.front());
    EXPECT_TRUE(display.calls.empty());
}

TEST_F(ConstantConcentrationTest, AnswersThatAreNeverValidEndWithTheScriptNotInALoop) {
    // The scripted platform throws once its answers run out, so a question that kept coming
    // back ends the test instead of hanging it; nothing is run or shown.
    Target("0");
    Target("six");
    EXPECT_THROW(EnterTarget(), ScriptError);
    EXPECT_TRUE(wait.events.empty());
    EXPECT_TRUE(display.calls.empty());
}

}  // namespace
