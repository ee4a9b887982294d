#include "model/IniWriter.h"

#include "model/FixedText.h"
#include "model/IniFile.h"
#include "platform/Platform.h"
#include "platform/SafeSave.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string Line(const CustomIniKey& key, const std::string& value) {
    return std::string(key.name) + " = " + value + kLineEnd;
}

std::string Line(const CustomIniKey& key, int decimals) {
    return Line(key, FixedText(*key.variable, 10, decimals));
}

}  // namespace

std::string IniText() {
    std::string text = std::string("[constants]") + kLineEnd;
    text += Line(kIniV1, 6);
    text += Line(kIniV2, 6);
    text += Line(kIniV3, 6);
    // The bolus is not part of a parameter set; every saved set carries the standard one, the
    // text a missing dose reads as.
    text += Line(kIniDose, kIniDose.defaultText);
    text += Line(kIniK10, 8);
    text += Line(kIniK12, 8);
    text += Line(kIniK21, 8);
    text += Line(kIniK20, 8);
    text += Line(kIniK1e, 8);
    text += Line(kIniKe0, 8);
    return text;
}

bool SaveIniFile(const std::string& name) {
    try {
        SaveFileSafely(name, IniText());
        return true;
    } catch (const PlatformError& failure) {
        std::string text = failure.what();
        if (text.empty() || text.back() != '.') {
            text += '.';  // a report of a short write is a whole sentence already
        }
        platform().ReportError(text + " The Custom set was not saved.");
        return false;
    }
}
