/*
 * Checks the integration test run against known exponentials: one quantity decays and one grows,
 * both from 1, so at time 1 they are 0.3679 and 2.7183. The first tests look at the texts returned
 * by ComputeIntegrationTest and at the ResultSeries it leaves behind; the last calls the
 * derivative function directly and needs no program state.
 */
#include <cmath>

#include "protocols/ResultSet.h"
#include "support/TestSupport.h"
#include "verify/IntegrationTestRun.h"

namespace {

class IntegrationTestRunTest : public ProgramStateTest {};

TEST_F(IntegrationTestRunTest, BoxesShowValuesAndErrorsOfBothMethods) {
    const IntegrationTestTexts texts = ComputeIntegrationTest();
    // Edit5 and Edit6 are Euler's results, 0.999^1000 and 1.001^1000. Both fall short by about
    // half a step, 0.0005 or 0.05%; the Runge-Kutta errors vanish at four decimals.
    const struct {
        const char* box;
        const std::string& text;
        const char* expected;
    } boxes[] = {
        {"Edit2", texts.Edit2, "1.00"},
        {"Edit3", texts.Edit3, "1.00"},
        {"Edit8", texts.Edit8, "0.3679"},
        {"Edit9", texts.Edit9, "2.7183"},
        {"Edit5", texts.Edit5, "0.3677"},
        {"Edit6", texts.Edit6, "2.7169"},
        {"Edit11", texts.Edit11, "0.0500%"},
        {"Edit12", texts.Edit12, "0.0500%"},
        {"Edit1", texts.Edit1, "0.3679"},
        {"Edit4", texts.Edit4, "2.7183"},
        {"Edit7", texts.Edit7, "0.0000%"},
        {"Edit10", texts.Edit10, "0.0000%"},
        {"Edit13", texts.Edit13, "Results =  100"},
        {"Edit14", texts.Edit14, "Points = 1000"},
    };
    for (const auto& box : boxes) {
        EXPECT_EQ(box.expected, box.text) << box.box;
    }
}

TEST_F(IntegrationTestRunTest, SeriesHoldsRungeKuttaCurvesAndReplacesThePreviousOne) {
    // The old series is longer and filled with nines, so anything left over from it shows up
    // below.
    TResultSeries& previous = NewResultSeries();
    previous.last_index = 120;
    previous.plasma.fill(9.0);
    previous.deep.fill(9.0);
    previous.effect.fill(9.0);

    ComputeIntegrationTest();

    ASSERT_NE(nullptr, ResultSeries);
    const TResultSeries& series = *ResultSeries;
    EXPECT_EQ(100, series.last_index);
    EXPECT_EQ(1.0, series.plasma[0]);
    EXPECT_EQ(1.0, series.deep[0]);
    // Element i belongs to time i/100, ten steps of 1/1000 apart: element 50 holds e^-0.5, about
    // 0.6065, in plasma.
    for (int i = 1; i <= 100; ++i) {
        // Runge-Kutta with h = 1/1000 is far closer than the 5e-4 of Euler.
        EXPECT_NEAR_REL(std::exp(-i / 100.0), series.plasma[i], 1e-11) << "plasma " << i;
        EXPECT_NEAR_REL(std::exp(i / 100.0), series.deep[i], 1e-11) << "deep " << i;
    }
    for (int i = 101; i < kSeriesLength; ++i) {
        EXPECT_EQ(0.0, series.plasma[i]) << i;
        EXPECT_EQ(0.0, series.deep[i]) << i;
    }
    for (double value : series.effect) {
        EXPECT_EQ(0.0, value);
    }
}

TEST_F(IntegrationTestRunTest, SecondRunGivesTheSameBoxesAndAFreshSeries) {
    const IntegrationTestTexts first = ComputeIntegrationTest();
    // Spoils the first series, so that a second run that reused its values would be noticed.
    ResultSeries->plasma[50] = 5.0;
    ResultSeries->last_index = 7;
    const IntegrationTestTexts second = ComputeIntegrationTest();
    EXPECT_EQ(first, second);
    EXPECT_EQ(100, ResultSeries->last_index);
    EXPECT_NEAR_REL(std::exp(-0.5), ResultSeries->plasma[50], 1e-11);
}

TEST(ExponentialTestDerivs, SetsOnlyTheTwoRatesAndIgnoresStepArguments) {
    const struct {
        double x;
        int16_t step;
        TStateVector y;
    } cases[] = {
        {1.0, 1, {0.0, 1.0, 1.0, 0.0}},
        {0.001, 1000, {7.0, 100.0, -2.5, 3.0}},
        {-5.0, -3, {0.0, 0.0, 4.0e10, 1.0}},
    };
    for (const auto& c : cases) {
        // Distinct start values show which elements are written: 11 and 14 must survive. The rates
        // are a negation and a copy, neither of which rounds, so exact comparison is right.
        TStateVector dydt{11.0, 12.0, 13.0, 14.0};
        ExponentialTestDerivs(c.x, dydt, c.y, c.step);
        EXPECT_EQ(11.0, dydt[0]);
        EXPECT_EQ(-c.y[1], dydt[1]);
        EXPECT_EQ(c.y[2], dydt[2]);
        EXPECT_EQ(14.0, dydt[3]);
    }
}

}  // namespace
