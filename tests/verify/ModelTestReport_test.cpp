#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "model/DataSets.h"
#include "model/Equations.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"
#include "verify/ModelTestReport.h"

namespace {

// A value is right-aligned in 12 characters after its label, as in " 36.78794412"; a percent sign
// comes after these and is not counted.
constexpr std::size_t kLabelLength = 25;
constexpr std::size_t kValueWidth = 12;

// The number written after a 25-character label.
double ValueOf(const std::string& line) {
    // stod skips the leading blanks. A line shorter than the label, or one without a number there,
    // throws and so fails the test.
    return std::stod(line.substr(kLabelLength, kValueWidth));
}

class ModelTestReportTest : public ProgramStateTest {};

// Each line of the report: its fixed text, or the label of a value (with or without "%").
enum class Kind { Text, Value, Percent };
struct Line {
    Kind kind;
    const char* text;
};

// Fifteen lines: within a block the f1 values are at 4 to 6 and the f2 values at 10 to 12.
std::vector<Line> ExponentialBlock(const char* method) {
    return {{Kind::Text, method},
            {Kind::Text, ""},
            {Kind::Text, "                    f1 = 100 * e^( -1 )"},
            {Kind::Text, ""},
            {Kind::Value, "f1 integrated          = "},
            {Kind::Value, "f1 directly calculated = "},
            {Kind::Percent, "Error                  = "},
            {Kind::Text, ""},
            {Kind::Text, "                    f2 = 100 * e^(  1 )"},
            {Kind::Text, ""},
            {Kind::Value, "f2 integrated          = "},
            {Kind::Value, "f2 directly calculated = "},
            {Kind::Percent, "Error                  = "},
            {Kind::Text, ""},
            {Kind::Text, ""}};
}

// Nine lines, with the values at 3 to 7: mean error, largest error, the two concentrations at that
// error, and R-squared.
std::vector<Line> ModelBlock(const char* method) {
    return {
        {Kind::Text, "Testing two-compartment atracurium decay model against direct calculation:-"},
        {Kind::Text, method},
        {Kind::Text, ""},
        {Kind::Percent, "Mean error             = "},
        {Kind::Percent, "Maximum single error   = "},
        {Kind::Value, "        at direct      = "},
        {Kind::Value, "        &  integrated  = "},
        {Kind::Value, "R-squared              = "},
        {Kind::Text, ""}};
}

TEST_F(ModelTestReportTest, ReportHas48LinesInOrderWithValuesFromColumn26) {
    std::vector<Line> expected;
    for (const auto& block :
         {ExponentialBlock("Equations evaluated by Euler's algorithm ( 1000 steps ) are:- "),
          ExponentialBlock("Equations evaluated by Runge-Kutta algorithm ( 1000 steps ) are:- "),
          ModelBlock("Euler method."), ModelBlock("Runge-Kutta method.")}) {
        expected.insert(expected.end(), block.begin(), block.end());
    }

    const ReportLines lines = FullResultsReport();
    // Both sizes are asserted, not just expected, because the loop indexes both lists: 2 * 15 + 2
    // * 9 = 48.
    ASSERT_EQ(48u, lines.size());
    ASSERT_EQ(48u, expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& want = expected[i];
        const std::string& line = lines[i];
        if (want.kind == Kind::Text) {
            EXPECT_EQ(want.text, line) << "line " << i + 1;
            continue;
        }
        // Guards the table above: a label of another length would shift the column where the value
        // is looked for.
        ASSERT_EQ(kLabelLength, std::string(want.text).size());
        EXPECT_EQ(want.text, line.substr(0, kLabelLength)) << "line " << i + 1;
        // The comparison adds 1 for the percent sign, so a line has 37 or 38 characters.
        const std::size_t length = kLabelLength + kValueWidth + (want.kind == Kind::Percent);
        ASSERT_EQ(length, line.size()) << "line " << i + 1 << ": " << line;
        const std::string value = line.substr(kLabelLength, kValueWidth);
        // Index 3 of 12 leaves eight digits after the point, as in 271.82818285.
        EXPECT_EQ('.', value[kValueWidth - 9]) << "8 decimals on line " << i + 1 << ": " << line;
        if (want.kind == Kind::Percent) {
            EXPECT_EQ('%', line.back()) << "line " << i + 1;
        }
    }
}

TEST_F(ModelTestReportTest, ExponentialHalvesAgainstTheExponentialFunction) {
    const ReportLines lines = FullResultsReport();
    // Directly calculated, both methods.
    for (int block : {0, 15}) {
        EXPECT_EQ("f1 directly calculated =  36.78794412", lines[block + 5]);
        EXPECT_EQ("f2 directly calculated = 271.82818285", lines[block + 11]);
    }
    // Euler: (1 - h)^1000 and (1 + h)^1000 for h = 1/1000, a little below.
    EXPECT_NEAR_REL(static_cast<double>(100 * std::pow(0.999L, 1000)), ValueOf(lines[4]), 1e-9);
    EXPECT_NEAR_REL(static_cast<double>(100 * std::pow(1.001L, 1000)), ValueOf(lines[10]), 1e-9);
    // With h = 1/1000 the relative error is about h/2 = 0.0005, that is 0.05%. The exact figures
    // are near 0.05002 for f1 and 0.04995 for f2, within the tolerance.
    EXPECT_NEAR(0.05, ValueOf(lines[6]), 1e-4);
    EXPECT_NEAR(0.05, ValueOf(lines[12]), 1e-4);
    // Runge-Kutta: no error at eight decimals.
    EXPECT_EQ("f1 integrated          =  36.78794412", lines[19]);
    EXPECT_EQ("Error                  =   0.00000000%", lines[21]);
    EXPECT_EQ("f2 integrated          = 271.82818285", lines[25]);
    EXPECT_EQ("Error                  =   0.00000000%", lines[27]);
}

// The closed form with the reference constants, from the exact root of the quadratic.
struct Reference {
    long double alpha, beta, a, b;
    // The factor 1000 brings the result to the scale of the integrated state: At(0) = (a + b) *
    // 1000 = 15, the start value used in Compare.
    long double At(double t) const {
        return (a * std::exp(-alpha * t) + b * std::exp(-beta * t)) * 1000;
    }
};

// Solves x^2 - s x + p = 0 for the two decay rates. Here s is about 0.40633 and p about 0.012431,
// giving beta near 0.0333 and alpha near 0.3730.
Reference ClosedForm() {
    const long double k10 = 401.0L / 3000, k12 = 539.0L / 3000, k21 = 0.093L;
    const long double s = k10 + k12 + k21, p = k10 * k21;
    Reference r;
    r.beta = (s - std::sqrt(s * s - 4 * p)) / 2;
    // The roots multiply to p, so the larger one follows from the smaller by division.
    r.alpha = p / r.beta;
    // The starting concentration, 42/2800 = 0.015; b is taken as the rest so that both terms add
    // up to it at time 0.
    const long double c0 = 42.0L / 2800;
    r.a = (k21 - r.alpha) * c0 / (r.beta - r.alpha);
    r.b = c0 - r.a;
    return r;
}

struct Summary {
    double meanPercent, maxPercent, atDirect, atIntegrated;
};

// Recomputes the report's error figures with the given integrator, Euler or RungeKutta, against
// ClosedForm instead of the report's own direct calculation. It loads parameter set 0, so whatever
// set a test had chosen is gone afterwards.
Summary Compare(void (*integrate)(int16_t, double, double, TStateVector, TDerivFunc, int16_t,
                                  int16_t, TResultTable&, uint8_t&)) {
    LoadDataSet(kDefaultHull);
    auto table = std::make_unique<TResultTable>();
    // A value other than 0 beforehand, so that the check below also shows that the integrator sets
    // it.
    uint8_t err = 99;
    // 1200 steps over 0 to 120 make each step 0.1, so row i belongs to time i/10. Column 1 is the
    // state element that starts at 15.
    integrate(2, 0, 120, {0, 15, 0, 0}, TwoCompartmentDerivs, 1200, 1200, *table, err);
    EXPECT_EQ(0, err);
    const Reference reference = ClosedForm();
    Summary s{0, 0, 0, 0};
    for (int i = 0; i <= 1200; ++i) {
        const double direct = static_cast<double>(reference.At(i / 10.0));
        // Relative to the closed form, which stays above zero over the whole range.
        const double e = std::fabs(direct - (*table)[i][1]) / direct;
        s.meanPercent += e;
        // Errors are fractions until the loop ends, despite the field's name. The strict
        // comparison keeps the earliest of equal maxima.
        if (e > s.maxPercent) {
            s.maxPercent = e;
            s.atDirect = direct;
            s.atIntegrated = (*table)[i][1];
        }
    }
    // The mean is over 1201 rows, the start row included.
    s.meanPercent = s.meanPercent / 1201 * 100;
    s.maxPercent *= 100;
    return s;
}

TEST_F(ModelTestReportTest, EulerModelHalfAgainstTheClosedForm) {
    const ReportLines lines = FullResultsReport();
    // These rounded figures pin the size of Euler's error independently of Compare, which then
    // checks the same lines far more closely.
    EXPECT_NEAR(0.46, ValueOf(lines[33]), 0.005);
    EXPECT_NEAR(1.64, ValueOf(lines[34]), 0.005);
    EXPECT_NEAR(3.92, ValueOf(lines[35]), 0.005);
    EXPECT_NEAR(3.86, ValueOf(lines[36]), 0.005);
    const double rSquared = ValueOf(lines[37]);
    EXPECT_LT(rSquared, 1.0);
    EXPECT_GT(rSquared, 0.9999);

    const Summary expected = Compare(Euler);
    EXPECT_NEAR_REL(expected.meanPercent, ValueOf(lines[33]), 1e-6);
    EXPECT_NEAR_REL(expected.maxPercent, ValueOf(lines[34]), 1e-6);
    EXPECT_NEAR_REL(expected.atDirect, ValueOf(lines[35]), 1e-7);
    EXPECT_NEAR_REL(expected.atIntegrated, ValueOf(lines[36]), 1e-7);
}

TEST_F(ModelTestReportTest, RungeKuttaModelHalfIsOrdersOfMagnitudeCloser) {
    const ReportLines lines = FullResultsReport();
    const double mean = ValueOf(lines[42]);
    const double largest = ValueOf(lines[43]);
    EXPECT_LT(mean, ValueOf(lines[33]) / 1000);
    EXPECT_LT(largest, ValueOf(lines[34]) / 1000);
    EXPECT_EQ("R-squared              =   1.00000000", lines[46]);

    // What remains is the difference between the seven-decimal constants of the model and
    // the repeating decimals of the reference, far above the Runge-Kutta truncation error.
    const Summary expected = Compare(RungeKutta);
    // The tolerance is wider than for Euler because numbers this small keep few significant digits
    // at eight decimals: 0.00001000 has four.
    EXPECT_NEAR_REL(expected.meanPercent, mean, 0.02);
    EXPECT_NEAR_REL(expected.maxPercent, largest, 0.02);
    // A lower bound, so that an error of practically zero, as if both sides used identical
    // constants, also fails.
    EXPECT_GT(mean, 1e-5);
}

TEST_F(ModelTestReportTest, LeavesParameterSetZeroWhateverWasChosen) {
    // Another set, dose and infusion rate are chosen first, so that the values expected below can
    // come only from the report's own loading of set 0.
    LoadDataSet(kMarathe);
    dose = 10;
    inf_rate = 30;
    FullResultsReport();
    EXPECT_EQ(kDefaultHull, dataset);
    EXPECT_EQ(0, effect_on);
    EXPECT_EQ(42.0, dose);
    EXPECT_EQ(0.0, inf_rate);
    EXPECT_EQ(0.1336666, k10);
    EXPECT_EQ(2.8, v1);

    // A run afterwards is the run of set 0.
    RunBolusInfusion(kSingleDose);
    ASSERT_EQ(1u, display.handed.size());
    // Takes the table out but leaves its entry in handed, which is why the next run's table is at
    // index 1.
    const auto afterReport = std::move(display.handed[0].table);
    LoadDataSet(kDefaultHull);
    RunBolusInfusion(kSingleDose);
    ASSERT_EQ(2u, display.handed.size());
    EXPECT_EQ(*display.handed[1].table, *afterReport);
}

TEST(CorrelationCoefficient, PearsonOverElementsOneToN) {
    TModelSeries x{}, y{};
    x[0] = 1e6;  // element 0 is never read
    y[0] = -1e6;
    // Around the mean 2.5 the deviations of x are -1.5, -0.5, 0.5, 1.5 and those of y are -0.5,
    // -1.5, 1.5, 0.5. Each product is 0.75, so the coefficient is 3/5 = 0.6.
    for (int i = 1; i <= 4; ++i) {
        x[i] = i;
    }
    y[1] = 2, y[2] = 1, y[3] = 4, y[4] = 3;
    // Sxy = 3, Sxx = Syy = 5.
    EXPECT_NEAR(0.6, CorrelationCoefficient(x, y, 4), 1e-15);

    // y is a falling straight line of x, so the coefficient must be -1 however unevenly the points
    // are spread; x against itself gives 1.
    for (int i = 1; i <= 1200; ++i) {
        x[i] = std::exp(-i / 100.0);
        y[i] = 3 - 2 * x[i];
    }
    EXPECT_NEAR(-1.0, CorrelationCoefficient(x, y, 1200), 1e-12);
    EXPECT_NEAR(1.0, CorrelationCoefficient(x, x, 1200), 1e-12);
}

TEST(CorrelationCoefficient, NoCoefficientWithoutSpreadOrOutsideTheSeries) {
    TModelSeries x{}, y{};
    for (int i = 0; i < kTableRows; ++i) {
        x[i] = i;
        y[i] = 5;
    }
    // y is constant, so its spread is zero and the quotient has no value.
    EXPECT_TRUE(std::isnan(CorrelationCoefficient(x, y, 1200)));
    // x against itself has spread, so here NaN comes from the count alone: 0 has no elements and
    // 1201 is one more than the largest count used above.
    EXPECT_TRUE(std::isnan(CorrelationCoefficient(x, x, 0)));
    EXPECT_TRUE(std::isnan(CorrelationCoefficient(x, x, 1201)));
}

}  // namespace
