#include "protocols/TargetBlock.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/TrainOfFour.h"
#include "protocols/ResultSet.h"
#include "protocols/RunRequest.h"
#include "support/TestSupport.h"

namespace {

constexpr const char* kResponsePrompt = "Enter target response (% of control) 1..90 :";

class TargetBlockTest : public ProgramStateTest {
  protected:
    const TResultTable& Table() { return *display.handed.at(0).table; }
    double Site(int row) { return Table()[row][effect_on != 0 ? kC3 : kC2]; }
    // A run at R = 10 % on a built-in set, through the main screen's question.
    void RunAtTenPercent(uint8_t set) {
        display = RecordingDisplay{};
        LoadDataSet(set);
        script.ExpectQuestion("Target block", kResponsePrompt, "10", "10");
        EnterTargetBlock();
        ASSERT_EQ(1u, display.handed.size());
    }
};

TEST(TrainOfFourConcentrationTest, SolvesTheCurveOfEachSet) {
    struct Case {
        int32_t tag;
        double percent, concentration;
    } cases[] = {
        {kDefaultHull, 10, 1.139}, {kAlternateHull, 10, 0.730}, {kMarathe, 10, 1.158},
        {kDefaultHull, 50, 0.764}, {kAlternateHull, 50, 0.490}, {kMarathe, 50, 0.743},
        {kDefaultHull, 100, 0.0},
    };
    for (const Case& c : cases) {
        const double x = TrainOfFourConcentration(c.percent, c.tag);
        EXPECT_NEAR(c.concentration, x, 0.0005) << c.tag << " " << c.percent;
        EXPECT_NEAR(c.percent, TrainOfFour(x, c.tag), 1e-9) << c.tag << " " << c.percent;
    }
}

TEST_F(TargetBlockTest, HoldsTheResponseOfEachSetWithoutOvershoot) {
    struct Case {
        uint8_t set;
        double firstMinuteMg, settledMgPerHour, totalMg;
        int firstRowAt95;      // the first 0.1-minute row at or above 95 % of the target
        int lastPausedMinute;  // the rate is 0 from minute 1 to this one
    } cases[] = {
        {kDefaultHull, 16.2, 25.6, 64.1, 53, 6},
        {kAlternateHull, 16.2, 25.6, 64.1, 53, 6},
        {kMarathe, 19.7, 28.2, 70.3, 83, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.set));
        ResetProgram();
        RunAtTenPercent(c.set);
        ASSERT_NE(nullptr, RateSeries);
        const TRateSeries& rate = *RateSeries;
        const double target = TrainOfFourConcentration(10, c.set);

        EXPECT_EQ(kTargetBlock, display.handed[0].protocol);
        EXPECT_EQ(0.0, Site(0));
        EXPECT_NEAR(c.firstMinuteMg, rate[0] / 60, 0.05);
        EXPECT_NEAR(c.settledMgPerHour, rate[119], 0.05);
        EXPECT_NEAR(c.settledMgPerHour, rate[120], 0.05);
        for (int m = 1; m <= c.lastPausedMinute; ++m) {
            EXPECT_NEAR(0.0, rate[m], 1e-9) << m;  // what the first minute's peak leaves over
        }
        EXPECT_GT(rate[c.lastPausedMinute + 1], 0.01);
        double total = 0;
        for (int m = 0; m < 120; ++m) {
            total += rate[m] / 60;
        }
        EXPECT_NEAR(c.totalMg, total, 0.05);

        int first95 = -1;
        for (int r = 0; r <= 1200; ++r) {
            EXPECT_LE(Site(r), target * 1.0005) << r;
            if (first95 < 0 && Site(r) >= 0.95 * target) {
                first95 = r;
            }
            if (r >= 200) {
                const double response = TrainOfFour(Site(r), c.set);
                EXPECT_GE(response, 9.99) << r;
                EXPECT_LE(response, 10.01) << r;
            }
        }
        EXPECT_EQ(c.firstRowAt95, first95);
        EXPECT_EQ(42.0, dose);
        EXPECT_EQ(0.0, inf_rate);
        ASSERT_EQ(1u, display.dosings.size());
        EXPECT_EQ(10.0, display.dosings[0].blockResponse);
        EXPECT_EQ(target, display.dosings[0].blockTarget);
    }
}

TEST_F(TargetBlockTest, SettlesAtTheClearanceTimesThePlasmaLevel) {
    // At steady state the deep compartment holds k12 (v1 / v2) / (k21 + k20) of the plasma
    // level, and the infusion replaces what leaves both: the plasma clearance
    // v1 (k10 + k12 k20 / (k21 + k20)) (l/min) times the plasma level.
    RunAtTenPercent(kAlternateHull);
    const long double target = TrainOfFourConcentration(10, kAlternateHull);
    const long double deepShare = k12 * (v1 / static_cast<long double>(v2)) / (k21 + k20);
    const long double clearance = v1 * (k10 + k12 * k20 / static_cast<long double>(k21 + k20));
    EXPECT_NEAR(0.641, static_cast<double>(deepShare), 0.0005);
    EXPECT_NEAR(static_cast<double>(clearance * target / deepShare * 60), (*RateSeries)[120],
                0.001);
}

// One compartment with an effect site at equilibrium with it: at steady state the site is the
// plasma level, and the rate replaces what k10 clears, k10 v1 C* (mg/min).
TEST_F(TargetBlockTest, AOneCompartmentSetSettlesAtItsClosedFormRate) {
    LoadDataSet(kDefaultHull);
    dataset = kCustom;
    v1 = 10;
    k10 = 0.1;
    k12 = 0;
    k21 = 0;
    k20 = 0;
    v3 = 0.001;
    ke0 = 0.5;
    k1e = ke0 * v3 / v1;
    effect_on = 1;
    RunTargetBlock(2, 0);
    ASSERT_NE(nullptr, RateSeries);
    EXPECT_NEAR_REL(0.1 * 10 * 2 * 60, (*RateSeries)[120], 1e-6);
    EXPECT_NEAR(2.0, Table()[1200][kC3], 1e-6);
}

TEST_F(TargetBlockTest, TheQuestionRefusesWhatIsOutOfRangeAndCancelRunsNothing) {
    const char* refusal = "The target response must be a number from 1 to 90 (% of control).";
    script.ExpectQuestion("Target block", kResponsePrompt, "10", "95");
    script.ExpectMessage(refusal);
    script.ExpectQuestion("Target block", kResponsePrompt, "95", "ten");
    script.ExpectMessage(refusal);
    script.ExpectQuestion("Target block", kResponsePrompt, "ten", "0.5");
    script.ExpectMessage(refusal);
    script.ExpectQuestion("Target block", kResponsePrompt, "0.5", std::nullopt);
    EnterTargetBlock();
    EXPECT_TRUE(display.calls.empty());
    EXPECT_TRUE(wait.events.empty());

    script.ExpectQuestion("Target block", kResponsePrompt, "10", "12.5");
    EnterTargetBlock();
    ASSERT_EQ(1u, display.dosings.size());
    EXPECT_EQ(12.5, display.dosings[0].blockResponse);
}

TEST_F(TargetBlockTest, ACustomSetIsAskedForTheSiteConcentration) {
    struct Case {
        bool effect;
        const char* prompt;
    } cases[] = {
        {false, "Enter target concentration at the deep compartment (mg/l) 0.1..5 :"},
        {true, "Enter target concentration at the effect site (mg/l) 0.1..5 :"},
    };
    for (const Case& c : cases) {
        ResetProgram();
        display = RecordingDisplay{};
        LoadDataSet(kMarathe);  // constants with an effect site
        dataset = kCustom;
        effect_on = c.effect ? 1 : 0;
        script.ExpectQuestion("Target block", c.prompt, "1", "6");
        script.ExpectMessage("The target concentration must be a number from 0.1 to 5 (mg/l).");
        script.ExpectQuestion("Target block", c.prompt, "6", "0.8");
        EnterTargetBlock();
        ASSERT_EQ(1u, display.handed.size());
        EXPECT_EQ(0.0, display.dosings[0].blockResponse);
        EXPECT_EQ(0.8, display.dosings[0].blockTarget);
        double highest = 0;
        for (int r = 0; r <= 1200; ++r) {
            highest = std::max(highest, Site(r));
        }
        EXPECT_NEAR(0.8, highest, 0.0005);
    }
}

TEST_F(TargetBlockTest, ASiteNoInfusionReachesIsRefused) {
    struct Case {
        bool effect;
        double k12, k1e;
    } cases[] = {{false, 0, 0.1}, {true, 0.1, 0}};
    for (const Case& c : cases) {
        ResetProgram();
        LoadDataSet(kMarathe);
        dataset = kCustom;
        effect_on = c.effect ? 1 : 0;
        k12 = c.k12;
        k1e = c.k1e;
        EXPECT_FALSE(InfusionReachesSite());
        script.ExpectQuestion("Target block",
                              std::string("Enter target concentration at ") + SiteWords(c.effect) +
                                  " (mg/l) 0.1..5 :",
                              "1", "1");
        script.ExpectMessage(kSiteUnreachedMessage);
        EnterTargetBlock();
        EXPECT_TRUE(display.handed.empty());
    }
}

}  // namespace
