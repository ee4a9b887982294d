/*
 * Checks that the doses recorded in one run can be given to a parameter set, its own or another,
 * and run again. A run made from a request carries its dosing, its constants and ten rows a
 * minute, and the tests feed that run to the functions that repeat its doses. The results are
 * compared by row, by rate and by the name and protocol text built from them. The last test checks
 * apart from any run how a list of dose changes becomes a schedule by minute.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/TrainOfFour.h"
#include "protocols/Compare.h"
#include "protocols/CustomProtocol.h"
#include "protocols/ProgramState.h"
#include "protocols/ResultSet.h"
#include "protocols/RunName.h"
#include "protocols/RunRequest.h"
#include "support/TestSupport.h"

namespace {

class GivenDosesTest : public ProgramStateTest {
  protected:
    // Every protocol gets the same request, with a target response of 10 % and a schedule of three
    // changes. The schedule gives 35 mg and a rate of 28 at minute 0, 7 mg with the infusion
    // stopped at minute 45, and a rate of 14 without a bolus at minute 80.
    static std::optional<TRun> Run(uint8_t set, uint8_t protocol) {
        RunRequest request;
        request.set = set;
        request.protocol = protocol;
        request.response = 10;
        request.schedule[0] = {true, 0.5 * 70, 0.4 * 70};
        request.schedule[45] = {true, 0.1 * 70, 0};
        request.schedule[80] = {true, 0, 0.2 * 70};
        return MakeRequestedRun(request);
    }
};

// The doses of a run given back to its own set make the run again, row for row: the dosing
// of every protocol holds all it gave. A repeat bolus of Multiple Doses shows in the row of its
// minute (there the intermittent run has the plasma just before it).
TEST_F(GivenDosesTest, DosesGivenToTheirOwnSetMakeTheSameRun) {
    for (uint8_t protocol :
         {kSingleDose, kMultipleDoses, kBolus04Infusion, kCustomProtocol, kTargetBlock}) {
        SCOPED_TRACE(ProtocolWord(protocol));
        const std::optional<TRun> run = Run(kDefaultHull, protocol);
        ASSERT_TRUE(run);
        const std::optional<TRun> again = GiveDosesTo(*run, kDefaultHull);
        ASSERT_TRUE(again);
        EXPECT_EQ(kGivenDoses, again->protocol);
        // The repeated dosing must differ from the first only in dosesOf, which records the set,
        // protocol and constants the doses came from.
        RunDosing given = run->dosing;
        given.dosesOf = DosesOf{kDefaultHull, protocol, false, run->constants};
        EXPECT_EQ(given, again->dosing);
        ASSERT_EQ(run->rows.size(), again->rows.size());
        std::vector<std::array<double, 3>> expected = run->rows;
        if (protocol == kMultipleDoses) {
            for (const DoseChange& c : run->dosing.changes) {
                // The bolus of minute 0 is already in row 0 of both runs. A repeat bolus at minute
                // 15 is added to row 150, in the plasma column only, as bolusMg / v1.
                if (c.minute > 0) {
                    expected[static_cast<std::size_t>(c.minute * 10)][0] += c.bolusMg / v1;
                }
            }
        }
        for (std::size_t r = 0; r < run->rows.size(); ++r) {
            for (int e = 0; e < 3; ++e) {
                EXPECT_NEAR_REL(expected[r][e], again->rows[r][e], 1e-12) << r;
            }
        }
    }
}

TEST_F(GivenDosesTest, TheDefaultTargetBlockGivenToMaratheBlocksLess) {
    const std::optional<TRun> block = Run(kDefaultHull, kTargetBlock);
    ASSERT_TRUE(block);
    // Giving the doses to other sets has to leave the program state as it was.
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    const std::vector<TRun> given = GiveDosesToOtherSets(*block);
    EXPECT_TRUE(before == TakeProgramStateSnapshot());
    // The run's own set is left out, so two of the three built-in sets remain.
    ASSERT_EQ(2u, given.size());
    EXPECT_EQ(kAlternateHull, given[0].tag);
    EXPECT_EQ(kMarathe, given[1].tag);
    const TRun& marathe = given[1];
    EXPECT_EQ(std::optional(DosesOf{kDefaultHull, kTargetBlock, false, block->constants}),
              marathe.dosing.dosesOf);
    EXPECT_EQ("Marathe given Default ( Hull )'s doses", RunName(marathe));
    EXPECT_EQ("Doses of Default ( Hull ): Target response 10 %, computed infusion.",
              RunProtocolLine(marathe));
    // Row 600 is minute 60. The response is read from the effect site (column 2) for Marathe but
    // from the deep compartment (column 1) for Hull; 15.2 % against 10 % means less block.
    EXPECT_NEAR(15.2, TrainOfFour(marathe.rows[600][2], kMarathe), 0.05);
    EXPECT_NEAR(10.0, TrainOfFour(block->rows[600][1], kDefaultHull), 0.01);
    // The rate in force each minute, the computed ones included.
    ASSERT_TRUE(marathe.rates && block->rates);
    for (int m = 0; m < 120; ++m) {
        EXPECT_EQ((*block->rates)[m], (*marathe.rates)[m]) << m;
    }
}

TEST_F(GivenDosesTest, ACustomSetsDosesGoToEveryBuiltInSet) {
    LoadDataSet(kDefaultHull);
    // The set is loaded first, because loading would overwrite the changed k10. A custom set is
    // none of the built-in ones, so all three get its doses.
    dataset = kCustom;
    k10 = 0.2;
    RunRequest request = RequestOnModelState(kSingleDose);
    const std::optional<TRun> run = MakeRequestedRun(request);
    ASSERT_TRUE(run);
    const std::vector<TRun> given = GiveDosesToOtherSets(*run);
    ASSERT_EQ(3u, given.size());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(kBuiltInSets[i], given[i].tag);
        EXPECT_EQ(kCustom, given[i].dosing.dosesOf->tag);
    }
}

TEST(ScheduleOfDosingTest, EachChangeAtTheStartOfItsMinute) {
    RunDosing dosing;
    // Each change is minute, bolus, rate. Minute 0 adds 10 and 4 to 14 and keeps rate 6; minute
    // 30.5 falls in entry 30.
    dosing.changes = {{0, 10, 5}, {0, 4, 6}, {30.5, 7, 0}, {120, 1, 1}};
    const TProtocolSchedule schedule = ScheduleOfDosing(dosing);
    EXPECT_TRUE(schedule[0].changed);
    EXPECT_EQ(14.0, schedule[0].bolus);  // the boluses of a minute add up
    EXPECT_EQ(6.0, schedule[0].rate);    // the last rate holds
    EXPECT_TRUE(schedule[30].changed);
    EXPECT_EQ(7.0, schedule[30].bolus);
    EXPECT_FALSE(schedule[31].changed);
    EXPECT_FALSE(schedule[120].changed);  // never applied
}

}  // namespace
