/*
 * Checks the model's derivative functions directly, without a solver, against values worked out by
 * hand. Slot 1 of the state is C1, slot 2 the second compartment and slot 3 the effect site. The
 * parameters are globals, so a test sets them or loads a data set before the call.
 */
#include "model/Equations.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "support/TestSupport.h"

namespace {

// A slot that still holds this after a call was not written by it.
constexpr double kUntouched = -3.5;

class EquationTest : public ProgramStateTest {
  protected:
    TStateVector dydt{kUntouched, kUntouched, kUntouched, kUntouched};
};

TEST_F(EquationTest, DefaultSetAfterABolus) {
    TwoCompartmentDerivs(1.0, dydt, {0, 15, 0, 0}, 1);
    EXPECT_NEAR_REL(-(0.1336666 + 0.1796666) * 15, dydt[1], 1e-15);
    EXPECT_NEAR_REL(0.1796666 * 15 * 2.8 / 5.41, dydt[2], 1e-15);
    EXPECT_EQ(kUntouched, dydt[0]);
    EXPECT_EQ(kUntouched, dydt[3]);
}

TEST_F(EquationTest, InfusionAloneRaisesTheCentralConcentration) {
    inf_rate = 42;
    for (TDerivFunc deriv : {TwoCompartmentDerivs, EffectCompartmentDerivs}) {
        if (deriv == EffectCompartmentDerivs) {
            // The default set leaves v3 at 0, so the three-equation model gets a volume here.
            v3 = 1;
        }
        deriv(1.0, dydt, {0, 0, 0, 0}, 1);
        // 168 is 60 times the v1 of 2.8: C1 rises by 0.25.
        EXPECT_EQ(42.0 / 168, dydt[1]);
        EXPECT_EQ(0, dydt[2]);
    }
}

TEST_F(EquationTest, MaratheEffectSiteFollowsThePlasma) {
    LoadDataSet(kMarathe);
    EffectCompartmentDerivs(1.0, dydt, {0, 2.5, 0, 2.5}, 1);
    // Inflow and outflow balance at C1 = Ce because k1e v1 equals ke0 v3 in this set: 0.0000074 *
    // 4.62 = 0.074 * 0.000462.
    EXPECT_NEAR(0, dydt[3], 1e-15);
    EXPECT_EQ(kUntouched, dydt[0]);
    // The two effect-site terms of dC1/dt cancel: what remains is the two-compartment part.
    TStateVector two = dydt;
    TwoCompartmentDerivs(1.0, two, {0, 2.5, 0, 2.5}, 1);
    EXPECT_NEAR(two[1], dydt[1], 1e-15);
    // Away from equilibrium the effect site moves at ke0 (C1 - Ce).
    EffectCompartmentDerivs(1.0, dydt, {0, 3, 0, 1}, 1);
    EXPECT_NEAR_REL(0.074 * 2, dydt[3], 1e-12);
}

TEST_F(EquationTest, EffectOnChoosesTheThreeEquationModel) {
    EXPECT_EQ(2, ModelEquationCount());
    EXPECT_EQ(TwoCompartmentDerivs, ModelDerivs());
    LoadDataSet(kMarathe);
    EXPECT_EQ(3, ModelEquationCount());
    EXPECT_EQ(EffectCompartmentDerivs, ModelDerivs());
}

}  // namespace
