/*
 * Builds runs by hand, without simulating anything, and compares the texts that RunName and
 * RunProtocolLine make of them. The protocol picks the form of the text, and for some protocols
 * the dosing fills it in: a target, the list of changes, or the set and protocol whose doses were
 * given. The first test covers RunName alone, the second shows where the two functions part, and
 * the third that different doses give different names.
 */
#include "protocols/RunName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/ResultSet.h"

namespace {

// A run of a protocol that gave these changes (minute, mg/kg, mg/kg/h).
TRun Given(uint8_t protocol, const std::vector<std::array<double, 3>>& changes, double target = 0) {
    TRun run;
    run.protocol = protocol;
    run.dosing.targetMgPerL = target;
    for (const auto& [minute, bolus, rate] : changes) {
        // The cases are written per kg, but a change holds mg and mg/h, so both amounts are
        // multiplied by the weight here and RunName has to divide it out again to print 0.4 mg/kg
        // for 0.4.
        run.dosing.changes.push_back({minute, bolus * kPatientWeightKg, rate * kPatientWeightKg});
    }
    return run;
}

TEST(RunNameTest, SaysWhatTheRunGave) {
    struct Case {
        TRun run;
        const char* name;
    };
    // Which part of the dosing counts depends on the protocol. The constant-concentration names
    // show the target whether or not there are changes, while the custom names list the changes:
    // {40, 0.1, 0.6} becomes 0.1 mg/kg + 0.6 mg/kg/h at 40. A change with both parts 0 still needs
    // a text, so {90, 0, 0} becomes 0 mg/kg/h at 90.
    const Case cases[] = {
        {Given(kSingleDose, {{0, 0.6, 0}}), "Single dose, 0.6mg/kg."},
        {Given(kBolus02Infusion, {{0, 0.2, 0.6}}), "Dose 0.2mg/kg, infusion 0.6mg/kg.hour."},
        {Given(kConstantConcentration, {{0, 0.1, 1.4}}, 2), "Constant 2 mg/l"},
        {Given(kConstantConcentration, {}, 1.5), "Constant 1.5 mg/l"},
        // The shortest decimal that reads back as the target, not a rounding of it.
        {Given(kConstantConcentration, {}, 2.0000001), "Constant 2.0000001 mg/l"},
        {Given(kCustomProtocol, {{0, 0.4, 0.3}, {40, 0.1, 0.6}, {90, 0, 0}}),
         "Custom: 0.4 mg/kg + 0.3 mg/kg/h at 0, 0.1 mg/kg + 0.6 mg/kg/h at 40, 0 mg/kg/h at 90"},
        // A part that is 0 is left out.
        {Given(kCustomProtocol, {{0, 0.6, 0}, {30, 0, 0.15}}),
         "Custom: 0.6 mg/kg at 0, 0.15 mg/kg/h at 30"},
        // Five changes are named, more are cut.
        {Given(kCustomProtocol,
               {{0, 0.5, 0}, {10, 0.1, 0}, {20, 0.1, 0}, {30, 0.1, 0}, {40, 0.1, 0}}),
         "Custom: 0.5 mg/kg at 0, 0.1 mg/kg at 10, 0.1 mg/kg at 20, 0.1 mg/kg at 30, "
         "0.1 mg/kg at 40"},
        {Given(kCustomProtocol,
               {{0, 0.5, 0}, {10, 0.1, 0}, {20, 0.1, 0}, {30, 0.1, 0}, {40, 0.1, 0}, {50, 0.1, 0}}),
         "Custom: 0.5 mg/kg at 0, 0.1 mg/kg at 10, 0.1 mg/kg at 20, 0.1 mg/kg at 30, "
         "0.1 mg/kg at 40 ..."},
        {Given(kCustomProtocol, {}), "Custom protocol."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunName(c.run), c.name);
    }
}

// A run whose line depends on what it held or where its doses came from.
TEST(RunNameTest, TargetBlockAndGivenDosesSayTheirTargetAndSets) {
    TRun block;
    block.protocol = kTargetBlock;
    block.tag = kDefaultHull;
    // A response other than 0 takes the line: 12.5 is printed and the target of 1.05 is not. With
    // the response at 0, as in the next run, the target is printed instead.
    block.dosing.blockResponse = 12.5;
    block.dosing.blockTarget = 1.05;
    TRun custom = block;
    custom.tag = kCustom;
    custom.dosing.blockResponse = 0;
    custom.dosing.blockTarget = 1;
    TRun effect = custom;
    // Only this flag differs from the run before, and it turns the deep compartment into the
    // effect site.
    effect.effectOn = true;
    TRun given = block;
    given.protocol = kGivenDoses;
    given.tag = kMarathe;
    given.effectOn = true;
    given.dosing.dosesOf = DosesOf{kDefaultHull, kTargetBlock, false};
    // The block response of 12.5 is still in this copy, yet the line reads as a single dose,
    // because the protocol in dosesOf picks the text.
    TRun givenSingle = given;
    givenSingle.dosing.dosesOf = DosesOf{kAlternateHull, kSingleDose, false};
    struct Case {
        const TRun& run;
        const char *line, *name;
    } cases[] = {
        {block, "Target response 12.5 %, computed infusion.",
         "Target response 12.5 %, computed infusion."},
        {custom, "Target 1 mg/l at the deep compartment, computed infusion.",
         "Target 1 mg/l at the deep compartment, computed infusion."},
        {effect, "Target 1 mg/l at the effect site, computed infusion.",
         "Target 1 mg/l at the effect site, computed infusion."},
        {given, "Doses of Default ( Hull ): Target response 12.5 %, computed infusion.",
         "Marathe given Default ( Hull )'s doses"},
        {givenSingle, "Doses of Alternate ( Hull ): Single dose, 0.6mg/kg.",
         "Marathe given Alternate ( Hull )'s doses"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line, RunProtocolLine(c.run));
        EXPECT_EQ(c.name, RunName(c.run));
    }
    // No changes are given, so the 0.6 comes from the protocol itself.
    EXPECT_EQ("Single dose, 0.6mg/kg.", RunProtocolLine(Given(kSingleDose, {})));
    // A target block has no fixed line, since its text needs the run's response or target; a
    // caller holding only the protocol has to be ready for null.
    EXPECT_EQ(nullptr, ProtocolLine(kTargetBlock));
}

// Two runs of one protocol that gave different doses are told apart.
TEST(RunNameTest, TwoRunsOfOneProtocolHaveDifferentNames) {
    EXPECT_NE(RunName(Given(kConstantConcentration, {}, 2)),
              RunName(Given(kConstantConcentration, {}, 3)));
    // The boluses are equal, so the rate alone has to tell these names apart.
    EXPECT_NE(RunName(Given(kCustomProtocol, {{0, 0.6, 0.6}})),
              RunName(Given(kCustomProtocol, {{0, 0.6, 0.3}})));
}

}  // namespace
