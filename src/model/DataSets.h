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
