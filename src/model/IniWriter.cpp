#include "model/IniWriter.h"

#include "model/FixedText.h"
#include "model/ModelState.h"
#include "platform/Platform.h"
#include "platform/SafeSave.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string Line(const char* key, double value, int decimals) {
    return std::string(key) + " = " + FixedText(value, 10, decimals) + kLineEnd;
}

}  // namespace

std::string IniText() {
    std::string text = std::string("[constants]") + kLineEnd;
    text += Line("v1", v1, 6);
    text += Line("v2", v2, 6);
    text += Line("v3", v3, 6);
    // The bolus is not part of a parameter set; every saved set carries the standard one.
    text += std::string("dose = 42.0") + kLineEnd;
    text += Line("k10", k10, 8);
    text += Line("k12", k12, 8);
    text += Line("k21", k21, 8);
    text += Line("k20", k20, 8);
    text += Line("k1e", k1e, 8);
    text += Line("ke0", ke0, 8);
    return text;
}

bool SaveIniFile(const std::string& name) {
    try {
        SaveFileSafely(name, IniText());
        return true;
    } catch (const PlatformError& failure) {
        platform().ReportError(std::string(failure.what()) + ". The Custom set was not saved.");
        return false;
    }
}
