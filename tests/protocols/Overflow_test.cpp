// Constants that the 0.1-minute step cannot follow make a run overflow. Such a run draws
// nothing and leaves the current result as it was.
#include <functional>
#include <string>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Handover.h"
#include "protocols/Intermittent.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

namespace {

struct RunCase {
    const char* name;
    std::function<void()> run;
};

// The empty braces leave every other minute unchanged, so the schedule is one bolus of 42 mg with
// no infusion.
TProtocolSchedule BolusAtZero() {
    TProtocolSchedule schedule{};
    schedule[0] = {true, 42, 0};
    return schedule;
}

// The runs are held as functions so that each starts only when the test calls it, after the
// constants have been spoiled.
const RunCase kRuns[] = {
    {"single dose", [] { RunPreset(kSingleDosePreset); }},
    {"bolus and infusion", [] { RunPreset(kInfusionPresets[4]); }},
    {"two doses", [] { RunTwoDoses(); }},
    {"multiple doses", [] { RunMultipleDoses(); }},
    {"custom protocol", [] { RunCustomProtocol(BolusAtZero()); }},
};

class RunOverflowTest : public ProgramStateTest {};

TEST_F(RunOverflowTest, OverflowingRunDrawsNothingAndKeepsTheCurrentResult) {
    for (const RunCase& c : kRuns) {
        // The case before left k12 at 1e200, so the set is loaded anew before the preset makes a
        // finite result to keep.
        LoadDataSet(kDefaultHull);
        RunPreset(kSingleDosePreset);
        // The copy shows a result overwritten in place, the pointer one that was replaced; both
        // are needed.
        const TResultSeries before = *ResultSeries;
        const TResultSeries* current = ResultSeries.get();
        // The finite preset run has drawn and logged too, and its entries must not count for the
        // run under test.
        display.calls.clear();
        wait.events.clear();

        k12 = 1e200;  // finite, so the parameters are usable, but no step can follow it
        script.ExpectMessage(kRunOverflowText);
        c.run();
        EXPECT_TRUE(script.Done()) << c.name;
        EXPECT_TRUE(display.calls.empty()) << c.name;
        // The wait notice is taken down even though nothing is drawn.
        EXPECT_EQ(std::vector<std::string>{"hide"}, wait.events) << c.name;
        ASSERT_EQ(current, ResultSeries.get()) << c.name;
        EXPECT_EQ(before.plasma, ResultSeries->plasma) << c.name;
        EXPECT_EQ(before.deep, ResultSeries->deep) << c.name;
    }
}

TEST_F(RunOverflowTest, FiniteRunBecomesTheCurrentResult) {
    RunPreset(kSingleDosePreset);
    const TResultSeries* first = ResultSeries.get();
    RunTwoDoses();
    ASSERT_NE(nullptr, ResultSeries);
    // The old pointer is only compared, not read, since its result may be gone by now.
    EXPECT_NE(first, ResultSeries.get());
    EXPECT_EQ(120, ResultSeries->last_index);
    EXPECT_EQ((std::vector<std::string>{"Init", "graph", "Show", "Init", "graph", "Show"}),
              display.calls);
}

}  // namespace
