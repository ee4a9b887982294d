#include "protocols/RunRequest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/Compare.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Intermittent.h"
#include "protocols/ProgramState.h"
#include "support/TestSupport.h"

namespace {

class RunRequestTest : public ProgramStateTest {
  protected:
    // A schedule with drug in it and two changes.
    static TProtocolSchedule Schedule() {
        TProtocolSchedule schedule{};
        schedule[0] = {true, 0.4 * 70, 0.3 * 70};
        schedule[40] = {true, 0.1 * 70, 0.6 * 70};
        schedule[90] = {true, 0, 0};
        return schedule;
    }

    // The run as the main screen makes it once its questions are answered, handed over to
    // the recording display: the table, the dosing, the current result and rates it leaves.
    void RunClassically(uint8_t protocol, double target) {
        switch (protocol) {
            case kSingleDose:
                RunPreset(kSingleDosePreset);
                break;
            case kTwoDoses:
                RunTwoDoses();
                break;
            case kMultipleDoses:
                RunMultipleDoses();
                break;
            case kCustomProtocol:
                NewRateSeries();
                RunCustomProtocol(Schedule());
                break;
            case kConstantConcentration:
                inf_rate = 0;
                RunConstantConcentration(target);
                break;
            default:
                RunPreset(kInfusionPresets[protocol - kBolus02Infusion]);
                break;
        }
    }
};

// Every protocol on every built-in set: the run made from a request is the classic run, table
// for table, series for series and rate for rate, and the program is as it was before.
TEST_F(RunRequestTest, ARequestedRunIsTheClassicRunAndChangesNothing) {
    for (uint8_t set : {kDefaultHull, kAlternateHull, kMarathe}) {
        for (uint8_t protocol = kSingleDose; protocol <= kConstantConcentration; ++protocol) {
            SCOPED_TRACE(std::to_string(set) + " " + ProtocolWord(protocol));
            ResetProgram();
            display.handed.clear();
            display.dosings.clear();
            LoadDataSet(set);
            RunClassically(protocol, 2);
            ASSERT_EQ(display.handed.size(), 1u);
            const TRun classic = MakeRun(protocol, *display.handed[0].table, set, effect_on != 0,
                                         false, display.dosings[0]);

            // Another state in force while the request is made: it must stay.
            LoadDataSet(kAlternateHull);
            dose = 12;
            inf_rate = 3;
            logscale = 1;
            const ProgramStateSnapshot before = TakeProgramStateSnapshot();
            const TResultSeries* result = ResultSeries.get();
            const TRateSeries* rates = RateSeries.get();

            RunRequest request;
            request.set = set;
            request.protocol = protocol;
            request.schedule = Schedule();
            request.target = 2;
            const std::optional<TRun> made = MakeRequestedRun(request);

            EXPECT_TRUE(before == TakeProgramStateSnapshot());
            EXPECT_EQ(result, ResultSeries.get());
            EXPECT_EQ(rates, RateSeries.get());
            EXPECT_EQ(display.handed.size(), 1u);  // nothing more handed to the display
            ASSERT_TRUE(made.has_value());
            EXPECT_EQ(made->rows, classic.rows);
            EXPECT_EQ(made->dosing, classic.dosing);
            EXPECT_EQ(made->tag, set);
            EXPECT_EQ(made->effectOn, set == kMarathe);
            ASSERT_TRUE(made->series.has_value());
            ASSERT_NE(before.resultSeries, std::nullopt);
            EXPECT_EQ(*made->series, *before.resultSeries);
            const bool rated = protocol == kCustomProtocol || protocol == kConstantConcentration;
            ASSERT_EQ(made->rates.has_value(), rated);
            if (rated) {
                ASSERT_NE(before.rateSeries, std::nullopt);
                EXPECT_EQ(*made->rates, *before.rateSeries);
            }
        }
    }
}

// Comparing a constant-concentration run on other sets leaves its own rates as the current
// ones, which the ASCII and dBase files write: 2 mg/l on Default ( Hull ) is 1.463 mg/kg/h at
// minute 0, Marathe's would be 1.144.
TEST_F(RunRequestTest, CompareLeavesTheRatesOfTheRunOnView) {
    LoadDataSet(kDefaultHull);
    RunConstantConcentration(2);
    ASSERT_EQ(display.handed.size(), 1u);
    const TRun onView = MakeRun(kConstantConcentration, *display.handed[0].table, kDefaultHull,
                                false, false, display.dosings[0]);
    ASSERT_NE(RateSeries, nullptr);
    EXPECT_EQ(std::lround((*RateSeries)[0] / kPatientWeightKg * 1000), 1463);

    const std::vector<TRun> others = RunOnSets(onView, {kMarathe, kAlternateHull});
    ASSERT_EQ(others.size(), 2u);
    ASSERT_TRUE(others[0].rates.has_value());
    EXPECT_EQ(std::lround((*others[0].rates)[0] / kPatientWeightKg * 1000), 1144);
    ASSERT_NE(RateSeries, nullptr);
    EXPECT_EQ(std::lround((*RateSeries)[0] / kPatientWeightKg * 1000), 1463);
}

// A Custom set is made from the request's own constants, not from whatever set is loaded.
TEST_F(RunRequestTest, ACustomRequestRunsOnItsOwnConstants) {
    LoadDataSet(kMarathe);
    RunRequest request;
    request.set = kCustom;
    request.constants = CurrentConstants();  // Marathe's, with its effect site
    request.effectOn = true;
    request.protocol = kSingleDose;
    LoadDataSet(kDefaultHull);
    const std::optional<TRun> custom = MakeRequestedRun(request);
    RunRequest marathe;
    marathe.set = kMarathe;
    const std::optional<TRun> builtIn = MakeRequestedRun(marathe);
    ASSERT_TRUE(custom && builtIn);
    EXPECT_EQ(custom->rows, builtIn->rows);
    EXPECT_EQ(custom->tag, kCustom);
    EXPECT_EQ(dataset, kDefaultHull);
}

// The schedule editor's preview runs on the constants the model state holds now (a Custom set
// edited in View/Edit, not reloaded from anywhere), as the run would be handed over, and
// leaves everything as it was.
TEST_F(RunRequestTest, APreviewIsTheRunOnTheEditedCustomSet) {
    LoadDataSet(kMarathe);
    dataset = kCustom;  // Marathe's constants as an edited Custom set
    k10 *= 1.5;
    logscale = 1;  // a Custom run has no log scale
    dose = 7;
    inf_rate = 2.5;
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    const std::optional<TRun> preview = PreviewCustom(Schedule());
    EXPECT_TRUE(before == TakeProgramStateSnapshot());
    EXPECT_TRUE(display.handed.empty());
    ASSERT_TRUE(preview.has_value());

    NewRateSeries();
    RunCustomProtocol(Schedule());
    ASSERT_EQ(display.handed.size(), 1u);
    EXPECT_EQ(preview->rows, MakeRun(kCustomProtocol, *display.handed[0].table, kCustom, true,
                                     false, display.dosings[0])
                                 .rows);
    EXPECT_EQ(preview->dosing, display.dosings[0]);
    EXPECT_EQ(preview->tag, kCustom);
    EXPECT_TRUE(preview->effectOn);
    EXPECT_FALSE(preview->logscale);
}

// A schedule whose concentrations overflow on the model state's constants has no preview,
// and says nothing (the editor shows why in its own line); a run of it says why.
TEST_F(RunRequestTest, APreviewThatOverflowsSaysNothing) {
    LoadDataSet(kDefaultHull);
    dataset = kCustom;
    k12 = 1e6;  // beyond what the 0.1-minute step can follow
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    EXPECT_EQ(PreviewCustom(Schedule()), std::nullopt);
    EXPECT_TRUE(before == TakeProgramStateSnapshot());

    script.ExpectMessage(kRunOverflowText);
    RunRequest request = RequestOnModelState(kCustomProtocol);
    request.schedule = Schedule();
    EXPECT_EQ(MakeRequestedRun(request), std::nullopt);
    EXPECT_TRUE(before == TakeProgramStateSnapshot());
}

}  // namespace
