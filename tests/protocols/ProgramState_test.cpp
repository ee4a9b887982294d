/*
 * Compares snapshots of the program-wide state taken around a change, a reset, or nothing at all.
 * One test walks kChanges and requires a different snapshot after each entry, which gives the
 * later equality checks their worth. The others dirty the state or the preferences, reset, and
 * expect the defaults back, or show that an untouched state compares equal. ResetProgramState is
 * the program's own reset; ResetProgram is the fixture's, which also restores the scratch
 * configuration folder.
 */
#include "protocols/ProgramState.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "support/ScratchConfig.h"
#include "support/TestSupport.h"

namespace {

class ProgramStateResetTest : public ProgramStateTest {};

// A function-local static outlives the change that installs it, so the pointer given to
// SetResultDisplay stays valid. AnotherWait and AnotherPlatform work the same way.
RecordingDisplay& AnotherDisplay() {
    static RecordingDisplay display;
    return display;
}

RecordingWait& AnotherWait() {
    static RecordingWait wait;
    return wait;
}

ScriptedPlatform& AnotherPlatform() {
    static ScriptedPlatform platform;
    return platform;
}

// Every piece of program-wide state, each changed in its own way from a state with both
// series.
const std::vector<std::pair<std::string, std::function<void()>>> kChanges = {
    {"dose", [] { dose += 1; }},
    {"inf_rate", [] { inf_rate += 1; }},
    {"v1", [] { v1 += 1; }},
    {"v2", [] { v2 += 1; }},
    {"v3", [] { v3 += 1; }},
    {"k10", [] { k10 += 1; }},
    {"k12", [] { k12 += 1; }},
    {"k21", [] { k21 += 1; }},
    {"k20", [] { k20 += 1; }},
    {"k1e", [] { k1e += 1; }},
    {"ke0", [] { ke0 += 1; }},
    {"dataset", [] { dataset = 3; }},
    {"logscale", [] { logscale = 1; }},
    {"effect_on", [] { effect_on = 1; }},
    {"no result series", [] { ResultSeries.reset(); }},
    {"a value of the result series", [] { ResultSeries->effect[120] = 1e-9; }},
    {"the last index of the result series", [] { ResultSeries->last_index = 120; }},
    {"no rate series", [] { RateSeries.reset(); }},
    {"a rate", [] { (*RateSeries)[7] = 0.25; }},
    {"the protocol on view", [] { plotOnView.protocol = 9; }},
    {"the data set on view", [] { plotOnView.Tag = 2; }},
    {"the name proposed to Save As", [] { plotOnView.SaveName = "RUN"; }},
    {"the result display", [] { SetResultDisplay(&AnotherDisplay()); }},
    {"the wait form", [] { SetWaitIndicator(&AnotherWait()); }},
    {"the platform", [] { SetPlatform(&AnotherPlatform()); }},
};

TEST_F(ProgramStateResetTest, SnapshotsSeeEveryPieceOfState) {
    for (const auto& [what, change] : kChanges) {
        SCOPED_TRACE(what);
        ResetProgramState();
        // Both series have to exist here: entries such as the rate at index 7 dereference them,
        // and those that drop a series would otherwise change nothing.
        NewResultSeries();
        NewRateSeries();
        const ProgramStateSnapshot before = TakeProgramStateSnapshot();
        change();
        EXPECT_NE(before, TakeProgramStateSnapshot());
    }
}

TEST_F(ProgramStateResetTest, ResetLeavesTheStateOfAFreshProgram) {
    LoadDataSet(kMarathe);
    dose = 0.6 * 70;
    inf_rate = 0.6 * 70;
    logscale = 1;
    NewResultSeries().plasma[3] = 1.5;
    NewRateSeries()[3] = 0.5;
    plotOnView = {kConstantConcentration, 3, "RUN"};
    programState.windowSide.zoom = Zoom::OfPercent(200);
    KeepPreferences({true, Zoom::OfPercent(150), AxisChoice::Fitted, false});
    ResetProgramState();
    // A default-constructed snapshot stands for the fresh program, so its defaults have to match
    // what the reset leaves.
    EXPECT_EQ(ProgramStateSnapshot{}, TakeProgramStateSnapshot());
    EXPECT_EQ(nullptr, ResultSeries);
    EXPECT_EQ(nullptr, RateSeries);
    EXPECT_EQ(programState.windowSide.zoom, Zoom());
    EXPECT_EQ(ChosenPreferences(), Preferences{});
    ChangePreferences({true, Zoom(), AxisChoice::AsPrinted, true});
    EXPECT_FALSE(LoadPreferences().safeColours) << "a reset program keeps no preferences file";
}

// The preferences one test keeps are neither chosen nor in the file at the next: the
// fixture's reset empties the scratch folder of XDG_CONFIG_HOME as well.
TEST_F(ProgramStateResetTest, TheFixturesResetLeavesOneTestsPreferencesOutOfTheNext) {
    const Preferences kept{true, Zoom::OfPercent(250), AxisChoice::Logarithmic, false};
    KeepPreferences({});
    ChangePreferences(kept);
    // Without this the checks for defaults below would pass even if nothing had ever been written.
    ASSERT_EQ(LoadPreferences(), kept);
    // With the variable moved away, the reset has to put it back as well as empty the folder.
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", (TempDir() / "elsewhere").c_str(), 1), 0);
    ResetProgram();
    EXPECT_EQ(ChosenPreferences(), Preferences{});
    EXPECT_EQ(LoadPreferences(), Preferences{}) << "the file is gone";
    EXPECT_EQ(PreferencesPath(), (ScratchConfigFolder() / "tenavex/tenavex.conf").string())
        << "XDG_CONFIG_HOME points at the scratch folder again";
}

TEST_F(ProgramStateResetTest, ANotANumberEqualsItself) {
    // NaN is unequal to itself under IEEE rules, so a plain comparison of doubles would report a
    // change where there is none. One goes into a scalar and one into a series, because both
    // comparisons have to allow for it.
    k12 = std::numeric_limits<double>::quiet_NaN();
    NewRateSeries()[0] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(TakeProgramStateSnapshot(), TakeProgramStateSnapshot());
}

}  // namespace
