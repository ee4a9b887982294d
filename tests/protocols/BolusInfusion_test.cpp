#include "protocols/BolusInfusion.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/ClosedForm.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

namespace {

class BolusInfusionTest : public ProgramStateTest {
  protected:
    const TResultTable& Table() { return *display.handed.at(0).table; }
};

TEST_F(BolusInfusionTest, SingleDoseWithTheDefaultSet) {
    RunPreset(kSingleDosePreset);
    ASSERT_EQ((std::vector<std::string>{"Init", "graph", "Show"}), display.calls);
    EXPECT_EQ(1, display.handed[0].protocol);
    const TResultSeries& s = *ResultSeries;
    EXPECT_EQ(120, s.last_index);
    EXPECT_EQ(42.0 / 2.8, s.plasma[0]);  // 15.000000000000002
    // 42 mg at minute 0 and no infusion; the closed form gives about 2.18 mg/l at minute 10,
    // 0.357 at 60 and 0.0483 at 120 in the plasma, 1.14 at minute 1 and 2.84 at 10 deep.
    EXPECT_TRUE(
        FollowsClosedForm(Table(), ClosedForm().Change(0, 42, 0), ChangeRow::kShowsTheChange));
    for (int m = 0; m <= 120; ++m) {
        EXPECT_EQ(Table()[10 * m][kC1], s.plasma[m]);
        EXPECT_EQ(Table()[10 * m][kC2], s.deep[m]);
        EXPECT_EQ(0, s.effect[m]);
    }
    for (const auto& row : Table()) {
        EXPECT_EQ(0, row[kC3]);
    }
}

TEST_F(BolusInfusionTest, PresetHoldsAPlateauAndResetsTheDosing) {
    RunPreset(kInfusionPresets[1]);
    EXPECT_EQ(5, display.handed.at(0).protocol);
    const TResultSeries& s = *ResultSeries;
    EXPECT_EQ(21 / 2.8, s.plasma[0]);
    // 0.3 mg/kg and 0.6 mg/kg per hour for 70 kg; the closed form stays at about 1.87 mg/l
    // from minute 30 to 120.
    EXPECT_TRUE(
        FollowsClosedForm(Table(), ClosedForm().Change(0, 21, 42), ChangeRow::kShowsTheChange));
    for (int m = 0; m <= 120; ++m) {
        EXPECT_EQ(Table()[10 * m][kC1], s.plasma[m]) << "minute " << m;
    }
    EXPECT_EQ(42, dose);
    EXPECT_EQ(0, inf_rate);
}

TEST_F(BolusInfusionTest, EffectSiteIsIntegratedWhenModelled) {
    LoadDataSet(kMarathe);
    RunPreset(kSingleDosePreset);
    const TResultSeries& s = *ResultSeries;
    EXPECT_EQ(0, s.effect[0]);
    EXPECT_GT(s.effect[5], 0);
    EXPECT_EQ(Table()[50][kC3], s.effect[5]);
}

TEST_F(BolusInfusionTest, SecondRunReplacesTheSeries) {
    RunPreset(kSingleDosePreset);
    RunPreset(kInfusionPresets[0]);
    EXPECT_EQ(14 / 2.8, ResultSeries->plasma[0]);
}

}  // namespace
