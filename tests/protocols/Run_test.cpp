// What every run hands over of its dosing, and the run as a value made from its table.
#include "protocols/Run.h"

#include <functional>
#include <string>
#include <vector>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Intermittent.h"
#include "support/TestSupport.h"

namespace {

class RunDosingTest : public ProgramStateTest {};

TEST_F(RunDosingTest, EveryProtocolHandsOverWhatItGave) {
    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<DoseChange> changes;
        // The boluses plus each rate times the hours it is in force, up to minute 120. For the
        // custom schedule that is 21 + 42 * 0.5 + 7 + 70 * 0.5 = 84 mg.
        double totalMg;
    };
    TProtocolSchedule custom{};
    custom[0] = {true, 0.3 * 70, 0.6 * 70};
    // The rate of 0 ends the infusion begun at minute 0: a change replaces the rate in force, it
    // does not add to it.
    custom[30] = {true, 0.1 * 70, 0};
    custom[90] = {true, 0, 1.0 * 70};
    const std::vector<Case> cases = {
        {"single dose", [] { RunPreset(kSingleDosePreset); }, {{0, 42, 0}}, 42},
        {"0.2 with infusion", [] { RunPreset(kInfusionPresets[0]); }, {{0, 14, 42}}, 14 + 84},
        {"two doses", [] { RunTwoDoses(); }, {{0, 42, 0}, {60, 21, 0}}, 63},
        {"multiple doses",
         [] { RunMultipleDoses(); },
         {{0, 42, 0},
          {15, 10.5, 0},
          {30, 10.5, 0},
          {45, 10.5, 0},
          {60, 10.5, 0},
          {75, 10.5, 0},
          {90, 10.5, 0},
          {105, 10.5, 0}},
         42 + 7 * 10.5},
        {"custom",
         [&custom] { RunCustomProtocol(custom); },
         {{0, 21, 42}, {30, 7, 0}, {90, 0, 70}},
         21 + 42 * 0.5 + 7 + 70 * 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The display gathers the dosings of successive runs, so without this the count of 1 would
        // fail from the second case on.
        display.dosings.clear();
        c.run();
        ASSERT_EQ(display.dosings.size(), 1u);
        EXPECT_EQ(display.dosings[0].changes, c.changes);
        EXPECT_EQ(display.dosings[0].targetMgPerL, 0);
        EXPECT_NEAR(TotalDoseMg(display.dosings[0]), c.totalMg, 1e-9);
    }
}

TEST_F(RunDosingTest, ConstantConcentrationStartsWithItsLoadingBolusAndChangesEveryMinute) {
    RunConstantConcentration(3);
    ASSERT_EQ(display.dosings.size(), 1u);
    const RunDosing& dosing = display.dosings[0];
    EXPECT_EQ(dosing.targetMgPerL, 3);
    ASSERT_EQ(dosing.changes.size(), 121u);  // minute 120's rate too, as the data files list it
    EXPECT_EQ(dosing.changes[0].bolusMg, 3 * v1);
    double total = 3 * v1;
    // Stops short of minute 120, whose rate is listed but has no time left to act and so is not
    // part of the total.
    for (int m = 0; m < 120; ++m) {
        EXPECT_EQ(dosing.changes[m].minute, m);
        EXPECT_EQ(dosing.changes[m].rateMgPerHour, (*RateSeries)[m]);
        // RateAt answers in mg/kg/h, hence the 70. Asking at the half minute shows that the rate
        // of minute m holds until the next change.
        EXPECT_EQ(RateAt(dosing, m + 0.5), (*RateSeries)[m] / 70);
        total += (*RateSeries)[m] / 60;
    }
    EXPECT_NEAR(TotalDoseMg(dosing), total, 1e-9);
}

TEST(RunValue, KeepsTheConcentrationsOfEveryRow) {
    TResultTable table{};
    for (int r = 0; r < kTableRows; ++r) {
        // Row r holds its time and then r, 2r and 3r, so a swapped column or a shifted row shows
        // in the values.
        table[r] = {r / 10.0, r * 1.0, r * 2.0, r * 3.0};
    }
    const TRun run = MakeRun(kCustomProtocol, table, kMarathe, true, false, {{{0, 42, 0}}});
    ASSERT_EQ(run.rows.size(), static_cast<size_t>(kTableRows));
    // Row 1200 has the time 120, yet its first value is 1200: the time is dropped and a run's row
    // starts with the first concentration.
    EXPECT_EQ(run.rows[1200][0], 1200.0);
    EXPECT_EQ(run.rows[1200][1], 2400.0);
    EXPECT_EQ(run.rows[1200][2], 3600.0);
    EXPECT_EQ(run.tag, kMarathe);
    EXPECT_TRUE(run.effectOn);
    // A bolus alone leaves no infusion running, even at its own minute.
    EXPECT_EQ(RateAt(run.dosing, 0), 0);
}

}  // namespace
