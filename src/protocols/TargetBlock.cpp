#include "protocols/TargetBlock.h"

#include <algorithm>
#include <array>
#include <memory>

#include "model/DataSets.h"
#include "model/Equations.h"
#include "model/ModelState.h"
#include "model/ParseReal.h"
#include "model/TrainOfFour.h"
#include "platform/Platform.h"
#include "protocols/Handover.h"
#include "protocols/Pieces.h"
#include "protocols/ResultSet.h"

namespace {

// The rate of a minute looks this far ahead: 30 minutes of 10 steps.
constexpr int kHorizonMinutes = 30;
constexpr int kHorizonSteps = 10 * kHorizonMinutes;
// The peak is looked for from the end of the minute on: within the minute the rate is still
// running.
constexpr int kFirstStep = 10;

// The site concentration at each step k = 1 .. 300 of a course.
using SiteCourse = std::array<double, kHorizonSteps + 1>;

int SiteElement() {
    return effect_on != 0 ? kC3 : kC2;
}

// One minute from y at the current inf_rate into the scratch table; y becomes its end.
void IntegrateMinute(TStateVector& y, TResultTable& scratch) {
    uint8_t err = 0;
    RungeKutta(ModelEquationCount(), 0, 1, y, ModelDerivs(), 10, 10, scratch, err);
    ReportIntegrationError(err);
    CopyConcentrations(scratch[10], y);  // time stays 0
}

// The site concentration over the 30 minutes from y, with firstRate (mg/h) during the first
// minute and nothing after.
void Course(TStateVector y, double firstRate, TResultTable& scratch, SiteCourse& course) {
    const int site = SiteElement();
    for (int minute = 0; minute < kHorizonMinutes; ++minute) {
        inf_rate = minute == 0 ? firstRate : 0;
        IntegrateMinute(y, scratch);
        for (int j = 1; j <= 10; ++j) {
            course[10 * minute + j] = scratch[j][site];
        }
    }
}

// The rate (mg/h) for the minute from y: the largest constant rate whose course, added to the
// course without it, stays at or below the target at every step from the end of the minute.
double RateFrom(const TStateVector& y, double target, const SiteCourse& unit, TResultTable& scratch,
                SiteCourse& free) {
    Course(y, 0, scratch, free);
    bool found = false;
    double rate = 0;
    for (int k = kFirstStep; k <= kHorizonSteps; ++k) {
        if (unit[k] > 0) {
            const double quotient = static_cast<double>(
                (static_cast<long double>(target) - free[k]) / static_cast<long double>(unit[k]));
            rate = found ? std::min(rate, quotient) : quotient;
            found = true;
        }
    }
    return std::max(0.0, rate);
}

// The course of a unit rate: 1 mg/h during the first minute from the empty state.
void UnitCourse(TResultTable& scratch, SiteCourse& unit) {
    Course(TStateVector{0, 0, 0, 0}, 1, scratch, unit);
}

bool Reaches(const SiteCourse& unit) {
    return std::any_of(unit.begin() + kFirstStep, unit.end(), [](double u) { return u > 0; });
}

constexpr const char* kCaption = "Target block";

}  // namespace

const char* SiteWords(bool effectOn) {
    return effectOn ? "the effect site" : "the deep compartment";
}

bool InfusionReachesSite() {
    const double rate = inf_rate;
    auto scratch = std::make_unique<TResultTable>();
    SiteCourse unit{};
    UnitCourse(*scratch, unit);
    inf_rate = rate;
    return Reaches(unit);
}

std::optional<TargetBlockAnswer> AskTargetBlock() {
    const bool response = HasTrainOfFour(dataset);
    const double low = response ? 1 : 0.1;
    const double high = response ? 90 : 5;
    Question question;
    question.caption = kCaption;
    question.prompt = response ? std::string("Enter target response (% of control) 1..90 :")
                               : std::string("Enter target concentration at ") +
                                     SiteWords(effect_on != 0) + " (mg/l) 0.1..5 :";
    question.defaultText = response ? "10" : "1";
    question.helpContext = "block";
    question.refusal = [=](const std::string& answer) -> std::optional<std::string> {
        double value = 0;
        if (ParseReal(answer, value) && value >= low && value <= high) {
            return std::nullopt;
        }
        return response ? "The target response must be a number from 1 to 90 (% of control)."
                        : "The target concentration must be a number from 0.1 to 5 (mg/l).";
    };
    const std::optional<std::string> answer = platform().Ask(question);
    if (!answer) {
        return std::nullopt;
    }
    double value = 0;
    ParseReal(*answer, value);
    if (response) {
        return TargetBlockAnswer{value, TrainOfFourConcentration(value, dataset)};
    }
    return TargetBlockAnswer{0, value};
}

void RunTargetBlock(double siteTarget, double response) {
    auto scratch = std::make_unique<TResultTable>();
    SiteCourse unit{};
    UnitCourse(*scratch, unit);
    if (!Reaches(unit)) {
        inf_rate = 0;
        HideWaitForm();  // the message is not shown over "Please wait"
        platform().ShowMessage(kSiteUnreachedMessage);
        return;
    }

    auto series = std::make_unique<TResultSeries>();  // current only once handed over
    auto rates = std::make_unique<TRateSeries>();
    auto table = std::make_unique<TResultTable>();
    SiteCourse free{};
    TStateVector y{0, 0, 0, 0};  // every compartment empty
    for (int m = 0; m <= 120; ++m) {
        (*rates)[m] = RateFrom(y, siteTarget, unit, *scratch, free);
        if (m == 120) {
            break;
        }
        inf_rate = (*rates)[m];
        IntegrateMinute(y, *scratch);
        for (int j = 1; j <= 10; ++j) {
            CopyConcentrations((*scratch)[j], (*table)[10 * m + j]);
        }
    }
    FillSeriesFromTable(*table, 0, *series);

    dose = 42;
    inf_rate = 0;
    RunDosing dosing;
    dosing.blockResponse = response;
    dosing.blockTarget = siteTarget;
    for (int m = 0; m <= 120; ++m) {
        dosing.changes.push_back({static_cast<double>(m), 0, (*rates)[m]});
    }
    // The rates are the plot's from the hand-over on; a run that overflows leaves the previous
    // ones.
    std::unique_ptr<TRateSeries> previous = std::move(RateSeries);
    RateSeries = std::move(rates);
    if (!HandOverRun(kTargetBlock, std::move(table), std::move(series), dosing)) {
        RateSeries = std::move(previous);
    }
}
