#include "protocols/DecrementTimes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "integrate/Integrate.h"
#include "model/DataSets.h"
#include "model/Equations.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ProgramState.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

namespace {

class DecrementTimesTest : public ProgramStateTest {
  protected:
    // The Custom set from a file holding these lines under [constants].
    void LoadCustom(const std::string& lines) {
        const std::string path = WriteFile("custom.ini", "[constants]\r\n" + lines);
        script.ExpectOpenDialog({kIniFilter, "Open INI file", "QUORVANE.INI"}, {true, path});
        LoadDataSet(kCustom);
    }
};

const DecrementRow& RowOf(const DecrementTable& table, int duration) {
    return table.rows.at(static_cast<std::size_t>(duration / kDecrementStepMinutes - 1));
}

std::string Shown(const std::optional<double>& minutes) {
    return DecrementFields({0, minutes, std::nullopt, std::nullopt}, false)[1];
}

TEST_F(DecrementTimesTest, OneRowForEachDurationFromFiveTo240Minutes) {
    const DecrementTable table = ComputeDecrementTimes();
    ASSERT_EQ(table.rows.size(), 48u);
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        EXPECT_EQ(table.rows[i].durationMinutes, 5 * static_cast<int>(i + 1));
    }
    EXPECT_EQ(table.dataset, kDefaultHull);
    EXPECT_FALSE(table.effectModelled);
}

// The figures a teacher quotes for the Default ( Hull ) set at 0.6 mg/kg/h, as the table shows
// them (to 0.1 minute).
TEST_F(DecrementTimesTest, DefaultHullGivesTheQuotedTimes) {
    struct Case {
        int duration;
        const char* half;
        const char* fifth;
    };
    const Case cases[] = {{10, "3.9", "21.5"},
                          {30, "7.2", "33.0"},
                          {60, "9.5", "36.4"},
                          {120, "10.5", "37.6"},
                          {240, "10.6", "37.8"}};
    const DecrementTable table = ComputeDecrementTimes();
    for (const Case& c : cases) {
        SCOPED_TRACE("D = " + std::to_string(c.duration));
        const DecrementRow& row = RowOf(table, c.duration);
        EXPECT_EQ(Shown(row.plasmaHalf), c.half);
        EXPECT_EQ(Shown(row.plasmaFifth), c.fifth);
        EXPECT_FALSE(row.effectHalf.has_value());
    }
}

// On Marathe the effect site is still rising when a short infusion stops, so it takes longer
// to halve than after a long one. "About" 42 and 25 minutes: within half a minute.
TEST_F(DecrementTimesTest, MaratheEffectSiteHalvesLaterAfterAShortInfusion) {
    LoadDataSet(kMarathe);
    const DecrementTable table = ComputeDecrementTimes();
    ASSERT_TRUE(table.effectModelled);
    const DecrementRow& shortRow = RowOf(table, 10);
    const DecrementRow& longRow = RowOf(table, 240);
    ASSERT_TRUE(shortRow.effectHalf && longRow.effectHalf);
    EXPECT_NEAR(*shortRow.effectHalf, 42, 0.5);
    EXPECT_NEAR(*longRow.effectHalf, 25, 0.5);
    // Every duration has its plasma and effect-site times.
    for (const DecrementRow& row : table.rows) {
        EXPECT_TRUE(row.plasmaHalf && row.plasmaFifth && row.effectHalf) << row.durationMinutes;
    }
}

// One compartment (k12 = k21 = 0): after the stop C1(t) = C1(stop) exp(-k10 t), so the plasma
// halves in ln 2 / k10 and falls to 20 % in ln 5 / k10, whatever D. Both errors of the
// computed time make it late, never early: classical Runge-Kutta's factor per step,
// 1 - z + z^2/2 - z^3/6 + z^4/24 with z = k10 h, exceeds exp(-z) (by about z^5 / 120, a
// relative lateness of z^4 / 120, below 1e-9 here), and the chord between two rows of a
// convex decay lies above it and meets the level later, by at most h^2 k10 exp(k10 h) / 8
// (the chord's largest gap h^2 k10^2 C / 8 over the slope k10 C exp(-k10 h)) for h = 0.1.
TEST_F(DecrementTimesTest, OneCompartmentHalvesInLn2OverK10WhateverTheDuration) {
    for (const char* k10Text : {"0.05", "0.1336666", "0.5"}) {
        SCOPED_TRACE(std::string("k10 = ") + k10Text);
        LoadCustom(std::string("k12 = 0\r\nk21 = 0\r\nk10 = ") + k10Text + "\r\n");
        ASSERT_EQ(k12, 0);
        ASSERT_EQ(k21, 0);
        const long double k = k10;
        const long double h = 0.1L;
        const double late = static_cast<double>(h * h * k * std::exp(k * h) / 8 + 1e-9L);
        const double half = static_cast<double>(std::log(2.0L) / k);
        const double fifth = static_cast<double>(std::log(5.0L) / k);
        const DecrementTable table = ComputeDecrementTimes();
        for (const DecrementRow& row : table.rows) {
            SCOPED_TRACE("D = " + std::to_string(row.durationMinutes));
            ASSERT_TRUE(row.plasmaHalf && row.plasmaFifth);
            EXPECT_GE(*row.plasmaHalf, half - 1e-9);
            EXPECT_LE(*row.plasmaHalf, half + late);
            EXPECT_GE(*row.plasmaFifth, fifth - 1e-9);
            EXPECT_LE(*row.plasmaFifth, fifth + late);
        }
    }
}

// Without elimination (k10 = k20 = 0, no peripheral compartment) the plasma never falls: no
// time anywhere, after the full 600 minutes.
TEST_F(DecrementTimesTest, ALevelNotReachedWithin600MinutesHasNoTime) {
    LoadCustom("k12 = 0\r\nk21 = 0\r\nk10 = 0\r\nk20 = 0\r\n");
    const DecrementTable table = ComputeDecrementTimes();
    ASSERT_EQ(table.rows.size(), 48u);
    for (const DecrementRow& row : table.rows) {
        EXPECT_FALSE(row.plasmaHalf.has_value()) << row.durationMinutes;
        EXPECT_FALSE(row.plasmaFifth.has_value()) << row.durationMinutes;
    }
    EXPECT_EQ(DecrementFields(table.rows[0], false), (std::vector<std::string>{"5", "-", "-"}));
}

// A slow elimination: 50 % is reached within the 600 minutes, 20 % only after them.
// One compartment with k10 = ln 2 / 300: halving takes 300 minutes, falling to 20 % 697.
TEST_F(DecrementTimesTest, TheHorizonIs600MinutesAfterTheStop) {
    LoadCustom("k12 = 0\r\nk21 = 0\r\nk10 = 0.0023104906\r\n");
    const DecrementTable table = ComputeDecrementTimes();
    for (const DecrementRow& row : table.rows) {
        ASSERT_TRUE(row.plasmaHalf.has_value());
        EXPECT_NEAR(*row.plasmaHalf, 300, 0.01);
        EXPECT_FALSE(row.plasmaFifth.has_value());
    }
}

// The horizon's last minute counts: one compartment halving in 599.5 minutes (k10 = ln 2 /
// 599.5) or falling to 20 % in 599.8 (k10 = ln 5 / 599.8) has its time, one halving in 600.5
// has none.
TEST_F(DecrementTimesTest, ALevelReachedInTheLastMinuteBeforeTheHorizonHasItsTime) {
    const struct {
        const char* k10;
        std::optional<double> half;
        std::optional<double> fifth;
    } cases[] = {
        {"0.001156208808", 599.5, std::nullopt},
        {"0.002683290951", std::log(2.0) / 0.002683290951, 599.8},
        {"0.001154283398", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k10);
        LoadCustom(std::string("k12 = 0\r\nk21 = 0\r\nk10 = ") + c.k10 + "\r\n");
        const DecrementTable table = ComputeDecrementTimes();
        for (const DecrementRow& row : {table.rows.front(), table.rows.back()}) {
            SCOPED_TRACE("D = " + std::to_string(row.durationMinutes));
            ASSERT_EQ(row.plasmaHalf.has_value(), c.half.has_value());
            ASSERT_EQ(row.plasmaFifth.has_value(), c.fifth.has_value());
            if (c.half) {
                EXPECT_NEAR(*row.plasmaHalf, *c.half, 0.01);
            }
            if (c.fifth) {
                EXPECT_NEAR(*row.plasmaFifth, *c.fifth, 0.01);
            }
        }
    }
}

// An effect site with no inflow (v3 > 0, k1e = ke0 = 0 leaves it empty) has nothing to halve.
TEST_F(DecrementTimesTest, AnEffectSiteEmptyAtTheStopHasNoTime) {
    LoadDataSet(kDefaultHull);
    v3 = 0.5;
    effect_on = 1;
    const DecrementTable table = ComputeDecrementTimes();
    ASSERT_TRUE(table.effectModelled);
    for (const DecrementRow& row : table.rows) {
        EXPECT_FALSE(row.effectHalf.has_value()) << row.durationMinutes;
        EXPECT_TRUE(row.plasmaHalf.has_value()) << row.durationMinutes;
    }
}

// Constants the 0.1-minute step cannot follow: the runs overflow, and the table says so rather
// than that no level is reached. With k10 = 1000 every run overflows within its infusion. With
// k10 = -1 (one compartment) the plasma grows as 0.25 (e^t - 1) mg/l from the start of the
// infusion and never falls: beyond any double after 711.2 minutes, so the runs of D = 115 and
// longer overflow within their 600 minutes after the stop, and the shorter ones only never
// reach their levels.
TEST_F(DecrementTimesTest, RunsThatOverflowAreToldFromLevelsNotReached) {
    struct Case {
        const char* k10;
        int firstOverflowing;  // D of the first run that overflows
        const char* text;
    };
    const std::string why =
        " grow beyond any number that can be shown: the 0.1-minute integration step cannot "
        "follow these model constants. Open View/Edit to correct the Custom set.";
    const Case cases[] = {
        {"1000", 5, "No decrement times: the runs overflow. Their concentrations"},
        {"-1", 115,
         "The runs of D = 115 to 240 minutes overflow (\"overflow\" in the table): their "
         "concentrations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("k10 = ") + c.k10);
        LoadCustom(std::string("k12 = 0\r\nk21 = 0\r\nk10 = ") + c.k10 + "\r\n");
        const DecrementTable table = ComputeDecrementTimes();
        ASSERT_EQ(table.rows.size(), 48u);
        for (const DecrementRow& row : table.rows) {
            SCOPED_TRACE("D = " + std::to_string(row.durationMinutes));
            const bool overflows = row.durationMinutes >= c.firstOverflowing;
            EXPECT_EQ(row.overflows, overflows);
            EXPECT_FALSE(row.plasmaHalf.has_value());
            EXPECT_FALSE(row.plasmaFifth.has_value());
            const std::string field = overflows ? "overflow" : "-";
            EXPECT_EQ(
                DecrementFields(row, false),
                (std::vector<std::string>{std::to_string(row.durationMinutes), field, field}));
        }
        EXPECT_EQ(EveryDecrementRunOverflows(table), c.firstOverflowing == 5);
        EXPECT_EQ(DecrementOverflowText(table), std::optional<std::string>(c.text + why));
    }
    // A set whose runs are all finite has nothing to say.
    LoadDataSet(kMarathe);
    EXPECT_EQ(DecrementOverflowText(ComputeDecrementTimes()), std::nullopt);
}

// The durations of the runs that overflow, as spans of steps; a time found before the overflow
// is kept, and a level not reached by a run that does not overflow stays "-".
TEST_F(DecrementTimesTest, TheOverflowTextNamesTheDurations) {
    struct Case {
        std::vector<int> overflowing;
        const char* durations;
    };
    const Case cases[] = {
        {{240}, "240"},
        {{5, 10}, "5 to 10"},
        {{5, 15}, "5 and 15"},
        {{5, 10, 20, 25, 30, 240}, "5 to 10, 20 to 30 and 240"},
    };
    for (const Case& c : cases) {
        DecrementTable table;
        table.effectModelled = true;
        for (int d = 5; d <= 240; d += 5) {
            const bool overflows =
                std::find(c.overflowing.begin(), c.overflowing.end(), d) != c.overflowing.end();
            table.rows.push_back({d, 3.0, std::nullopt, std::nullopt, overflows});
        }
        EXPECT_FALSE(EveryDecrementRunOverflows(table));
        const std::optional<std::string> text = DecrementOverflowText(table);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->substr(0, text->find(" minutes overflow")),
                  std::string("The runs of D = ") + c.durations);
        const DecrementRow& first = RowOf(table, c.overflowing[0]);
        EXPECT_EQ(DecrementFields(first, true),
                  (std::vector<std::string>{std::to_string(first.durationMinutes), "3.0",
                                            "overflow", "overflow"}));
        EXPECT_EQ(DecrementFields(RowOf(table, 235), true),
                  (std::vector<std::string>{"235", "3.0", "-", "-"}));
    }
}

// The model is linear: half the rate gives the same times (to rounding).
TEST_F(DecrementTimesTest, TheTimesDoNotDependOnTheRate) {
    LoadDataSet(kMarathe);
    const DecrementTable full = ComputeDecrementTimes(0.6);
    const DecrementTable half = ComputeDecrementTimes(0.3);
    ASSERT_EQ(full.rows.size(), half.rows.size());
    for (std::size_t i = 0; i < full.rows.size(); ++i) {
        EXPECT_NEAR(*full.rows[i].plasmaHalf, *half.rows[i].plasmaHalf, 1e-9);
        EXPECT_NEAR(*full.rows[i].plasmaFifth, *half.rows[i].plasmaFifth, 1e-9);
        EXPECT_NEAR(*full.rows[i].effectHalf, *half.rows[i].effectHalf, 1e-9);
    }
}

// The plainest computation of the same definition: each duration's infusion from an empty
// patient and its whole 600-minute decay, in pieces of another length than the table's, every
// row kept, then the first row at or below each level.
std::optional<double> FirstFall(const std::vector<TStateVector>& rows, int element,
                                long double fraction) {
    const long double level = fraction * rows[0][element];
    if (!(rows[0][element] > 0)) {
        return std::nullopt;
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const long double a = rows[r - 1][element];
        const long double b = rows[r][element];
        if (b <= level) {
            return static_cast<double>((static_cast<long double>(r - 1) + (a - level) / (a - b)) /
                                       10);
        }
    }
    return std::nullopt;
}

DecrementRow PlainRow(int duration) {
    const double saved = inf_rate;
    auto table = std::make_unique<TResultTable>();
    uint8_t err = 0;
    TStateVector y{0, 0, 0, 0};
    inf_rate = 42;
    for (int done = 0; done < duration;) {
        const int piece = std::min(duration - done, 120);
        const auto steps = static_cast<int16_t>(10 * piece);
        RungeKutta(ModelEquationCount(), 0, piece, y, ModelDerivs(), steps, steps, *table, err);
        EXPECT_EQ(err, kIntegrationOk);
        y = (*table)[10 * piece];
        done += piece;
    }
    inf_rate = 0;
    std::vector<TStateVector> rows = {y};
    for (int piece = 0; piece < 10; ++piece) {
        RungeKutta(ModelEquationCount(), 0, 60, y, ModelDerivs(), 600, 600, *table, err);
        EXPECT_EQ(err, kIntegrationOk);
        rows.insert(rows.end(), table->begin() + 1, table->begin() + 601);
        y = (*table)[600];
    }
    inf_rate = saved;
    DecrementRow row;
    row.durationMinutes = duration;
    row.plasmaHalf = FirstFall(rows, kC1, 0.5L);
    row.plasmaFifth = FirstFall(rows, kC1, 0.2L);
    if (ModelEquationCount() == 3) {
        row.effectHalf = FirstFall(rows, kC3, 0.5L);
    }
    return row;
}

TEST_F(DecrementTimesTest, EqualsThePlainComputationBitForBit) {
    for (const uint8_t set : {kDefaultHull, kAlternateHull, kMarathe}) {
        LoadDataSet(set);
        const DecrementTable table = ComputeDecrementTimes();
        for (const int duration : {5, 10, 115, 120, 125, 240}) {
            SCOPED_TRACE("set " + std::to_string(set) + ", D = " + std::to_string(duration));
            const DecrementRow plain = PlainRow(duration);
            const DecrementRow& row = RowOf(table, duration);
            EXPECT_EQ(row.plasmaHalf, plain.plasmaHalf);
            EXPECT_EQ(row.plasmaFifth, plain.plasmaFifth);
            EXPECT_EQ(row.effectHalf, plain.effectHalf);
        }
    }
}

// The computation sets inf_rate for its infusion; afterwards everything is as it was, also the
// current result of a run.
TEST_F(DecrementTimesTest, LeavesTheProgramStateAsItWas) {
    for (const uint8_t set : {kDefaultHull, kMarathe}) {
        LoadDataSet(set);
        RunPreset(kInfusionPresets[2]);  // inf_rate 42 mg/h, dose 28 mg, a current result
        dose = 12.5;
        inf_rate = 17.25;
        const ProgramStateSnapshot before = TakeProgramStateSnapshot();
        ComputeDecrementTimes();
        EXPECT_EQ(TakeProgramStateSnapshot(), before);
    }
}

TEST_F(DecrementTimesTest, TextIsTabSeparatedWithAHeaderAndALineForEachDuration) {
    DecrementTable table;
    table.effectModelled = false;
    table.rows = {{5, 2.04, 16.96, std::nullopt}, {10, 3.9499, std::nullopt, std::nullopt}};
    EXPECT_EQ(DecrementText(table),
              "D (min)\tplasma -50 % (min)\tplasma -80 % (min)\n"
              "5\t2.0\t17.0\n"
              "10\t3.9\t-\n");
    EXPECT_EQ(DecrementCsv(table),
              "D (min),plasma -50 % (min),plasma -80 % (min)\r\n"
              "5,2.0,17.0\r\n"
              "10,3.9,-\r\n");

    table.effectModelled = true;
    table.rows = {{240, 10.64, 37.75, 25.04}, {5, 1.0, 2.0, std::nullopt}};
    EXPECT_EQ(DecrementText(table),
              "D (min)\tplasma -50 % (min)\tplasma -80 % (min)\teffect -50 % (min)\n"
              "240\t10.6\t37.8\t25.0\n"
              "5\t1.0\t2.0\t-\n");
}

TEST_F(DecrementTimesTest, TheWholeTableAsText) {
    LoadDataSet(kMarathe);
    const std::string text = DecrementText(ComputeDecrementTimes());
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the last line ends with LF";
    ASSERT_EQ(lines.size(), 49u);
    EXPECT_EQ(lines[0], "D (min)\tplasma -50 % (min)\tplasma -80 % (min)\teffect -50 % (min)");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 3) << lines[i];
        EXPECT_EQ(lines[i].find('\r'), std::string::npos);
        EXPECT_EQ(lines[i].substr(0, lines[i].find('\t')), std::to_string(5 * i));
    }
}

}  // namespace
