// The parameter sets the user chooses from and the loader that installs one into the model
// state: three built-in sets and the Custom set, read from an INI file the user picks.
#pragma once

#include <cstdint>
#include <string>

#include "model/IniFile.h"

constexpr uint8_t kDefaultHull = 0;
constexpr uint8_t kDefaultHullRequest = 1;  // asking for it loads set 0
constexpr uint8_t kAlternateHull = 2;
constexpr uint8_t kMarathe = 3;
constexpr uint8_t kCustom = 4;

// The three built-in sets, in the main screen's order: what the batch's --all, the command
// line's set names and a comparison run on.
inline constexpr uint8_t kBuiltInSets[3] = {kDefaultHull, kAlternateHull, kMarathe};

// The rule every plot and file follows for the data set it was made with (its id, a plot's
// Tag): 1 is the request for set 0 and is treated as set 0; the three built-in sets have a
// train-of-four model, the Hull sets on the deep concentration and Marathe on the effect
// site; the Custom set has none. Any other id is no data set at all.
enum class DataSetFamily { Hull, Marathe, Custom, None };
constexpr DataSetFamily FamilyOf(int32_t id) {
    switch (id) {
        case kDefaultHull:
        case kDefaultHullRequest:
        case kAlternateHull:
            return DataSetFamily::Hull;
        case kMarathe:
            return DataSetFamily::Marathe;
        case kCustom:
            return DataSetFamily::Custom;
        default:
            return DataSetFamily::None;
    }
}
// A set's name as the main screen shows it ("Default ( Hull )" ...), and as one lower-case word
// for file names and the command line ("default", "alternate", "marathe", "custom"); null for
// an id that is no data set.
const char* DataSetName(int32_t id);
const char* DataSetWord(int32_t id);

constexpr bool HasTrainOfFour(int32_t id) {
    return FamilyOf(id) == DataSetFamily::Hull || FamilyOf(id) == DataSetFamily::Marathe;
}

// Whether a run of the set may be drawn on the logarithmic train-of-four scale: every set but
// the Custom one, whose scale buttons are disabled and whose runs are drawn on the linear
// scale whatever logscale says.
constexpr bool HasLogScale(int32_t id) {
    return FamilyOf(id) != DataSetFamily::Custom;
}

// The Custom file's section and its default name.
inline constexpr const char* kIniSection = "constants";
inline constexpr const char* kIniDefaultName = "QUORVANE.INI";
inline constexpr const char* kIniFilter = "INI files (*.ini)|*.ini|All files|*.*";

// Installs parameter set id (0..4) into the model state. Set 4 asks for the file with the
// open dialog and falls back to the values of set 0 (still as set 4) with a message when the
// file is missing or holds an invalid value.
void LoadDataSet(uint8_t id);

// Reads key from the constants section (the default text when the key is missing) and
// converts it by the number rule; on failure value becomes 0 and the result is false. A value
// longer than 320 characters is invalid.
bool ReadConstant(const IniFile& ini, const std::string& key, const std::string& defaultText,
                  double& value);
