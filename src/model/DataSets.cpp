/*
 * Fills the shared model variables with one parameter set and gives the sets their names.
 * LoadDataSet records the id and hands over to the routine of that set. LoadCustom calls back into
 * LoadDataSet for the values of set 0 when its file fails, which is why it must then put its own
 * id back. The derivative routines read the same variables at every call, so a load takes effect
 * at once.
 */
#include "model/DataSets.h"

#include <filesystem>
#include <system_error>

#include "model/ModelState.h"
#include "model/ParseReal.h"
#include "platform/Platform.h"

namespace {

// Holds the longest text the constants editor writes for a finite double: 309 digits, a
// sign, the point and 8 decimals.
constexpr std::size_t kMaxValueLength = 320;

void StoreDefaultHull() {
    inf_rate = 0;
    v1 = 2.8;
    v2 = 5.41;
    // The zero is harmless while effect_on is 0: the two-equation rates chosen then never divide
    // by v3.
    v3 = 0;
    // Seven-decimal literals, not the repeating decimals 0.13366... and 0.17966...
    k10 = 0.1336666;
    k12 = 0.1796666;
    k21 = 0.093;
    k20 = 0;
    k1e = 0;
    ke0 = 0;
    dose = 42;
    effect_on = 0;
}

void StoreAlternateHull() {
    inf_rate = 0;
    v1 = 2.8;
    v2 = 13.15;
    v3 = 0;
    // The .0 forces a floating division; 1 / 30 in whole numbers would be 0. Here k10 is about
    // 0.03333 and k21 about 0.05967.
    k10 = 1.0 / 30;
    k12 = 0.28;
    k21 = 179.0 / 3000;
    k20 = 1.0 / 30;
    k1e = 0;
    ke0 = 0;
    dose = 42;
    effect_on = 0;
}

void StoreMarathe() {
    inf_rate = 0;
    v1 = 4.62;
    v2 = 3.35;
    v3 = v1 / 10000;  // from the stored v1
    k10 = 0.0878;
    k12 = 0.0591;
    k21 = 0.0816;
    k20 = 0;
    ke0 = 0.074;
    k1e = ke0 / 10000;  // from the stored ke0
    dose = 42;
    effect_on = 1;
}

// With an error_code a failed lookup gives false instead of an exception; a folder gives false
// too.
bool IsExistingFile(const std::string& name) {
    std::error_code error;
    return std::filesystem::is_regular_file(name, error);
}

void LoadCustom() {
    inf_rate = 0;
    const FileChoice choice =
        platform().OpenFileDialog({kIniFilter, "Open INI file", kIniDefaultName});
    const std::string& name = choice.name;
    // A cancelled dialog takes the same way out as a missing file.
    if (!choice.ok || !IsExistingFile(name)) {
        platform().ShowMessage(name + " not found, defaults loaded");
        LoadDataSet(kDefaultHull);
        dataset = kCustom;
        effect_on = 0;
        return;
    }

    IniFile ini;
    // A file without the section holds no Custom set, even when it has the keys.
    bool ok = ini.Load(name) && ini.HasSection(kIniSection);
    // Every key is read, each straight into its variable, even after a failure.
    for (const CustomIniKey& key : kIniReadOrder) {
        ok &= ReadConstant(ini, key.name, key.defaultText, *key.variable);
    }
    if (!ok) {
        platform().ShowMessage("Error reading " + name + "  - defaults used.");
        // This sets dataset to 0 as well, so the Custom id has to be stored after it.
        LoadDataSet(kDefaultHull);
        dataset = kCustom;
    }
    // The effect-site rates divide by v3, so all three must be positive. After a fallback the
    // zeros of set 0 give 0 here.
    effect_on = (ke0 > 0 && k1e > 0 && v3 > 0) ? 1 : 0;
}

}  // namespace

bool ReadConstant(const IniFile& ini, const std::string& key, const std::string& defaultText,
                  double& value) {
    const std::string text = ini.Read(kIniSection, key).value_or(defaultText);
    // The default stands in for a missing key only; a key with nothing after its = passes on an
    // empty text.
    if (text.size() > kMaxValueLength || !ParseReal(text, value)) {
        value = 0;
        return false;
    }
    return true;
}

void LoadDataSet(uint8_t id) {
    dataset = id;
    switch (id) {
        case kDefaultHull:
            StoreDefaultHull();
            break;
        case kDefaultHullRequest:
            // The nested call overwrites the id just recorded, so dataset ends as 0, not 1.
            LoadDataSet(kDefaultHull);
            break;
        case kAlternateHull:
            StoreAlternateHull();
            break;
        case kMarathe:
            StoreMarathe();
            break;
        case kCustom:
            LoadCustom();
            break;
        default:
            break;
    }
}

const char* DataSetName(int32_t id) {
    switch (FamilyOf(id)) {
        case DataSetFamily::Hull:
            return id == kAlternateHull ? "Alternate ( Hull )" : "Default ( Hull )";
        case DataSetFamily::Marathe:
            return "Marathe";
        case DataSetFamily::Custom:
            return "Custom";
        default:
            return nullptr;
    }
}

const char* DataSetWord(int32_t id) {
    switch (FamilyOf(id)) {
        case DataSetFamily::Hull:
            return id == kAlternateHull ? "alternate" : "default";
        case DataSetFamily::Marathe:
            return "marathe";
        case DataSetFamily::Custom:
            return "custom";
        default:
            return nullptr;
    }
}
