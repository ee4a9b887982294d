// Writing the Custom set: the eleven lines of the INI file, from the model state, replacing
// the chosen file only once every line is written.
#pragma once

#include <string>

// The save dialog's title (with its leading blank).
inline constexpr const char* kIniSaveTitle = " INI file";

// "[constants]", then v1, v2, v3 as 10:6, "dose = 42.0" whatever dose holds, and k10, k12,
// k21, k20, k1e, ke0 as 10:8, each line ended by CR LF.
std::string IniText();

// Writes IniText() to name through a temporary file that is renamed over it when complete.
// On failure shows the general error report naming the file, leaves any existing file of
// that name as it was and returns false; the program goes on.
bool SaveIniFile(const std::string& name);
