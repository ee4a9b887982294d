// The exact solution of the two-compartment model (no effect site) for a schedule of boluses
// and constant infusion rates, with the loaded set's constants: between changes the
// concentrations are sums of the two exponentials e^(-alpha t) and e^(-beta t) and the
// rate's steady part, evaluated in long double. The runs integrate the same model by
// fourth-order Runge-Kutta in 0.1-minute steps; with the Default (Hull) set they stay within
// 1.5e-8 (plasma) and 1.8e-8 (deep) of it, relative, at every row of the 120 minutes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <iterator>
#include <map>
#include <sstream>

#include "integrate/Integrate.h"
#include "model/ModelState.h"
#include "protocols/ResultSet.h"

// How far, relative, a run's concentrations may lie from the closed form: the Runge-Kutta
// error above with room to spare.
inline constexpr long double kClosedFormTolerance = 1e-7L;

struct Concentrations {
    long double plasma = 0;  // mg/l, central compartment
    long double deep = 0;    // mg/l, peripheral compartment
};

class ClosedForm {
  public:
    // Takes the constants of the model state as they are now.
    ClosedForm()
        : v1_(v1),
          a11_(-(static_cast<long double>(k10) + k12)),
          a12_(static_cast<long double>(k21) * v2 / v1),
          a21_(static_cast<long double>(k12) * v1 / v2),
          a22_(-(static_cast<long double>(k21) + k20)) {
        // The eigenvalues -alpha and -beta of the system matrix, both real and distinct.
        const long double half = (a11_ + a22_) / 2;
        const long double root = std::sqrt((a11_ - a22_) * (a11_ - a22_) / 4 + a12_ * a21_);
        lambda_[0] = half - root;
        lambda_[1] = half + root;
    }

    // From minute `minute` on: a bolus of bolusMg into the central compartment at that
    // minute and the infusion rateMgPerHour until the next change.
    ClosedForm& Change(int minute, long double bolusMg, long double rateMgPerHour) {
        changes_[minute] = {bolusMg, rateMgPerHour};
        return *this;
    }
    // A bolus at `minute` with the rate in force left as it is.
    ClosedForm& Bolus(int minute, long double bolusMg) {
        changes_[minute] = {bolusMg, RateBefore(minute)};
        return *this;
    }

    // The concentrations at `minute` (a real), with a change at that very minute not yet
    // given unless withChange.
    Concentrations At(long double minute, bool withChange = true) const {
        Concentrations c;
        long double from = 0;
        long double rate = 0;
        for (const auto& [when, change] : changes_) {
            if (when > minute || (when == minute && !withChange)) {
                break;
            }
            c = After(c, when - from, rate);
            c.plasma += change.bolusMg / v1_;
            rate = change.rateMgPerHour;
            from = when;
        }
        return After(c, minute - from, rate);
    }

  private:
    struct Dosing {
        long double bolusMg;
        long double rateMgPerHour;
    };

    long double RateBefore(int minute) const {
        const auto next = changes_.lower_bound(minute);
        return next == changes_.begin() ? 0 : std::prev(next)->second.rateMgPerHour;
    }

    // c after t minutes of the constant rate: x(t) = e^(At) x(0) + A^-1 (e^(At) - I) b with
    // b = (rate / (60 v1), 0), e^(At) summed over the projections on the two eigenvectors.
    Concentrations After(Concentrations c, long double t, long double rateMgPerHour) const {
        const long double input = rateMgPerHour / (60 * v1_);
        Concentrations out{0, 0};
        for (int i = 0; i < 2; ++i) {
            const long double l = lambda_[i], other = lambda_[1 - i];
            // The projection (A - other I) / (l - other) applied to c and to b.
            const long double d = l - other;
            const long double pc1 = ((a11_ - other) * c.plasma + a12_ * c.deep) / d;
            const long double pc2 = (a21_ * c.plasma + (a22_ - other) * c.deep) / d;
            const long double pb1 = (a11_ - other) * input / d;
            const long double pb2 = a21_ * input / d;
            const long double grow = std::exp(l * t);
            const long double gain = std::expm1(l * t) / l;  // (e^(l t) - 1) / l
            out.plasma += pc1 * grow + pb1 * gain;
            out.deep += pc2 * grow + pb2 * gain;
        }
        return out;
    }

    long double v1_, a11_, a12_, a21_, a22_;
    long double lambda_[2];
    std::map<int, Dosing> changes_;  // by minute
};

// Which state a run's table holds at the row of a change after minute 0 (the doses at minute
// 0 show in row 0 in every run).
enum class ChangeRow { kShowsTheChange, kHoldsTheStateBefore };

// Every row of the table, plasma and deep, within kClosedFormTolerance of the closed form;
// the first row that is not is named.
inline ::testing::AssertionResult FollowsClosedForm(const TResultTable& table,
                                                    const ClosedForm& exact, ChangeRow atChange) {
    for (int row = 0; row < kTableRows; ++row) {
        const bool withChange = row == 0 || atChange == ChangeRow::kShowsTheChange;
        const Concentrations c = exact.At(row / 10.0L, withChange);
        const long double got[2] = {table[row][kC1], table[row][kC2]};
        const long double want[2] = {c.plasma, c.deep};
        for (int e = 0; e < 2; ++e) {
            if (std::fabs(got[e] - want[e]) > kClosedFormTolerance * std::fabs(want[e])) {
                std::ostringstream out;
                out << std::setprecision(17) << (e == 0 ? "plasma" : "deep") << " at row " << row
                    << ": closed form " << want[e] << ", run " << got[e];
                return ::testing::AssertionFailure() << out.str();
            }
        }
    }
    return ::testing::AssertionSuccess();
}
