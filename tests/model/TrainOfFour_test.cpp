#include "model/TrainOfFour.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/PlotOnView.h"
#include "support/TestSupport.h"

namespace {

struct ResponseCase {
    int32_t tag;
    double x;
    double expected;   // percent
    double tolerance;  // absolute, percent
};

// Hand-checked points of the three logistic curves (a, b) = (5.83, 4.43) for the Hull sets,
// with the concentration scaled by 1.56 for the alternate one, and (5.25, 3.86) for Marathe.
constexpr ResponseCase kCurvePoints[] = {
    {0, 0.5, 82.96, 0.05},   {0, 1.0, 20.02, 0.05},   {1, 0.5, 82.96, 0.05},
    {2, 0.5, 47.63, 0.05},   {2, 1.0, 0.944, 0.005},  {3, 0.5, 79.10, 0.05},
    {3, 1.0, 20.36, 0.05},   {3, 1.3, 5.007, 0.005},  {0, 0.7639, 50.0, 0.05},
    {2, 0.4897, 50.0, 0.05}, {3, 0.7431, 50.0, 0.05},
};

TEST(TrainOfFourTest, PointsOnTheCurveOfEachDataSet) {
    for (const ResponseCase& c : kCurvePoints) {
        EXPECT_NEAR(c.expected, TrainOfFour(c.x, c.tag), c.tolerance)
            << "data set " << c.tag << ", " << c.x << " mg/l";
    }
}

TEST(TrainOfFourTest, ExactlyOneHundredWithoutDrug) {
    for (int32_t tag : {0, 1, 2, 3}) {
        EXPECT_EQ(100.0, TrainOfFour(0.0, tag)) << "data set " << tag;
    }
}

TEST(TrainOfFourTest, DefaultSetIsNearlyFullyBlockedAtTwoMgPerLitre) {
    EXPECT_LT(TrainOfFour(2.0, 0), 0.1);
    EXPECT_GT(TrainOfFour(2.0, 0), 0.0);
}

TEST(TrainOfFourTest, AlternateSetIsTheDefaultCurveAtHigherConcentration) {
    for (double x : {0.1, 0.3, 0.6, 1.2}) {
        EXPECT_NEAR(TrainOfFour(x * 1.56, 0), TrainOfFour(x, 2), 1e-9) << x;
    }
}

TEST(TrainOfFourTest, CustomSetHasNoResponse) {
    for (double x : {0.0, 0.5, 3.0, -1.0, 1e300}) {
        EXPECT_EQ(0.0, TrainOfFour(x, 4)) << x;
    }
}

TEST(TrainOfFourTest, FallsSteadilyWithConcentration) {
    for (int32_t tag : {0, 2, 3}) {
        double previous = TrainOfFour(0.0, tag);
        for (int i = 1; i <= 300; ++i) {
            const double now = TrainOfFour(i * 0.01, tag);
            EXPECT_LT(now, previous) << "data set " << tag << " at " << i * 0.01;
            previous = now;
        }
    }
}

TEST(TrainOfFourTest, HugeConcentrationsGiveZeroWithoutFloatingPointFailure) {
    std::feclearexcept(FE_ALL_EXCEPT);
    for (int32_t tag : {0, 2, 3}) {
        for (double x : {150.0, 1e4, 1e300, std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::infinity()}) {
            EXPECT_EQ(0.0, TrainOfFour(x, tag)) << "data set " << tag << ", " << x;
        }
        // Just below the cut the response is tiny but still a normal double.
        const double x = tag == 2 ? 100.0 / 1.56 : 100.0;
        EXPECT_GT(TrainOfFour(x, tag), 0.0);
        EXPECT_LT(TrainOfFour(x, tag), 1e-200);
    }
    EXPECT_EQ(0, std::fetestexcept(FE_OVERFLOW | FE_UNDERFLOW | FE_INVALID | FE_DIVBYZERO));
}

TEST(TrainOfFourTest, NegativeConcentrationsGiveMoreThanOneHundred) {
    std::feclearexcept(FE_ALL_EXCEPT);
    for (int32_t tag : {0, 2, 3}) {
        EXPECT_GT(TrainOfFour(-0.1, tag), 100.0);
        // The ceiling is 100 (1 + e^-b).
        const double b = tag == 3 ? 3.86 : 4.43;
        EXPECT_NEAR(100 * (1 + std::exp(-b)), TrainOfFour(-1e300, tag), 1e-12);
    }
    EXPECT_EQ(0, std::fetestexcept(FE_OVERFLOW | FE_UNDERFLOW | FE_INVALID | FE_DIVBYZERO));
}

// The response of the plot on view follows the data set the plot was drawn for, not the one
// chosen on the main screen since.
TEST_F(ProgramStateTest, TrainOfFourOfThePlotOnViewFollowsItsDataSet) {
    dataset = kDefaultHull;
    plotOnView.Tag = 2;
    EXPECT_NEAR(47.61, TrainOfFour(0.5), 0.05);
    dataset = kCustom;
    plotOnView.Tag = 3;
    EXPECT_NEAR(79.10, TrainOfFour(0.5), 0.05);
    plotOnView.Tag = 4;
    dataset = kDefaultHull;
    EXPECT_EQ(0.0, TrainOfFour(0.5));
    plotOnView.Tag = 0;
}

}  // namespace
