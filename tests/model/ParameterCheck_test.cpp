/*
 * Checks which parameter sets are accepted for use and the exact message that each refusal shows.
 * The tests assign the global parameters, call ParametersUsable and compare its answer; the
 * scripted messages of the fixture must be announced before the call that shows them. A refusal
 * has to leave the program state as it was.
 */
#include "model/ParameterCheck.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "support/TestSupport.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");
// The ending shared by most refusals. The dose message and the one for v3 at 0 with the effect
// site on spell out their own advice.
const std::string kEditor = " Open View/Edit to correct the Custom set.";

class UsableTest : public ProgramStateTest {};

TEST_F(UsableTest, BuiltInSetsAreUsable) {
    for (uint8_t set : {kDefaultHull, kAlternateHull, kMarathe}) {
        LoadDataSet(set);
        EXPECT_TRUE(ParametersUsable()) << static_cast<int>(set);
    }
    // Values that are odd but harmless: no effect site with an unused v3 of 0 or below,
    // negative or zero rate constants, a very small volume.
    LoadDataSet(kDefaultHull);
    // Only the volumes in use need to be above 0; v3 is not in use while effect_on is 0.
    v3 = -2;
    k10 = 0;
    k12 = -0.5;
    v1 = 1e-9;
    EXPECT_TRUE(ParametersUsable());
}

TEST_F(UsableTest, RefusesWithOneMessageAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void()> set;
        std::string message;
    };
    // The volumes v1 and v2 get the "greater than 0" wording even when infinite or NaN, while
    // other values are only asked to be finite. With both volumes bad, v1 alone is reported.
    const Case cases[] = {
        {"v1 zero", [] { v1 = 0; }, "v1 must be greater than 0 (it is 0)." + kEditor},
        {"v1 negative", [] { v1 = -2.5; }, "v1 must be greater than 0 (it is -2.5)." + kEditor},
        {"v1 NaN", [] { v1 = kNaN; }, "v1 must be greater than 0 (it is not a number)." + kEditor},
        {"v2 negative", [] { v2 = -1; }, "v2 must be greater than 0 (it is -1)." + kEditor},
        {"v2 infinite", [] { v2 = kInf; }, "v2 must be greater than 0 (it is infinite)." + kEditor},
        {"v1 before v2", [] { v1 = 0, v2 = 0; }, "v1 must be greater than 0 (it is 0)." + kEditor},
        {"v3 zero with the effect site", [] { v3 = 0, effect_on = 1; },
         "v3 must be greater than 0 while the effect site is modelled (it is 0). Open "
         "View/Edit to correct the Custom set; leaving it with Close turns the effect site off "
         "when v3 is 0 or less."},
        {"v3 infinite without the effect site", [] { v3 = -kInf; },
         "v3 must be a finite number (it is minus infinite)." + kEditor},
        {"k10 infinite", [] { k10 = kInf; },
         "k10 must be a finite number (it is infinite)." + kEditor},
        {"ke0 NaN", [] { ke0 = kNaN; },
         "ke0 must be a finite number (it is not a number)." + kEditor},
        {"dose infinite", [] { dose = kInf; },
         "dose must be a finite number (it is infinite). Load the parameter set again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting each case from a complete, valid set leaves the case's own change as the sole
        // reason for refusal.
        LoadDataSet(kMarathe);
        dataset = kCustom;
        effect_on = 0;
        c.set();
        // Taken after the case's change, so that only what the check itself alters would show as a
        // difference.
        const ProgramStateSnapshot before = TakeProgramStateSnapshot();
        script.ExpectMessage(c.message);
        EXPECT_FALSE(ParametersUsable());
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(before, TakeProgramStateSnapshot());
    }
    EXPECT_EQ(std::size(cases), script.Log().size());  // one message each, no more
}

TEST_F(UsableTest, VolumeOfTheEffectSiteCountsOnlyWhileItIsModelled) {
    v3 = 0;
    effect_on = 0;
    EXPECT_TRUE(ParametersUsable());
    // No lower limit applies beyond 0: a tiny v3 passes with the effect site on.
    v3 = 1e-6;
    effect_on = 1;
    EXPECT_TRUE(ParametersUsable());
}

}  // namespace
