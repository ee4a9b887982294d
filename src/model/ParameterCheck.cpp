/*
 * Decides whether a run may start from the current model variables, which it reads but does not
 * change. ParametersUsable gets its verdict from UnusableParameterText, whose text doubles as the
 * message shown. Checking stops at the first fault, volumes before the other parameters and the
 * dose last, so one message names one value.
 */
#include "model/ParameterCheck.h"

#include <charconv>
#include <cmath>

#include "model/ModelState.h"
#include "platform/Platform.h"

namespace {

constexpr const char* kCorrectInEditor = " Open View/Edit to correct the Custom set.";

// The shortest text that reads back as the value, e.g. "0", "-1", "2.8", "1e-05".
std::string ValueText(double value) {
    if (std::isnan(value)) {
        return "not a number";
    }
    if (std::isinf(value)) {
        return value > 0 ? "infinite" : "minus infinite";
    }
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so the conversion cannot run out of room. to_chars writes no terminating NUL; result.ptr
    // marks the end.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool IsPositive(double value) {
    return std::isfinite(value) && value > 0;
}

// when brings its own leading blank, or is empty.
std::string NotPositive(const char* name, double value, const char* when) {
    return std::string(name) + " must be greater than 0" + when + " (it is " + ValueText(value) +
           ").";
}

std::string NotFinite(const char* name, double value) {
    return std::string(name) + " must be a finite number (it is " + ValueText(value) + ").";
}

}  // namespace

std::optional<std::string> UnusableParameterText() {
    // The equations divide by v1 and v2 always, and by v3 in the three-equation model.
    if (!IsPositive(v1)) {
        return NotPositive("v1", v1, "") + kCorrectInEditor;
    }
    if (!IsPositive(v2)) {
        return NotPositive("v2", v2, "") + kCorrectInEditor;
    }
    // With the effect site off, a v3 of 0 or -1 passes here and need only be finite below.
    if (effect_on == 1 && !IsPositive(v3)) {
        return NotPositive("v3", v3, " while the effect site is modelled") +
               " Open View/Edit to correct the Custom set; leaving it with Close turns the "
               "effect site off when v3 is 0 or less.";
    }
    // v1 and v2 are already known to be finite. Only finiteness is tested here, so a negative rate
    // passes.
    const struct {
        const char* name;
        double value;
    } others[] = {{"v3", v3},   {"k10", k10}, {"k12", k12}, {"k21", k21},
                  {"k20", k20}, {"k1e", k1e}, {"ke0", ke0}};
    for (const auto& parameter : others) {
        if (!std::isfinite(parameter.value)) {
            return NotFinite(parameter.name, parameter.value) + kCorrectInEditor;
        }
    }
    if (!std::isfinite(dose)) {
        return NotFinite("dose", dose) + " Load the parameter set again.";
    }
    return std::nullopt;
}

bool ParametersUsable() {
    const std::optional<std::string> text = UnusableParameterText();
    if (text) {
        platform().ShowMessage(*text);
        return false;
    }
    return true;
}
