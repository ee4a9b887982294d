#include "protocols/ProgramState.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "model/ModelState.h"
#include "protocols/Handover.h"

namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

template <std::size_t N>
bool SameBits(const std::array<double, N>& a, const std::array<double, N>& b) {
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](double x, double y) { return SameBits(x, y); });
}

bool SameBits(const std::optional<TResultSeries>& a, const std::optional<TResultSeries>& b) {
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return SameBits(a->plasma, b->plasma) && SameBits(a->deep, b->deep) &&
           SameBits(a->effect, b->effect) && a->last_index == b->last_index;
}

bool SameBits(const std::optional<TRateSeries>& a, const std::optional<TRateSeries>& b) {
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return SameBits(*a, *b);
}

}  // namespace

void ResetProgramState() {
    ClearModelState();
    ResultSeries.reset();
    RateSeries.reset();
    plotOnView = {};
}

ProgramStateSnapshot TakeProgramStateSnapshot() {
    ProgramStateSnapshot s;
    s.dose = dose;
    s.inf_rate = inf_rate;
    s.v1 = v1;
    s.v2 = v2;
    s.v3 = v3;
    s.k10 = k10;
    s.k12 = k12;
    s.k21 = k21;
    s.k20 = k20;
    s.k1e = k1e;
    s.ke0 = ke0;
    s.dataset = dataset;
    s.logscale = logscale;
    s.effect_on = effect_on;
    if (ResultSeries) {
        s.resultSeries = *ResultSeries;
    }
    if (RateSeries) {
        s.rateSeries = *RateSeries;
    }
    s.plotOnView = plotOnView;
    return s;
}

bool ProgramStateSnapshot::operator==(const ProgramStateSnapshot& o) const {
    const std::array<double, 11> mine = {dose, inf_rate, v1, v2, v3, k10, k12, k21, k20, k1e, ke0};
    const std::array<double, 11> theirs = {o.dose, o.inf_rate, o.v1,  o.v2,  o.v3, o.k10,
                                           o.k12,  o.k21,      o.k20, o.k1e, o.ke0};
    return SameBits(mine, theirs) && dataset == o.dataset && logscale == o.logscale &&
           effect_on == o.effect_on && SameBits(resultSeries, o.resultSeries) &&
           SameBits(rateSeries, o.rateSeries) && plotOnView == o.plotOnView;
}

void RestoreModelState(const ProgramStateSnapshot& s) {
    dose = s.dose;
    inf_rate = s.inf_rate;
    v1 = s.v1;
    v2 = s.v2;
    v3 = s.v3;
    k10 = s.k10;
    k12 = s.k12;
    k21 = s.k21;
    k20 = s.k20;
    k1e = s.k1e;
    ke0 = s.ke0;
    dataset = s.dataset;
    logscale = s.logscale;
    effect_on = s.effect_on;
    plotOnView = s.plotOnView;
}

// Inside, a run starts without the current result and rates, as a new one makes its own.
ProgramStateGuard::ProgramStateGuard()
    : saved_(TakeProgramStateSnapshot()),
      series_(std::move(ResultSeries)),
      rates_(std::move(RateSeries)),
      display_(InstalledResultDisplay()),
      wait_(InstalledWaitIndicator()) {}

ProgramStateGuard::~ProgramStateGuard() {
    SetWaitIndicator(wait_);
    SetResultDisplay(display_);
    ResultSeries = std::move(series_);
    RateSeries = std::move(rates_);
    RestoreModelState(saved_);
}
