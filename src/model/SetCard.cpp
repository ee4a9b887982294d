#include "model/SetCard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>

#include "model/DataSets.h"
#include "model/FixedText.h"
#include "model/TrainOfFour.h"

namespace {

using Real = long double;

// The roots of x^2 + b x + c, as a pair of (possibly complex) numbers.
std::array<std::complex<Real>, 2> QuadraticRoots(Real b, Real c) {
    const std::complex<Real> root = std::sqrt(std::complex<Real>(b * b - 4 * c));
    return {(-b + root) / Real(2), (-b - root) / Real(2)};
}

// The roots of x^3 + a x^2 + b x + c (Cardano's formula on complex numbers).
std::array<std::complex<Real>, 3> CubicRoots(Real a, Real b, Real c) {
    const Real p = b - a * a / 3;
    const Real q = 2 * a * a * a / 27 - a * b / 3 + c;
    const std::complex<Real> d = std::sqrt(std::complex<Real>(q * q / 4 + p * p * p / 27));
    std::complex<Real> u = std::pow(-q / Real(2) + d, Real(1) / 3);
    if (std::abs(u) == 0) {
        u = std::pow(-q / Real(2) - d, Real(1) / 3);
    }
    const std::complex<Real> omega(-0.5L, std::sqrt(3.0L) / 2);
    std::array<std::complex<Real>, 3> roots;
    std::complex<Real> w = 1;
    for (auto& root : roots) {
        const std::complex<Real> uk = u * w;
        const std::complex<Real> vk =
            std::abs(uk) == 0 ? std::complex<Real>(0) : -p / (Real(3) * uk);
        root = uk + vk - a / 3;
        w *= omega;
    }
    return roots;
}

// The eigenvalue magnitudes of the central and deep equations, largest first.
std::array<Real, 2> TwoCompartmentRates(const TModelState& m) {
    // d/dt (C1, C2) = ((-(k10 + k12), k21 v2 / v1), (k12 v1 / v2, -(k21 + k20))) (C1, C2)
    const Real a = -(static_cast<Real>(m.k10) + m.k12), d = -(static_cast<Real>(m.k21) + m.k20);
    const Real bc = static_cast<Real>(m.k21) * m.k12;  // the off-diagonal product
    const auto roots = QuadraticRoots(-(a + d), a * d - bc);
    std::array<Real, 2> rates = {std::abs(roots[0]), std::abs(roots[1])};
    std::sort(rates.begin(), rates.end(), std::greater<>());
    return rates;
}

// A figure to the given decimals; "none" where there is none (a volume or half-life without end).
std::string Fixed(double value, int decimals) {
    return std::isfinite(value) ? FixedText(value, 0, decimals) : "none";
}

// Three significant digits for a half-life ("1.86", "20.8", "112").
std::string HalfLifeText(double minutes) {
    const int decimals = minutes >= 100 ? 0 : minutes >= 10 ? 1 : 2;
    return Fixed(minutes, decimals);
}

}  // namespace

SetFigures FiguresOf(const TModelState& m, int32_t tag) {
    SetFigures f;
    const Real ln2 = std::log(2.0L);
    const auto rates = TwoCompartmentRates(m);
    f.fastHalfLife = static_cast<double>(ln2 / rates[0]);
    f.slowHalfLife = rates[1] > 0 ? static_cast<double>(ln2 / rates[1])
                                  : std::numeric_limits<double>::infinity();
    const Real deepOut = static_cast<Real>(m.k21) + m.k20;
    // Without a way out of the deep compartment, none of it comes back to be cleared.
    const Real deepCleared = deepOut > 0 ? m.k12 * m.k20 / deepOut : static_cast<Real>(m.k12);
    f.clearance = static_cast<double>(m.v1 * (m.k10 + deepCleared));
    // What the deep compartment holds at steady state for each mg in the plasma: without a way
    // out it fills without end.
    const Real deepShare = m.k12 == 0    ? 0
                           : deepOut > 0 ? m.k12 / deepOut
                                         : std::numeric_limits<Real>::infinity();
    f.steadyVolume = static_cast<double>(m.v1 * (1 + deepShare) + (m.effect_on != 0 ? m.v3 : 0));
    if (HasTrainOfFour(tag)) {
        f.siteFor50 = TrainOfFourConcentration(50, tag);
        f.siteFor10 = TrainOfFourConcentration(10, tag);
    }
    if (m.effect_on != 0 && m.ke0 > 0) {
        f.ke0HalfLife = static_cast<double>(ln2 / m.ke0);
    }
    return f;
}

std::vector<CardLine> SetCardLines(const TModelState& m, int32_t tag) {
    std::vector<CardLine> lines;
    const char* name = DataSetName(tag);
    lines.push_back({"Data set", name != nullptr ? name : "", ""});
    switch (FamilyOf(tag)) {
        case DataSetFamily::Hull:
            lines.push_back({"Source", "Hull", ""});
            break;
        case DataSetFamily::Marathe:
            lines.push_back({"Source", "Marathe", ""});
            break;
        default:
            break;
    }
    const struct {
        const char* name;
        double value;
        const char* unit;
    } constants[] = {{"v1", m.v1, "l"},      {"v2", m.v2, "l"},      {"v3", m.v3, "l"},
                     {"k12", m.k12, "/min"}, {"k21", m.k21, "/min"}, {"k10", m.k10, "/min"},
                     {"k20", m.k20, "/min"}, {"k1e", m.k1e, "/min"}, {"ke0", m.ke0, "/min"}};
    for (const auto& c : constants) {
        lines.push_back({c.name, ShortNumber(c.value, 8), c.unit});
    }

    const SetFigures f = FiguresOf(m, tag);
    lines.push_back({"Half-life, fast", HalfLifeText(f.fastHalfLife), "min"});
    lines.push_back({"Half-life, slow", HalfLifeText(f.slowHalfLife), "min"});
    lines.push_back({"Plasma clearance", Fixed(f.clearance, 3), "l/min"});
    lines.push_back(
        {"Plasma clearance", Fixed(f.clearance * 1000 / kPatientWeightKg, 2), "ml/kg/min"});
    lines.push_back({"Volume at steady state", Fixed(f.steadyVolume, 2), "l"});
    const std::string site = m.effect_on != 0 ? "Effect site" : "Deep compartment";
    if (f.siteFor50) {
        lines.push_back({site + " for 50 % response", Fixed(*f.siteFor50, 3), "mg/l"});
    }
    if (f.siteFor10) {
        lines.push_back({site + " for 10 % response", Fixed(*f.siteFor10, 3), "mg/l"});
    }
    if (f.ke0HalfLife) {
        lines.push_back(
            {"Effect-site half-life (ln 2 / ke0)", HalfLifeText(*f.ke0HalfLife), "min"});
    }
    return lines;
}

std::string CardText(const std::vector<CardLine>& lines) {
    std::string text;
    for (const CardLine& line : lines) {
        text += line.name;
        text += '\t';
        text += line.value;
        text += '\t';
        text += line.unit;
        text += '\n';
    }
    return text;
}

double FastestRate(const TModelState& m) {
    if (m.effect_on == 0) {
        return static_cast<double>(TwoCompartmentRates(m)[0]);
    }
    // d/dt (C1, C2, Ce) = A (C1, C2, Ce), A =
    //   ((-(k10 + k12 + k1e), k21 v2 / v1, ke0 v3 / v1),
    //    (k12 v1 / v2, -(k21 + k20), 0),
    //    (k1e v1 / v3, 0, -ke0)).
    // Its characteristic polynomial needs only the diagonal and the products of the pairs of
    // off-diagonal entries, in which the volumes cancel.
    const Real a11 = -(static_cast<Real>(m.k10) + m.k12 + m.k1e);
    const Real a22 = -(static_cast<Real>(m.k21) + m.k20);
    const Real a33 = -static_cast<Real>(m.ke0);
    const Real p12 = static_cast<Real>(m.k21) * m.k12;  // a12 a21
    const Real p13 = static_cast<Real>(m.ke0) * m.k1e;  // a13 a31
    // det(x I - A) = x^3 + a x^2 + b x + c
    const Real a = -(a11 + a22 + a33);
    const Real b = a11 * a22 + a11 * a33 + a22 * a33 - p12 - p13;
    const Real c = -(a11 * a22 * a33 - p12 * a33 - p13 * a22);
    Real fastest = 0;
    for (const auto& root : CubicRoots(a, b, c)) {
        fastest = std::max(fastest, std::abs(root));
    }
    return static_cast<double>(fastest);
}

std::string StepWarning(double fastestRate) {
    if (!(fastestRate > kInaccurateRate)) {
        return "";
    }
    const std::string rate = Fixed(fastestRate, 2);
    if (fastestRate >= kMeaninglessRate) {
        return "The fastest rate of these constants is " + rate +
               " per minute: runs will be meaningless, for the 0.1-minute step makes the "
               "integration grow where the drug decays.";
    }
    return "The fastest rate of these constants is " + rate +
           " per minute: runs with this set are not accurate at the 0.1-minute step.";
}
