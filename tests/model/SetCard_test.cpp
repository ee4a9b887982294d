/*
 * Checks the card of derived figures for a parameter set, the fastest rate of its equations and
 * the warning drawn from such a rate. Card tests load a set into the global state, adjust it, then
 * look up lines by name and unit or search the joined text. Both SetCardLines and FastestRate read
 * the state at the time of the call, so changes must come first.
 */
#include "model/SetCard.h"

#include <cmath>
#include <string>

#include "model/DataSets.h"
#include "model/FixedText.h"
#include "model/ModelState.h"
#include "support/TestSupport.h"

namespace {

class SetCardTest : public ProgramStateTest {
  protected:
    // The value of the card's line of a name and unit.
    std::string Value(const std::string& name, const std::string& unit) {
        // The name alone is not enough: plasma clearance appears once in l/min and once in
        // ml/kg/min.
        for (const CardLine& line : SetCardLines(modelState, dataset)) {
            if (line.name == name && line.unit == unit) {
                return line.value;
            }
        }
        // In brackets to differ from "none", which the card itself shows for a figure that has no
        // value.
        return "(none)";
    }
};

TEST_F(SetCardTest, TheFiguresOfEachBuiltInSet) {
    // For the default set, clearance is v1 k10 = 2.8 * 0.1336666 = 0.374, and the steady-state
    // volume is v1 (1 + k12 / k21) = 8.21.
    struct Case {
        uint8_t set;
        const char *fast, *slow, *clearance, *perKg, *volume, *source, *site, *for50, *for10, *ke0;
    } cases[] = {
        {kDefaultHull, "1.86", "20.8", "0.374", "5.35", "8.21", "Hull", "Deep compartment", "0.764",
         "1.139", "(none)"},
        {kAlternateHull, "1.86", "20.8", "0.374", "5.35", "11.23", "Hull", "Deep compartment",
         "0.490", "0.730", "(none)"},
        {kMarathe, "3.63", "18.5", "0.406", "5.79", "7.97", "Marathe", "Effect site", "0.743",
         "1.158", "9.37"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.set));
        LoadDataSet(c.set);
        EXPECT_EQ(c.fast, Value("Half-life, fast", "min"));
        EXPECT_EQ(c.slow, Value("Half-life, slow", "min"));
        EXPECT_EQ(c.clearance, Value("Plasma clearance", "l/min"));
        EXPECT_EQ(c.perKg, Value("Plasma clearance", "ml/kg/min"));
        EXPECT_EQ(c.volume, Value("Volume at steady state", "l"));
        EXPECT_EQ(c.source, Value("Source", ""));
        EXPECT_EQ(c.for50, Value(std::string(c.site) + " for 50 % response", "mg/l"));
        EXPECT_EQ(c.for10, Value(std::string(c.site) + " for 10 % response", "mg/l"));
        EXPECT_EQ(c.ke0, Value("Effect-site half-life (ln 2 / ke0)", "min"));
    }
}

TEST_F(SetCardTest, ACustomSetHasNoSourceAndNoResponseFigures) {
    LoadDataSet(kDefaultHull);
    dataset = kCustom;
    // The slow rate becomes 0 and k12 / k21 has no value, so the slow half-life and the
    // steady-state volume both read "none".
    k21 = 0;  // the deep compartment keeps what it takes
    const std::string text = CardText(SetCardLines(modelState, dataset));
    EXPECT_EQ(0u, text.find("Data set\tCustom\t\n"));
    EXPECT_EQ(std::string::npos, text.find("Source"));
    EXPECT_EQ(std::string::npos, text.find("response"));
    EXPECT_NE(std::string::npos, text.find("Volume at steady state\tnone\tl\n"));
    EXPECT_NE(std::string::npos, text.find("Half-life, slow\tnone\tmin\n"));
    // Everything that enters the deep compartment is lost to the plasma.
    EXPECT_EQ(FixedText(v1 * (k10 + k12), 0, 3) + "\tl/min",
              text.substr(text.find("Plasma clearance\t") + 17, 11));
}

TEST_F(SetCardTest, TheFastestRateOfTwoAndThreeEquations) {
    struct Case {
        uint8_t set;
        double k10;
        bool effect;
        double fastest;
    } cases[] = {
        {kDefaultHull, 27.85, false, 28.03},       // the Custom defaults' k12 and k21
        {kDefaultHull, 0.1336666, false, 0.3727},  // ln 2 / the fast half-life
        {kMarathe, 0.0878, true, 0.1910},
    };
    for (const Case& c : cases) {
        LoadDataSet(c.set);
        // Without the effect site the rate is the larger root for k10, k12 and k21. With k10 at
        // 0.1336666 the sum is 0.4063 and the root of the discriminant 0.3397, giving half of
        // 0.7460, or 0.3730.
        k10 = c.k10;
        effect_on = c.effect ? 1 : 0;
        EXPECT_NEAR(c.fastest, FastestRate(modelState), 0.005) << c.k10;
    }
    // A fast effect site: the third equation's own rate dominates.
    LoadDataSet(kMarathe);
    ke0 = 40;
    // Keeps ke0 / k1e at the 10000 of the loaded set, which is also its v1 / v3, so the effect
    // site still settles at C1.
    k1e = 40.0 / 10000;
    EXPECT_NEAR(40.0, FastestRate(modelState), 0.01);
}

TEST(StepWarningTest, SaysHowFastAndHowBad) {
    // A rate of 10 still draws no warning.
    EXPECT_EQ("", StepWarning(10));
    EXPECT_EQ("", StepWarning(0.3));
    EXPECT_NE(std::string::npos, StepWarning(12).find("12.00 per minute: runs with this set are "
                                                      "not accurate"));
    EXPECT_NE(std::string::npos, StepWarning(28.03).find("meaningless"));
    // The stronger wording begins between 27.84 and 27.85.
    EXPECT_NE(std::string::npos, StepWarning(27.85).find("meaningless"));
    EXPECT_EQ(std::string::npos, StepWarning(27.84).find("meaningless"));
}

}  // namespace
