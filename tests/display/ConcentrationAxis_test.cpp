// The concentration axes: the round value a fitted axis runs to, each axis' ticks, labels and
// heights, and which concentrations lie on it.
#include "display/ConcentrationAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The labelled ticks of an axis, from the top down, as (row, label).
std::vector<std::pair<int, std::string>> Labels(const ConcentrationAxis& axis) {
    std::vector<std::pair<int, std::string>> labels;
    for (const ConcentrationAxis::Tick& tick : axis.Ticks()) {
        // Minor ticks have an empty label and are left out here; Rows returns them as well.
        if (!tick.label.empty()) {
            labels.emplace_back(tick.y, tick.label);
        }
    }
    return labels;
}

std::vector<int> Rows(const ConcentrationAxis& axis) {
    std::vector<int> rows;
    for (const ConcentrationAxis::Tick& tick : axis.Ticks()) {
        rows.push_back(tick.y);
    }
    return rows;
}

TEST(ConcentrationAxisTest, RoundUpGivesTheNextOneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double value;
        double expected;
    };
    // Values already in the series stay (0.2 gives 0.2), while the smallest step above one moves
    // on to the next (0.2000001 gives 0.5). Rounding errors in the power of ten must not push an
    // exact value up a step.
    const Case cases[] = {
        {0.1, 0.1}, {0.11, 0.2},    {0.2, 0.2}, {0.2000001, 0.5}, {0.3, 0.5},    {0.5, 0.5},
        {0.51, 1},  {0.9999999, 1}, {1, 1},     {1.0000001, 2},   {1.3, 2},      {2, 2},
        {2.01, 5},  {4.99, 5},      {5, 5},     {5.6, 10},        {10, 10},      {15.9, 20},
        {21, 50},   {60, 100},      {123, 200}, {0.03, 0.05},     {0.007, 0.01}, {0.0123, 0.02}};
    for (const Case& c : cases) {
        // DOUBLE_EQ allows a few units in the last place, as values such as 0.02 have no exact
        // binary form.
        EXPECT_DOUBLE_EQ(RoundUp(c.value), c.expected) << c.value;
    }
}

TEST(ConcentrationAxisTest, ThePicturesAxisHasItsTicksLabelsAndTenPixelsAMgPerL) {
    const ConcentrationAxis axis = ConcentrationAxis::AsPrinted();
    EXPECT_FALSE(axis.IsLogarithmic());
    EXPECT_EQ(axis.Top(), 16);
    std::vector<int> rows;
    // Ticks run from 15 mg/l at row 70 down to 0 at row 220. The top of 16 mg/l would be at row 60
    // and has no tick.
    for (int i = 0; i <= 15; ++i) {
        rows.push_back(70 + 10 * i);
    }
    EXPECT_EQ(Rows(axis), rows);
    const std::vector<std::pair<int, std::string>> labels = {
        {70, "15"}, {120, "10"}, {170, " 5"}, {220, " 0"}};
    EXPECT_EQ(Labels(axis), labels);
    // 30 lies above the top and still gives 300: Height does not clamp on this axis, so Shows has
    // to tell whether a value fits. The comparison is exact in long double; a product rounded to
    // double could differ for 1.3 or 5.6.
    for (const double c : {0.0, 0.75, 1.25, 1.3, 5.6, 16.0, 30.0}) {
        EXPECT_EQ(axis.Height(c), 10.0L * c) << c;
    }
    EXPECT_TRUE(axis.Shows(5.6));
    EXPECT_TRUE(axis.Shows(16));
    EXPECT_FALSE(axis.Shows(16.1));
}

TEST(ConcentrationAxisTest, AFittedAxisRunsToTheRoundValueAboveTheHighest) {
    struct Case {
        double highest;
        double top;
        std::vector<std::pair<int, std::string>> labels;
    };
    // A label stands at every second tick, a fifth of the axis apart: 1.7 rounds up to 2, so the
    // labels fall by 0.4. They are padded on the left to the widest one, which keeps them aligned.
    // A highest value that is already round, such as 2, gets no extra room above it.
    const Case cases[] = {
        {1.7,
         2,
         {{60, "  2"}, {92, "1.6"}, {124, "1.2"}, {156, "0.8"}, {188, "0.4"}, {220, "  0"}}},
        {2, 2, {{60, "  2"}, {92, "1.6"}, {124, "1.2"}, {156, "0.8"}, {188, "0.4"}, {220, "  0"}}},
        {4.2, 5, {{60, "5"}, {92, "4"}, {124, "3"}, {156, "2"}, {188, "1"}, {220, "0"}}},
        {13, 20, {{60, "20"}, {92, "16"}, {124, "12"}, {156, " 8"}, {188, " 4"}, {220, " 0"}}},
        {0.6,
         1,
         {{60, "  1"}, {92, "0.8"}, {124, "0.6"}, {156, "0.4"}, {188, "0.2"}, {220, "  0"}}},
        // Nothing drawn, or less than 0.1 mg/l: the axis runs to 0.1.
        {0,
         0.1,
         {{60, " 0.1"}, {92, "0.08"}, {124, "0.06"}, {156, "0.04"}, {188, "0.02"}, {220, "   0"}}},
        {std::numeric_limits<double>::quiet_NaN(),
         0.1,
         {{60, " 0.1"}, {92, "0.08"}, {124, "0.06"}, {156, "0.04"}, {188, "0.02"}, {220, "   0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highest);
        const ConcentrationAxis axis = ConcentrationAxis::Fitted(c.highest);
        EXPECT_FALSE(axis.IsLogarithmic());
        EXPECT_DOUBLE_EQ(axis.Top(), c.top);
        EXPECT_EQ(Labels(axis), c.labels);
        // A tick every tenth of the axis, 16 rows apart.
        EXPECT_EQ(Rows(axis),
                  (std::vector<int>{60, 76, 92, 108, 124, 140, 156, 172, 188, 204, 220}));
        // The axis is 160 rows high, from 220 at its foot to 60 at its top, whatever its range.
        EXPECT_NEAR(static_cast<double>(axis.Height(c.top)), 160, 1e-9);
        EXPECT_TRUE(axis.Shows(c.top));
        EXPECT_FALSE(axis.Shows(c.top * 1.01));
    }
    // The reference levels where they lie on a 2 mg/l axis: only 2 * Cp50ss.
    const ConcentrationAxis two = ConcentrationAxis::Fitted(1.7);
    // 1.3 / 2 of 160 rows is 104.
    EXPECT_NEAR(static_cast<double>(two.Height(1.3)), 104, 1e-9);
    EXPECT_FALSE(two.Shows(5.6));
}

TEST(ConcentrationAxisTest, TheLogarithmicAxisHasFourDecadesFortyPixelsEach) {
    const ConcentrationAxis axis = ConcentrationAxis::Logarithmic();
    EXPECT_TRUE(axis.IsLogarithmic());
    const std::vector<std::pair<int, std::string>> labels = {
        {60, " 100"}, {100, "  10"}, {140, "   1"}, {180, " 0.1"}, {220, "0.01"}};
    EXPECT_EQ(Labels(axis), labels);
    // 100, then 9 to 1 times 10, 1, 0.1 and 0.01.
    ASSERT_EQ(axis.Ticks().size(), 37u);
    // Row = 220 - height, rounded: 220 - 158.2 = 61.8 gives 62. Index 0 is 100, 1 to 9 are 90 to
    // 10 and 10 to 18 are 9 to 1, so index 17 is 2 mg/l.
    EXPECT_EQ(Rows(axis)[1], 62);    // 90 mg/l: 40 log10(90 / 0.01) = 158.2 above the foot
    EXPECT_EQ(Rows(axis)[17], 128);  // 2 mg/l: 92.0 above it
    EXPECT_EQ(Rows(axis)[36], 220);
    struct Case {
        double c;
        double height;
    };
    // Values below the foot, zero and negative ones have height 0, as the logarithm would run far
    // down or not exist. The square root of 10 lies halfway through its decade: 40 * 2.5 = 100.
    for (const Case& c : {Case{100, 160}, Case{10, 120}, Case{1, 80}, Case{0.1, 40}, Case{0.01, 0},
                          Case{0.005, 0}, Case{0, 0}, Case{-1, 0}, Case{std::sqrt(10.0), 100}}) {
        EXPECT_NEAR(static_cast<double>(axis.Height(c.c)), c.height, 1e-9) << c.c;
    }
    EXPECT_TRUE(axis.Shows(5.6));
    EXPECT_TRUE(axis.Shows(1.3));
    // Height puts values under 0.01 on the foot, so only Shows can tell them from a real 0.01.
    EXPECT_FALSE(axis.Shows(0.001));
    EXPECT_FALSE(axis.Shows(101));
}

}  // namespace
