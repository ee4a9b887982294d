// The choices of the Display window's View menu that last from one session to the next: the
// colour-blind-safe lines, the zoom, the concentration axis and the strip of doses and rates.
// They live in the program's own file, $XDG_CONFIG_HOME/tenavex/tenavex.conf (or
// $HOME/.config/tenavex/tenavex.conf), a version line and then one "key=value" line each:
//
//   tenavex-preferences=1
//   colour-blind-lines=false
//   zoom=100
//   concentration-axis=as-printed
//   doses-and-rates=true
//
// The file is read strictly: without its version line first, or beyond 64 KiB, or unreadable,
// every choice is the default; a choice whose line is missing, given twice or holds anything
// but one of its own values (no blanks, no other case) is the default; empty lines and keys
// of no choice are passed over. Whatever was read, the next change writes the whole file
// again, atomically.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "display/ConcentrationAxis.h"
#include "platform/Zoom.h"

struct Preferences {
    bool safeColours = false;
    Zoom zoom;
    AxisChoice axis = AxisChoice::AsPrinted;
    bool strip = true;

    bool operator==(const Preferences&) const = default;
};

// The file's name from the values of XDG_CONFIG_HOME and HOME (null when unset): the first
// when it is an absolute path, else HOME's ".config"; nullopt when neither gives an absolute
// folder.
std::optional<std::string> PreferencesPath(const char* xdgConfigHome, const char* home);
// The same from the environment.
std::optional<std::string> PreferencesPath();

// The file's text, and the choices read from a text.
std::string PreferencesText(const Preferences& preferences);
Preferences ReadPreferencesText(std::string_view text);

// The choices in the file, the defaults when there is none or it cannot be read.
Preferences LoadPreferences();
// Writes the file atomically, making its folders (mode 0700) when missing; throws
// PlatformError when it cannot, the file as it was.
void SavePreferences(const Preferences& preferences);

// The choices as last made, kept in the program state. Once KeepPreferences has been called
// (the program does at start-up, never a batch) each change is written to the file as well;
// a file that cannot be written is passed over without a word, the choice still made.
const Preferences& ChosenPreferences();
void KeepPreferences(const Preferences& preferences);
void ChangePreferences(const Preferences& preferences);
