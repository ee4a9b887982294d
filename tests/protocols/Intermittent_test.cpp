#include "protocols/Intermittent.h"

#include <memory>

#include "model/DataSets.h"
#include "model/Equations.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ClosedForm.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

namespace {

class IntermittentTest : public ProgramStateTest {
  protected:
    const TResultTable& Table(std::size_t run = 0) { return *display.handed.at(run).table; }

    // The piece after a repeat dose, integrated on its own from the state of the row before
    // it with the bolus added to c1 only, must be exactly what the run assembled.
    void ExpectPieceAfterBolus(int startRow, int16_t intervals, double bolusC1) {
        const TResultTable& t = Table();
        const TStateVector before = t[startRow];
        const double c1 = static_cast<double>(static_cast<long double>(bolusC1) + before[kC1]);
        const TStateVector y0{0, c1, before[kC2], before[kC3]};
        auto piece = std::make_unique<TResultTable>();
        uint8_t err = 0;
        RungeKutta(ModelEquationCount(), 0, intervals / 10.0, y0, ModelDerivs(), intervals,
                   intervals, *piece, err);
        ASSERT_EQ(0, err);
        for (int j = 1; j <= intervals; ++j) {
            for (int e = kC1; e <= kC3; ++e) {
                ASSERT_EQ((*piece)[j][e], t[startRow + j][e])
                    << "row " << startRow + j << " element " << e;
            }
        }
    }

    void ExpectSeriesFromTable() {
        const TResultSeries& s = *ResultSeries;
        EXPECT_EQ(120, s.last_index);
        for (int m = 0; m <= 120; ++m) {
            EXPECT_EQ(Table()[10 * m][kC1], s.plasma[m]) << m;
            EXPECT_EQ(Table()[10 * m][kC2], s.deep[m]) << m;
            EXPECT_EQ(Table()[10 * m][kC3], s.effect[m]) << m;
        }
    }
};

TEST_F(IntermittentTest, TwoDosesGiveHalfTheBolusAgainAtMinuteSixty) {
    RunPreset(kSingleDosePreset);
    const TResultSeries single = *ResultSeries;
    display.handed.clear();
    display.calls.clear();

    inf_rate = 30;  // left over: the run gives no infusion
    RunTwoDoses();
    ASSERT_EQ((std::vector<std::string>{"Init", "graph", "Show"}), display.calls);
    EXPECT_EQ(kTwoDoses, display.handed[0].protocol);
    ExpectSeriesFromTable();

    const TResultSeries& s = *ResultSeries;
    EXPECT_EQ(42 / 2.8, s.plasma[0]);
    // Up to the second dose it is the single dose, to the bit.
    for (int m = 0; m <= 60; ++m) {
        EXPECT_EQ(single.plasma[m], s.plasma[m]) << m;
        EXPECT_EQ(single.deep[m], s.deep[m]) << m;
    }
    // 42 mg and 21 mg more at minute 60, which row 601 shows first; the closed form gives
    // about 0.357 mg/l at minute 60, 7.62 at 60.1, 5.88 at 61 and 0.227 at 120.
    EXPECT_TRUE(FollowsClosedForm(Table(), ClosedForm().Change(0, 42, 0).Bolus(60, 21),
                                  ChangeRow::kHoldsTheStateBefore));
    ExpectPieceAfterBolus(0, 600, 0);
    ExpectPieceAfterBolus(600, 600, 42 / 2.8 / 2);
    EXPECT_EQ(42, dose);
    EXPECT_EQ(0, inf_rate);
}

TEST_F(IntermittentTest, TwoDosesUseTheBolusTheModelHolds) {
    dose = 21;
    RunTwoDoses();
    EXPECT_EQ(21 / 2.8, ResultSeries->plasma[0]);
    ExpectPieceAfterBolus(600, 600, 21 / 2.8 / 2);
    EXPECT_TRUE(FollowsClosedForm(Table(), ClosedForm().Change(0, 21, 0).Bolus(60, 10.5),
                                  ChangeRow::kHoldsTheStateBefore));
    EXPECT_EQ(42, dose);
}

TEST_F(IntermittentTest, MultipleDosesGiveAQuarterEveryFifteenMinutes) {
    dose = 21;  // not used: this run always starts with 42 mg
    inf_rate = 30;
    RunMultipleDoses();
    ASSERT_EQ(1u, display.handed.size());
    EXPECT_EQ(kMultipleDoses, display.handed[0].protocol);
    ExpectSeriesFromTable();

    const TResultSeries& s = *ResultSeries;
    EXPECT_EQ(42 / 2.8, s.plasma[0]);
    // 42 mg and 10.5 mg more at minutes 15 to 105; the closed form gives about 1.64 mg/l at
    // minute 15, 4.34 at 16, 1.06 at 105, 3.78 at 106 and 1.04 at 120.
    ClosedForm exact;
    exact.Change(0, 42, 0);
    for (int p = 1; p <= 7; ++p) {
        exact.Bolus(15 * p, 10.5);
    }
    EXPECT_TRUE(FollowsClosedForm(Table(), exact, ChangeRow::kHoldsTheStateBefore));
    ExpectPieceAfterBolus(0, 150, 0);
    for (int p = 1; p <= 7; ++p) {
        ExpectPieceAfterBolus(150 * p, 150, 42 / 2.8 / 4);
    }
    // No dose at minute 120: the plasma is still falling there.
    EXPECT_LT(s.plasma[120], s.plasma[119]);
    EXPECT_EQ(42, dose);
    EXPECT_EQ(0, inf_rate);
}

TEST_F(IntermittentTest, RepeatBolusRaisesOnlyThePlasmaWithAnEffectSite) {
    LoadDataSet(kMarathe);
    effect_on = 1;
    RunMultipleDoses();
    const TResultTable& t = Table();
    EXPECT_GT(t[1050][kC3], 0);
    ExpectPieceAfterBolus(1050, 150, 42 / v1 / 4);
    ExpectSeriesFromTable();

    display.handed.clear();
    RunTwoDoses();
    ExpectPieceAfterBolus(600, 600, 42 / v1 / 2);
    // The effect site takes the dose up only later, through the plasma.
    EXPECT_LT(Table()[601][kC3] - Table()[600][kC3], Table()[601][kC1] - Table()[600][kC1]);
}

}  // namespace
